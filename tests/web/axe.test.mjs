// SPDX-License-Identifier: GPL-3.0-or-later
// axe-core's checks (WCAG 2.2 A and AA and its best practices) on the sheet, with the
// about window open and closed, on a desktop, a tablet and a phone: none fails but the
// contrast of the colours the layout gives, on exactly the controls listed here. Those
// colours are the window's own and stay (the README says so). On a phone the cells
// cannot all be 24 CSS pixels to touch (screens.test.mjs says why and holds the
// floors), so there the target size is left to that test.

import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import path from 'node:path';
import process from 'node:process';
import { describe, test } from 'node:test';

import { openSheet, servedSiteAndBrowser } from './site.mjs';

const fixture = servedSiteAndBrowser();
const axeScript = createRequire(path.join(path.resolve(process.env.KORVANE_WEB_NODE_MODULES), 'noop.js'))
  .resolve('axe-core/axe.min.js');

// The layout's colours that fail a contrast of 4.5 to 1: the black caption on the blue
// set-start button (2.4 to 1), and the about window's black lines on teal (4.2 to 1),
// which pass as large text (3 to 1) wherever the window is drawn larger than on a
// phone.
const lowContrast = new Set([
  '#Command1',
  ...Array.from({ length: 11 }, (_, line) => `.line:nth-child(${line + 1})`),
]);

async function violations(page, rules) {
  await page.addScriptTag({ path: axeScript });
  return page.evaluate(async (rules) => {
    const results = await globalThis.axe.run(document, {
      runOnly: { type: 'tag', values: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa', 'best-practice'] },
      rules,
    });
    return results.violations.map(({ id, nodes }) => ({ id, nodes: nodes.map((node) => node.target.join(' ')) }));
  }, rules);
}

const everyRule = {};
const screens = [
  ['a desktop', { width: 1280, height: 800 }, everyRule],
  ['a tablet', { width: 1024, height: 768 }, everyRule],
  ['a phone held upright', { width: 390, height: 844 }, { 'target-size': { enabled: false } }],
];

describe('axe-core finds nothing but the layout\'s own contrast', () => {
  for (const [name, viewport, rules] of screens) {
    for (const aboutOpen of [false, true]) {
      test(`${name}, the about window ${aboutOpen ? 'open' : 'closed'}`, async () => {
        const context = await fixture.browser.newContext({ viewport });
        try {
          const { page } = await openSheet(context, fixture.site.url);
          if (aboutOpen) {
            await page.getByRole('menuitem', { name: 'ABOUT', exact: true }).click();
          }
          const found = await violations(page, rules);
          const others = found.filter(({ id }) => id !== 'color-contrast');
          assert.deepEqual(others, []);
          const contrast = found.find(({ id }) => id === 'color-contrast')?.nodes ?? [];
          assert.deepEqual(contrast.filter((node) => !lowContrast.has(node)), []);
        } finally {
          await context.close();
        }
      });
    }
  }
});
