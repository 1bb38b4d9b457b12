// SPDX-License-Identifier: GPL-3.0-or-later
// The page without its server: after the first load the service worker controls the
// page, having cached every file; with the server stopped, the page comes back from
// that cache, becomes interactive, asks for nothing it cannot have, and still computes.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { hangLimit, launchChromium } from './chromium.mjs';
import { openSheet, recordErrors, serveSite, waitUntilInteractive } from './site.mjs';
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
