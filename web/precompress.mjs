// SPDX-License-Identifier: GPL-3.0-or-later
// node web/precompress.mjs FILE...
//
// Writes FILE.gz (gzip -9) and FILE.br (Brotli, quality 11) beside each FILE, once at
// build time, so that a server sends the smallest form a browser accepts without
// compressing anything per request (web/serve.mjs does so; other servers can be told
// to).

import { readFile, writeFile } from 'node:fs/promises';
import process from 'node:process';
import { brotliCompressSync, constants, gzipSync } from 'node:zlib';

async function precompress(file) {
  const contents = await readFile(file);
  const forms = [
    ['.gz', gzipSync(contents, { level: 9 })],
    ['.br', brotliCompressSync(contents, {
      params: {
        [constants.BROTLI_PARAM_QUALITY]: constants.BROTLI_MAX_QUALITY,
        [constants.BROTLI_PARAM_SIZE_HINT]: contents.length,
      },
    })],
  ];
  for (const [suffix, compressed] of forms) {
    await writeFile(file + suffix, compressed);
  }
}

const files = process.argv.slice(2);
if (files.length === 0) {
  console.error('usage: node web/precompress.mjs FILE...');
  process.exit(2);
}
for (const file of files) {
  await precompress(file);
}
