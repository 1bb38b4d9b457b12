// SPDX-License-Identifier: GPL-3.0-or-later
// node web/assemble_page.mjs SOURCE_DIR FORM_JSON ENGINE_LOADER ENGINE SITE_DIR VERSION FILE...
//
// Writes the built page, SITE_DIR/index.html, from the frame SOURCE_DIR/index.html: the
// style sheet, the two scripts, the form that korvane-form wrote (FORM_JSON),
// emscripten's loader for the engine (ENGINE_LOADER) and the engine itself (ENGINE, in
// base64) go in where the frame names them, so that the page draws its window and
// starts its engine from its own text, without a request more.
//
// Then the service worker, SITE_DIR/sw.js from SOURCE_DIR/sw.js.in: it keeps the page's
// files under a name made of VERSION and a digest of every FILE (paths inside SITE_DIR,
// index.html among them), so that any change of the build is a new worker, which the
// browser installs beside the old one and which takes over with its own copies.

import { createHash } from 'node:crypto';
import { readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import process from 'node:process';

// Text put inside a <script> or <style> element ends it at the first "</script" or
// "</style", and inside a script "<!--" changes how the rest is read; the parts are
// the project's own, so one that holds such a text is a mistake of the build, not
// something to escape.
function inlined(name, text, element) {
  const lower = text.toLowerCase();
  for (const marker of [`</${element}`, ...(element === 'script' ? ['<!--'] : [])]) {
    if (lower.includes(marker)) {
      throw new Error(`${name} holds "${marker}", which the page's <${element}> cannot hold`);
    }
  }
  return text;
}

// The form's JSON, with every "<" written as its escape: the same JSON to JSON.parse,
// and a caption can never end the element it stands in.
function formText(json) {
  JSON.parse(json);
  return json.replaceAll('<', '\\u003c');
}

function htmlText(text) {
  return text.replaceAll('&', '&amp;').replaceAll('<', '&lt;').replaceAll('>', '&gt;');
}

function filledIn(frame, parts) {
  return frame.replace(/@([A-Za-z.-]+)@/g, (marker, name) => {
    if (!(name in parts)) {
      throw new Error(`the frame names ${marker}, which is no part of the page`);
    }
    return parts[name];
  });
}

async function main([sourceDir, formJson, engineLoader, engine, siteDir, version, ...files]) {
  if (version === undefined || files.length === 0) {
    console.error('usage: node web/assemble_page.mjs SOURCE_DIR FORM_JSON ENGINE_LOADER ENGINE ' +
                  'SITE_DIR VERSION FILE...');
    return 2;
  }
  const source = (name) => readFile(path.join(sourceDir, name), 'utf8');
  const form = await readFile(formJson, 'utf8');
  const page = filledIn(await source('index.html'), {
    title: htmlText(JSON.parse(form).title),
    'korvane.css': inlined('korvane.css', await source('korvane.css'), 'style'),
    'form.json': formText(form),
    'fit.js': inlined('fit.js', await source('fit.js'), 'script'),
    'korvane.js': inlined('korvane.js', await source('korvane.js'), 'script'),
    'korvane-engine.js': inlined('korvane-engine.js', await readFile(engineLoader, 'utf8'), 'script'),
    // Base64 holds no "<", so it never ends its element.
    'korvane-engine.wasm': (await readFile(engine)).toString('base64'),
  });
  await writeFile(path.join(siteDir, 'index.html'), page);

  const digest = createHash('sha256');
  for (const file of files) {
    digest.update(`${file}\0`);
    digest.update(await readFile(path.join(siteDir, file)));
  }
  const worker = (await source('sw.js.in'))
    .replaceAll('@KORVANE_WEB_VERSION@', `${version}-${digest.digest('hex').slice(0, 16)}`)
    .replace('@KORVANE_WEB_FILES@', JSON.stringify(['./', ...files], null, 2));
  await writeFile(path.join(siteDir, 'sw.js'), worker);
  return 0;
}

process.exitCode = await main(process.argv.slice(2));
