// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet's colours on a screenshot of the client area, at the points of the table the
// desktop window's test probes too (tests/tables/colour_probes.txt): teal background,
// grey cells, cyan inputs and row labels, the blue set-start button.

import assert from 'node:assert/strict';
import { writeFile } from 'node:fs/promises';
import { after, before, describe, test } from 'node:test';

import { launchChromium } from './chromium.mjs';
import { decodePng } from './png.mjs';
import { openSheet, serveSite } from './site.mjs';
import { readTable } from './tables.mjs';

let browser;
let site;
let screenshot;
before(async () => {
  site = await serveSite();
  browser = await launchChromium();
  const context = await browser.newContext({ deviceScaleFactor: 1 });
  // At the desktop's scale, whatever the viewport would fit.
  const { page } = await openSheet(context, new URL('?scale=1', site.url).href);
  const png = await page.locator('#client').screenshot({ animations: 'disabled', caret: 'hide' });
  // Left in the test's folder for a look after a failure.
  await writeFile('client.png', png);
  screenshot = decodePng(png);
  await context.close();
});
after(async () => {
  await browser?.close();
  await site?.close();
});

test('the client area is 631 x 366 pixels, as 9465 x 5490 twips at 15 a pixel', () => {
  assert.deepEqual([screenshot.width, screenshot.height], [631, 366]);
});

describe('colours', () => {
  for (const [name, place, colour] of readTable('colour_probes.txt')) {
    test(name, () => {
      const [x, y] = place.split(/\s+/).map(Number);
      assert.equal(screenshot.colourAt(x, y), colour.toLowerCase());
    });
  }
});
