// SPDX-License-Identifier: GPL-3.0-or-later
// The page draws with the faces it brings, the desktop's (DejaVu Sans, and Comic Neue
// for the about window), whatever the system has: the browser says it used them, and at
// the desktop's scale the menu bar is as tall and the column captions wrap onto as many
// lines as in the desktop window.

import assert from 'node:assert/strict';
import { after, describe, test } from 'node:test';

import { openSheet, servedSiteAndBrowser } from './site.mjs';

const fixture = servedSiteAndBrowser();

// The desktop window's measures on Debian 12 at 96 dpi (build/app/korvane under Xvfb):
// a menu bar of 16 pixels above the client area, and each column caption's lines.
const desktopMenuHeight = 16;
const desktopCaptionLines = [
  ['club length', 2], ['head weight', 2], ['shaft weight', 2], ['grip weight', 2],
  ['swing weight', 2], ['MOI', 1], ['tip trim', 1], ['butt trim', 1],
];

// One load at the desktop's scale, with the about window open, for every test.
let context;
let page;
async function load() {
  if (page === undefined) {
    context = await fixture.browser.newContext({ viewport: { width: 1280, height: 800 } });
    ({ page } = await openSheet(context, new URL('?scale=1', fixture.site.url).href));
    await page.getByRole('menuitem', { name: 'ABOUT', exact: true }).click();
    await page.evaluate(() => document.fonts.ready.then(() => undefined));
  }
  return page;
}
after(() => context?.close());

// The faces the browser drew a node's text with, as it reports them.
async function facesUsed(selector) {
  await load();
  const session = await context.newCDPSession(page);
  await session.send('DOM.enable');
  await session.send('CSS.enable');
  const { root } = await session.send('DOM.getDocument');
  const { nodeId } = await session.send('DOM.querySelector', { nodeId: root.nodeId, selector });
  const { fonts } = await session.send('CSS.getPlatformFontsForNode', { nodeId });
  await session.detach();
  return fonts.map(({ familyName, isCustomFont }) => ({ familyName, isCustomFont }));
}

describe('the faces brought', () => {
  test('both are loaded from the page\'s folder', async () => {
    const loaded = await (await load()).evaluate(() =>
      [...document.fonts].map((face) => `${face.family} ${face.status}`).sort());
    assert.deepEqual(loaded, ['Comic Neue loaded', 'DejaVu Sans loaded']);
  });

  const used = [
    ['a row caption', '[id="Label1(0)"]', 'DejaVu Sans'],
    ['a box', '[id="Text1(0)"]', 'DejaVu Sans'],
    ['a button of the buttons\' face', '#Command1', 'DejaVu Sans'],
    ['the menu bar', '#PRINT', 'DejaVu Sans'],
    ['the about window\'s lines', '#Form2 .line', 'Comic Neue'],
  ];
  for (const [name, selector, family] of used) {
    test(`${name} is drawn in the brought ${family}`, async () => {
      assert.deepEqual(await facesUsed(selector), [{ familyName: family, isCustomFont: true }]);
    });
  }
});

describe('wrapped as on the desktop', () => {
  test(`the menu bar is ${desktopMenuHeight} pixels high`, async () => {
    const bar = await (await load()).locator('#menu-bar').boundingBox();
    assert.equal(bar.height, desktopMenuHeight);
  });

  for (const [caption, lines] of desktopCaptionLines) {
    test(`"${caption}" takes ${lines} line${lines === 1 ? '' : 's'}`, async () => {
      const shown = await (await load()).evaluate((text) => {
        const label = [...document.querySelectorAll('#client .label')]
          .find((element) => element.textContent === text);
        const range = document.createRange();
        range.selectNodeContents(label);
        return new Set([...range.getClientRects()].map((rect) => Math.round(rect.top))).size;
      }, caption);
      assert.equal(shown, lines);
    });
  }
});
