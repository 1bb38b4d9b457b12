// SPDX-License-Identifier: GPL-3.0-or-later
// web/serve.mjs on a folder of its own: the content types a browser needs, no way out of
// the folder, and the program's messages.

import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdir, mkdtemp, rm, symlink, utimes, writeFile } from 'node:fs/promises';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import process from 'node:process';
import { after, before, describe, test } from 'node:test';
import { fileURLToPath } from 'node:url';

const serveProgram = fileURLToPath(new URL('../../web/serve.mjs', import.meta.url));
const { serve } = await import(serveProgram);

// A raw request: fetch() would tidy "..", and the point is what the server does with it.
function get(port, requestPath, method = 'GET', headers = {}) {
  return new Promise((resolve, reject) => {
    const sent = request({ host: '127.0.0.1', port, path: requestPath, method, headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () =>
        resolve({
          status: response.statusCode,
          headers: response.headers,
          body: Buffer.concat(chunks).toString(),
        }),
      );
    });
    sent.on('error', reject);
    sent.end();
  });
}

let folder;
let site;
let server;
before(async () => {
  folder = await mkdtemp(path.join(tmpdir(), 'korvane-serve-'));
  site = path.join(folder, 'site');
  await mkdir(path.join(site, 'icons'), { recursive: true });
  for (const name of ['index.html', 'korvane.css', 'korvane.js', 'korvane-engine.wasm', 'sw.js',
    'manifest.webmanifest', 'icon-192.png', 'notes.unknown', 'icons/index.html']) {
    await writeFile(path.join(site, name), `contents of ${name}`);
  }
  // Precompressed forms as the build writes them, and one older than its file.
  for (const name of ['korvane.js.br', 'korvane.js.gz', 'korvane-engine.wasm.gz', 'korvane.css.br']) {
    await writeFile(path.join(site, name), `contents of ${name}`);
  }
  const past = new Date(Date.now() - 3_600_000);
  await utimes(path.join(site, 'korvane.css.br'), past, past);
  await writeFile(path.join(folder, 'secret.txt'), 'outside the site');
  await symlink(path.join(folder, 'secret.txt'), path.join(site, 'link-out.txt'));
  await symlink(path.join(site, 'korvane.css'), path.join(site, 'link-in.css'));
  server = await serve({ root: site });
});
after(async () => {
  await server?.close();
  await rm(folder, { recursive: true, force: true });
});

describe('content types', () => {
  const html = 'text/html; charset=utf-8';
  const javascript = 'text/javascript; charset=utf-8';
  // [row name, path asked for, content type, file served]
  const types = [
    ['the page', '/', html, 'index.html'],
    ['the stylesheet', '/korvane.css', 'text/css; charset=utf-8', 'korvane.css'],
    ['a module', '/korvane.js', javascript, 'korvane.js'],
    ['WebAssembly, which a browser compiles in streaming only so', '/korvane-engine.wasm',
      'application/wasm', 'korvane-engine.wasm'],
    ['the service worker', '/sw.js', javascript, 'sw.js'],
    ['the manifest', '/manifest.webmanifest', 'application/manifest+json; charset=utf-8',
      'manifest.webmanifest'],
    ['an icon', '/icon-192.png', 'image/png', 'icon-192.png'],
    ['a name of no known kind', '/notes.unknown', 'application/octet-stream', 'notes.unknown'],
    ['a folder, through its index', '/icons/', html, 'icons/index.html'],
    ['a query names no other file', '/korvane.js?v=2', javascript, 'korvane.js'],
    ['a link that stays inside', '/link-in.css', 'text/css; charset=utf-8', 'korvane.css'],
  ];
  for (const [name, requestPath, type, file] of types) {
    test(name, async () => {
      const got = await get(server.port, requestPath);
      assert.equal(got.status, 200);
      assert.equal(got.headers['content-type'], type);
      assert.equal(got.body, `contents of ${file}`);
      assert.equal(got.headers['cache-control'], 'no-cache');
    });
  }
});

