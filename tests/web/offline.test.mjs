// SPDX-License-Identifier: GPL-3.0-or-later
// The page without its server: after the first load the service worker controls the
// page, having cached every file; with the server stopped, the page comes back from
// that cache, becomes interactive, asks for nothing it cannot have, and still computes.
// And a new build on the server replaces the kept one: the load that finds it still
// shows the kept page, every load after it the new build.

import assert from 'node:assert/strict';
import { cp, mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import process from 'node:process';
import { after, before, test } from 'node:test';

import { hangLimit, launchChromium } from './chromium.mjs';
import { openSheet, recordErrors, serveSite, waitUntilInteractive } from './site.mjs';
import { serve } from '../../web/serve.mjs';
import { runActions } from './steps.mjs';

let browser;
before(async () => {
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
});

const comebacks = [
  ['a reload', async (page) => {
    await page.reload();
    return page;
  }],
  ['the address opened in a new tab', async (page, url, log) => {
    const opened = await page.context().newPage();
    recordErrors(opened, log);
    await opened.goto(url);
    return opened;
  }],
];

for (const [name, comeBack] of comebacks) {
  test(`the sheet works offline after ${name}`, async () => {
    const site = await serveSite();
    const context = await browser.newContext();
    try {
      const { page, log } = await openSheet(context, site.url);
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {
        timeout: hangLimit,
      });
      assert.deepEqual(log.errors, []);

      await site.close();
      await assert.rejects(fetch(site.url), 'the server still answers');
      const offline = await comeBack(page, site.url, log);
      await waitUntilInteractive(offline);
      assert.equal(await offline.evaluate(() => navigator.serviceWorker.controller !== null), true);
      await runActions(offline, [{ type: 'Text1(0)', keys: '39' }, { click: 'Command2' }]);
      assert.deepEqual(log.errors, []);
    } finally {
      await context.close();
      await site.close();
    }
  });
}

// A file of the site changed as a new build changes it; its compressed forms, which
// would now be older than it, go.
async function rebuild(site, file, change) {
  const name = path.join(site, file);
  await writeFile(name, change(await readFile(name, 'utf8')));
  await Promise.all(['.br', '.gz'].map((suffix) => rm(name + suffix, { force: true })));
}

test('a new build on the server replaces the kept one from the load after it is found', async () => {
  const copy = await mkdtemp(path.join(tmpdir(), 'korvane-site-'));
  await cp(process.env.KORVANE_WEB_SITE_DIR, copy, { recursive: true });
  const site = await serve({ root: copy });
  const context = await browser.newContext();
  try {
    const { page, log } = await openSheet(context, site.url);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, {
      timeout: hangLimit,
    });
    const build = () => page.evaluate(() => document.documentElement.dataset.build ?? 'first');

    // The next build: another page, so another digest in the worker's cache name.
    await rebuild(copy, 'index.html', (text) => text.replace('<html lang="en">', '<html lang="en" data-build="second">'));
    await rebuild(copy, 'sw.js', (text) => text.replace(/const cacheName = "[^"]*";/, 'const cacheName = "korvane-second";'));

    await page.reload();
    await waitUntilInteractive(page);
    assert.equal(await build(), 'first', 'the load that finds the new build still shows the kept page');
    // The new worker has taken over once its cache alone is kept and it is active.
    const takenOver = () => page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return (await caches.keys()).join() === 'korvane-second' &&
        registration?.active?.state === 'activated';
    });
    for (const deadline = Date.now() + hangLimit; !(await takenOver());) {
      assert.ok(Date.now() < deadline, 'the new build\'s worker did not take over');
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    await page.reload();
    await waitUntilInteractive(page);
    assert.equal(await build(), 'second');
    assert.deepEqual(log.errors, []);
  } finally {
    await context.close();
    await site.close();
    await rm(copy, { recursive: true, force: true });
  }
});
