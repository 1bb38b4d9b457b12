// SPDX-License-Identifier: GPL-3.0-or-later
// A first load of the page: every file the build makes is there and served as a browser
// needs it, the sheet becomes interactive with nothing said on the console and nothing
// asked of any other address (the page works with no network), and the menu bar's two
// commands do what the desktop's do.

import assert from 'node:assert/strict';
import { stat } from 'node:fs/promises';
import path from 'node:path';
import process from 'node:process';
import { pathToFileURL } from 'node:url';
import { after, describe, test } from 'node:test';

import { hangLimit } from './chromium.mjs';
import { replay } from './sheet.mjs';
import { box, countPrintCalls, openSheet, servedSiteAndBrowser } from './site.mjs';

const fixture = servedSiteAndBrowser();

describe('the files of the page', () => {
  const files = [
    ['the page', 'index.html', 'text/html; charset=utf-8'],
    ['the service worker', 'sw.js', 'text/javascript; charset=utf-8'],
    ['the manifest', 'manifest.webmanifest', 'application/manifest+json; charset=utf-8'],
    ['the small icon', 'icon-192.png', 'image/png'],
    ['the large icon', 'icon-512.png', 'image/png'],
  ];
  for (const [name, file, type] of files) {
    test(name, async () => {
      const built = await stat(path.join(process.env.KORVANE_WEB_SITE_DIR, file));
      assert.ok(built.size > 0, `${file} is empty`);
      const response = await fetch(new URL(file, fixture.site.url), { method: 'HEAD' });
      assert.equal(response.status, 200);
      assert.equal(response.headers.get('content-type'), type);
    });
  }
});

test('the first load says nothing on the console and asks nothing of another address or for an engine', async () => {
  const context = await fixture.browser.newContext();
  try {
    const { page, log } = await openSheet(context, fixture.site.url);
    // The service worker's install fetches every file too: wait until it is active.
    await page.evaluate(() => navigator.serviceWorker.ready.then(() => undefined));
    assert.equal(await page.title(), 'KORVANE');
    const marks = await page.evaluate(
      () => performance.getEntriesByName('korvane-interactive', 'mark').length,
    );
    assert.equal(marks, 1);
    assert.deepEqual(log.errors, []);
    const origin = new URL(fixture.site.url).origin;
    const elsewhere = log.requests.filter((url) => new URL(url).origin !== origin);
    assert.deepEqual(elsewhere, []);
    // The engine comes in the page's own text.
    const wasm = log.requests.filter((url) => url.endsWith('.wasm'));
    assert.deepEqual(wasm, []);
  } finally {
    await context.close();
  }
});

// The sheet takes keys: a 1 iron's club length typed over the old one refills the
// length below it as sheet_replay computes it.
async function expectLengthRefills(page, typed, refilled) {
  await box(page, 'Text1(0)').click();
  await page.keyboard.press('Control+A');
  await page.keyboard.type(typed);
  const expected = replay([{ set: 'Text1(0)', text: typed }]);
  assert.equal(await box(page, refilled).inputValue(), expected[refilled]);
}

// The page reads its engine out of base64 with Uint8Array.fromBase64 where the browser
// has it, and through atob where it has not: both must give the same bytes, a module the
// compiler takes, and a sheet that computes as sheet_replay does.
describe('the engine in the page', () => {
  const readings = [
    ['read with Uint8Array.fromBase64', () => {}],
    ['read through atob, in a browser without Uint8Array.fromBase64', () => {
      delete Uint8Array.fromBase64;
    }],
  ];
  for (const [name, browserAsIs] of readings) {
    test(`${name}, it starts and computes`, async () => {
      const context = await fixture.browser.newContext();
      try {
        await context.addInitScript(browserAsIs);
        const { page, log } = await openSheet(context, fixture.site.url);
        await expectLengthRefills(page, '38', 'Text1(11)');
        assert.deepEqual(log.errors, []);
      } finally {
        await context.close();
      }
    });
  }

  // Saved and opened from a file, the page has no server to ask: the engine comes with
  // it and the sheet computes. (The browser refuses the face to a page from a file, so
  // the window draws in the system's face; that refusal is the only error.)
  test('opened from a file, it starts and computes', async () => {
    const context = await fixture.browser.newContext();
    try {
      const file = pathToFileURL(path.join(process.env.KORVANE_WEB_SITE_DIR, 'index.html'));
      const { page, log } = await openSheet(context, file.href);
      await expectLengthRefills(page, '38', 'Text1(11)');
      const others = log.errors.filter((error) => !error.includes('DejaVuSans.woff2') &&
        !error.includes('net::ERR_FAILED'));
      assert.deepEqual(others, []);
    } finally {
      await context.close();
    }
  });

  test('both readings give the same bytes, a WebAssembly module', async () => {
    const context = await fixture.browser.newContext();
    try {
      const { page } = await openSheet(context, fixture.site.url);
      const read = await page.evaluate(() => {
        const text = document.getElementById('engine').textContent;
        const direct = Uint8Array.fromBase64(text);
        const through = Uint8Array.from(atob(text), (character) => character.charCodeAt(0));
        return {
          same: direct.length === through.length && direct.every((byte, at) => byte === through[at]),
          valid: WebAssembly.validate(direct),
          length: direct.length,
        };
      });
      assert.ok(read.same);
      assert.ok(read.valid);
      assert.ok(read.length > 1000, `${read.length} bytes`);
    } finally {
      await context.close();
    }
  });
});

describe('the menu bar', () => {
  test('PRINT opens the browser\'s printing, once a click', async () => {
    const context = await fixture.browser.newContext();
    try {
      await countPrintCalls(context);
      const { page, log } = await openSheet(context, fixture.site.url);
      const print = page.getByRole('menuitem', { name: 'PRINT', exact: true });
      assert.equal(await print.getAttribute('id'), 'PRINT');
      await print.click();
      assert.equal(await page.evaluate(() => window.printCalls), 1);
      assert.deepEqual(log.errors, []);
    } finally {
      await context.close();
    }
  });

  test('ABOUT writes the about lines, DONE closes them, the sheet takes keys', async () => {
    const context = await fixture.browser.newContext();
    try {
      const { page, log } = await openSheet(context, fixture.site.url);
      const about = page.getByRole('menuitem', { name: 'ABOUT', exact: true });
      assert.equal(await about.getAttribute('id'), 'about');
      await about.click();
      const panel = page.locator('dialog#Form2');
      await panel.waitFor({ state: 'visible', timeout: hangLimit });
      const lines = await panel.locator('.line').allTextContents();
      assert.equal(lines.length, 11, lines.join('\n'));
      assert.equal(lines[0], 'KORVANE BETA 1');
      assert.equal(lines[10], 'be measured');
      // ABOUT again writes the lines again below the first ones, as on the desktop; the
      // next ABOUT after DONE starts afresh.
      await about.click();
      assert.deepEqual(await panel.locator('.line').allTextContents(), [...lines, ...lines]);
      await page.locator('#done').click();
      await panel.waitFor({ state: 'hidden', timeout: hangLimit });
      await about.click();
      assert.deepEqual(await panel.locator('.line').allTextContents(), lines);
      await page.locator('#done').click();
      await panel.waitFor({ state: 'hidden', timeout: hangLimit });
      await expectLengthRefills(page, '4', 'Text1(1)');
      assert.deepEqual(log.errors, []);
    } finally {
      await context.close();
    }
  });
});
