// SPDX-License-Identifier: GPL-3.0-or-later
// The web edition's local server: the files of one folder over HTTP on 127.0.0.1, with
// the content types a browser insists on (a .wasm file compiles in streaming only as
// application/wasm, a service worker registers only from a JavaScript type).
//
//   node web/serve.mjs DIR [PORT]     serves DIR on PORT (8080 without one, a free one for 0)
//                                     until Ctrl+C
//
// As a module, serve({root, port}) starts the same server on the given port, or on one
// the system picks when port is 0 or left out, and resolves to {url, port, close}; the
// browser tests and the benchmark start it so.
//
// Only GET and HEAD are answered. A path is decoded, resolved against the folder and
// followed through symbolic links, and it is served only when it still lies inside the
// folder: "..", its percent-encoded forms and links that point out of the folder all
// end in 404, as a file that is not there does, so the server tells nothing about what
// lies outside. Every answer says no-cache, so that a page rebuilt while the server runs
// is what the next load gets; a browser that has the file as it stands (If-None-Match
// or If-Modified-Since) gets 304 without it. Where the build wrote FILE.br or FILE.gz
// beside a FILE that is not older (web/precompress.mjs), a browser that accepts that
// encoding gets it, Brotli first, with the content type of FILE.

import { createReadStream } from 'node:fs';
import { realpath, stat } from 'node:fs/promises';
import { createServer } from 'node:http';
import path from 'node:path';
import process from 'node:process';
import { fileURLToPath } from 'node:url';

export const defaultPort = 8080;

const contentTypes = new Map([
  ['.html', 'text/html; charset=utf-8'],
  ['.css', 'text/css; charset=utf-8'],
  ['.js', 'text/javascript; charset=utf-8'],
  ['.mjs', 'text/javascript; charset=utf-8'],
  ['.json', 'application/json; charset=utf-8'],
  ['.webmanifest', 'application/manifest+json; charset=utf-8'],
  ['.wasm', 'application/wasm'],
  ['.png', 'image/png'],
  ['.woff2', 'font/woff2'],
  ['.svg', 'image/svg+xml'],
  ['.ico', 'image/vnd.microsoft.icon'],
  ['.txt', 'text/plain; charset=utf-8'],
  ['.map', 'application/json; charset=utf-8'],
]);

export function contentTypeOf(filePath) {
  return contentTypes.get(path.extname(filePath).toLowerCase()) ?? 'application/octet-stream';
}

function isInside(root, candidate) {
  return candidate === root || candidate.startsWith(root + path.sep);
}

// The file a request path names inside root (already a real path), or null when there
// is none there: not found, outside root, or not a plain file.
async function fileFor(root, requestPath) {
  let decoded;
  try {
    decoded = decodeURIComponent(requestPath);
  } catch {
    return null;
  }
  if (decoded.includes('\0')) {
    return null;
  }
  const named = path.resolve(root, '.' + path.posix.normalize('/' + decoded));
  if (!isInside(root, named)) {
    return null;
  }
  let real;
  let info;
  try {
    real = await realpath(named);
    if (!isInside(root, real)) {
      return null;
    }
    info = await stat(real);
    if (info.isDirectory()) {
      real = await realpath(path.join(real, 'index.html'));
      if (!isInside(root, real)) {
        return null;
      }
      info = await stat(real);
    }
  } catch {
    return null;
  }
  return info.isFile() ? { file: real, size: info.size, modified: info.mtime } : null;
}

// Whether a request's Accept-Encoding takes an encoding (not refused with q=0).
function accepts(request, encoding) {
  const accepted = String(request.headers['accept-encoding'] ?? '').split(',').map((part) => {
    const [name, ...parameters] = part.trim().toLowerCase().split(';');
    const q = parameters.map((p) => p.trim()).find((p) => p.startsWith('q='));
    return { name: name.trim(), refused: q !== undefined && Number(q.slice(2)) === 0 };
  });
  return accepted.some(({ name, refused }) => name === encoding && !refused);
}

// A form written in the same second as its file counts as written after it: a file
// system's clock may stamp the later of two quick writes a little earlier.
const stampTolerance = 1000;

// The precompressed form of found to send, or null for the file itself.
async function encodedForm(found, request) {
  for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
    if (!accepts(request, encoding)) {
      continue;
    }
    try {
      const info = await stat(found.file + suffix);
      if (info.isFile() && info.mtimeMs + stampTolerance >= found.modified.getTime()) {
        return { encoding, file: found.file + suffix, size: info.size };
      }
    } catch {
      // Not there: the next form, or the file itself.
    }
  }
  return null;
}

function entityTag(found) {
  return `"${found.size.toString(36)}-${found.modified.getTime().toString(36)}"`;
}