describe('precompressed forms and revalidation', () => {
  // [row name, path, Accept-Encoding, Content-Encoding sent, file served]
  const forms = [
    ['Brotli where accepted', '/korvane.js', 'gzip, deflate, br', 'br', 'korvane.js.br'],
    ['gzip where Brotli is not accepted', '/korvane.js', 'gzip', 'gzip', 'korvane.js.gz'],
    ['gzip where Brotli is refused', '/korvane.js', 'br;q=0, gzip', 'gzip', 'korvane.js.gz'],
    ['the file where nothing is accepted', '/korvane.js', '', undefined, 'korvane.js'],
    ['gzip, the only form there', '/korvane-engine.wasm', 'br, gzip', 'gzip',
      'korvane-engine.wasm.gz'],
    ['the file where its form is older', '/korvane.css', 'br', undefined, 'korvane.css'],
  ];
  for (const [name, requestPath, accepted, encoding, file] of forms) {
    test(name, async () => {
      const got = await get(server.port, requestPath, 'GET', { 'Accept-Encoding': accepted });
      assert.equal(got.status, 200);
      assert.equal(got.headers['content-encoding'], encoding);
      assert.equal(got.headers.vary, 'Accept-Encoding');
      assert.equal(got.body, `contents of ${file}`);
    });
  }
  test('the content type is the file\'s, not the compressed form\'s', async () => {
    const got = await get(server.port, '/korvane-engine.wasm', 'GET', { 'Accept-Encoding': 'gzip' });
    assert.equal(got.headers['content-type'], 'application/wasm');
  });

  test('a file the browser has as it stands is not sent again', async () => {
    const first = await get(server.port, '/korvane.js');
    const asked = [
      ['If-None-Match', first.headers.etag, 304],
      ['If-None-Match', '"another"', 200],
      ['If-Modified-Since', first.headers['last-modified'], 304],
      ['If-Modified-Since', new Date(0).toUTCString(), 200],
    ];
    for (const [header, value, status] of asked) {
      const got = await get(server.port, '/korvane.js', 'GET', { [header]: value });
      assert.equal(got.status, status, `${header}: ${value}`);
      assert.equal(got.body, status === 304 ? '' : 'contents of korvane.js');
    }
  });
});

describe('nothing outside the folder', () => {
  const escapes = [
    ['two dots', '/../secret.txt'],
    ['two dots after a folder', '/icons/../../secret.txt'],
    ['percent-encoded dots', '/%2e%2e/secret.txt'],
    ['an encoded slash between the dots', '/..%2fsecret.txt'],
    ['an encoded backslash', '/..%5csecret.txt'],
    ['a NUL byte', '/korvane.css%00.html'],
    ['a malformed escape', '/%e0%a4%a'],
    ['a link that points out', '/link-out.txt'],
    ['a file that is not there', '/missing.js'],
  ];
  for (const [name, requestPath] of escapes) {
    test(name, async () => {
      const got = await get(server.port, requestPath);
      assert.equal(got.status, 404);
      assert.doesNotMatch(got.body, /outside the site/);
    });
  }
});

describe('methods', () => {
  test('HEAD answers the headers alone', async () => {
    const got = await get(server.port, '/korvane-engine.wasm', 'HEAD');
    assert.equal(got.status, 200);
    assert.equal(got.headers['content-type'], 'application/wasm');
    assert.equal(got.headers['content-length'], String('contents of korvane-engine.wasm'.length));
    assert.equal(got.body, '');
  });
  test('POST is refused, saying what is allowed', async () => {
    const got = await get(server.port, '/index.html', 'POST');
    assert.equal(got.status, 405);
    assert.equal(got.headers.allow, 'GET, HEAD');
  });
});

// The program: its output on standard output and error, and its exit status.
async function runProgram(args, { untilLine = false } = {}) {
  const child = spawn(process.execPath, [serveProgram, ...args], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stdout = '';
  let stderr = '';
  child.stdout.on('data', (chunk) => (stdout += chunk));
  child.stderr.on('data', (chunk) => (stderr += chunk));
  if (untilLine) {
    while (!stdout.includes('\n')) {
      await once(child.stdout, 'data');
    }
    return { child, stdout };
  }
  const [status] = await once(child, 'exit');
  return { status, stdout, stderr };
}

describe('the program', () => {
  test('says its address, serves, and stops on Ctrl+C', async () => {
    const { child, stdout } = await runProgram([site, '0'], { untilLine: true });
    const address = stdout.match(
      /^KORVANE web edition: (http:\/\/127\.0\.0\.1:(\d+)\/) \(Ctrl\+C stops\)\n$/,
    );
    assert.ok(address, stdout);
    const got = await get(Number(address[2]), '/sw.js');
    assert.equal(got.body, 'contents of sw.js');
    child.kill('SIGINT');
    const [status] = await once(child, 'exit');
    assert.equal(status, 0);
  });

  // Arguments and messages are made when the test runs, once the first server has its port.
  const failures = [
    ['a port taken by another program', () => [site, String(server.port)], 1,
      () => new RegExp(`^serve\\.mjs: port ${server.port} on 127\\.0\\.0\\.1 is taken by another`)],
    ['a folder that is not there', () => [path.join(folder, 'nowhere')], 1,
      () => /is no folder; build the page first/],
    ['a port that is no number', () => [site, '80x'], 2, () => /"80x" is no port number/],
    ['no folder at all', () => [], 2, () => /^usage: node web\/serve\.mjs DIR \[PORT\]/],
  ];
  for (const [name, args, wanted, message] of failures) {
    test(name, async () => {
      const run = await runProgram(args());
      assert.equal(run.status, wanted);
      assert.equal(run.stdout, '');
      assert.match(run.stderr, message());
      assert.equal(run.stderr.split('\n').filter(Boolean).length, 1, run.stderr);
    });
  }
});