function unchanged(request, found, tag) {
  const tags = request.headers['if-none-match'];
  if (tags !== undefined) {
    return tags.split(',').some((candidate) => candidate.trim().replace(/^W\//, '') === tag);
  }
  const since = Date.parse(request.headers['if-modified-since'] ?? '');
  return Number.isFinite(since) && Math.floor(found.modified.getTime() / 1000) * 1000 <= since;
}

function answer(response, status, text, headers = {}) {
  response.writeHead(status, {
    'Content-Type': 'text/plain; charset=utf-8',
    'Content-Length': Buffer.byteLength(text),
    'Cache-Control': 'no-cache',
    ...headers,
  });
  response.end(response.req.method === 'HEAD' ? undefined : text);
}

async function handle(root, request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    answer(response, 405, 'Only GET and HEAD are served.\n', { Allow: 'GET, HEAD' });
    return;
  }
  // The path alone: a query or a fragment never names another file.
  const requestPath = (request.url ?? '/').split(/[?#]/, 1)[0];
  const found = await fileFor(root, requestPath);
  if (found === null) {
    answer(response, 404, 'Not found.\n');
    return;
  }
  const tag = entityTag(found);
  const headers = {
    'Content-Type': contentTypeOf(found.file),
    'Last-Modified': found.modified.toUTCString(),
    ETag: tag,
    'Cache-Control': 'no-cache',
    'X-Content-Type-Options': 'nosniff',
    Vary: 'Accept-Encoding',
  };
  if (unchanged(request, found, tag)) {
    response.writeHead(304, headers);
    response.end();
    return;
  }
  const encoded = await encodedForm(found, request);
  const sent = encoded ?? found;
  response.writeHead(200, {
    ...headers,
    'Content-Length': sent.size,
    ...(encoded ? { 'Content-Encoding': encoded.encoding } : {}),
  });
  if (request.method === 'HEAD') {
    response.end();
    return;
  }
  const stream = createReadStream(sent.file);
  stream.on('error', () => response.destroy());
  stream.pipe(response);
}

// Starts serving root on 127.0.0.1. Rejects with the listen error (EADDRINUSE when the
// port is taken) and when root is not a folder.
export async function serve({ root, port = 0 } = {}) {
  const realRoot = await realpath(path.resolve(root));
  if (!(await stat(realRoot)).isDirectory()) {
    throw Object.assign(new Error(`${root} is not a folder`), { code: 'ENOTAFOLDER' });
  }
  const server = createServer((request, response) => {
    handle(realRoot, request, response).catch(() => response.destroy());
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => {
      server.off('error', reject);
      resolve();
    });
  });
  const chosenPort = server.address().port;
  return {
    url: `http://127.0.0.1:${chosenPort}/`,
    port: chosenPort,
    // Also ends the connections a browser keeps open, so that a page loaded from here
    // really finds the server gone.
    close: () =>
      new Promise((resolve) => {
        server.close(() => resolve());
        server.closeAllConnections();
      }),
  };
}

async function main(argv) {
  const [root, portText] = argv;
  if (root === undefined || argv.length > 2) {
    console.error('usage: node web/serve.mjs DIR [PORT]');
    return 2;
  }
  const port = portText === undefined ? defaultPort : Number(portText);
  if (!/^\d{1,5}$/.test(portText ?? String(defaultPort)) || port > 65535) {
    console.error(`serve.mjs: "${portText}" is no port number (0 to 65535; 0 takes a free one)`);
    return 2;
  }
  let server;
  try {
    server = await serve({ root, port });
  } catch (error) {
    if (error.code === 'EADDRINUSE') {
      console.error(
        `serve.mjs: port ${port} on 127.0.0.1 is taken by another program; ` +
          `give another one: node web/serve.mjs ${root} PORT`,
      );
    } else if (error.code === 'EACCES') {
      console.error(
        `serve.mjs: port ${port} needs more rights than this user has; give one above 1023`,
      );
    } else if (['ENOENT', 'ENOTDIR', 'ENOTAFOLDER'].includes(error.code)) {
      console.error(`serve.mjs: ${root} is no folder; build the page first (make web)`);
    } else {
      console.error(`serve.mjs: cannot serve ${root}: ${error.message}`);
    }
    return 1;
  }
  console.log(`KORVANE web edition: ${server.url} (Ctrl+C stops)`);
  for (const signal of ['SIGINT', 'SIGTERM']) {
    process.once(signal, () => {
      server.close().then(() => process.exit(0));
    });
  }
  return undefined;
}

async function isMainModule() {
  if (process.argv[1] === undefined) {
    return false;
  }
  try {
    return (await realpath(process.argv[1])) === (await realpath(fileURLToPath(import.meta.url)));
  } catch {
    return false;
  }
}

if (await isMainModule()) {
  const status = await main(process.argv.slice(2));
  if (status !== undefined) {
    process.exitCode = status;
  }
}
