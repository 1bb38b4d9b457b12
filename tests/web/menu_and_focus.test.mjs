// SPDX-License-Identifier: GPL-3.0-or-later
// The menu bar and the about window from the keyboard, as on the desktop: Alt or F10
// reach the menu bar, the arrows and Enter run PRINT and ABOUT, Escape closes the about
// window and the focus comes back to where it was; and every control shows where the
// focus is.

import assert from 'node:assert/strict';
import { describe, test } from 'node:test';

import { box, servedSiteAndBrowser, withSheet as withSheetOf } from './site.mjs';
import { readTable } from './tables.mjs';

const fixture = servedSiteAndBrowser();

const withSheet = (body, options) => withSheetOf(fixture, body, options);

const activeId = (page) => page.evaluate(() => document.activeElement?.id ?? '');
const aboutOpen = (page) => page.evaluate(() => document.getElementById('Form2').open);

describe('the menu bar from the keyboard', () => {
  // name, the keys that reach the menu bar, the keys then pressed, what runs.
  const ways = [
    ['Alt, Enter prints', ['Alt'], ['Enter'], 'PRINT'],
    ['F10, Enter prints', ['F10'], ['Enter'], 'PRINT'],
    ['Alt, Right, Enter opens ABOUT', ['Alt'], ['ArrowRight', 'Enter'], 'about'],
    ['F10, Left, Space opens ABOUT', ['F10'], ['ArrowLeft', 'Space'], 'about'],
  ];
  for (const [name, reach, then, command] of ways) {
    test(name, () =>
      withSheet(async (page) => {
        await box(page, 'Text12').focus();
        for (const key of reach) {
          await page.keyboard.press(key);
        }
        assert.equal(await activeId(page), 'PRINT');
        for (const key of then) {
          await page.keyboard.press(key);
        }
        if (command === 'PRINT') {
          assert.equal(await page.evaluate(() => window.printCalls), 1);
          assert.equal(await activeId(page), 'Text12');
          assert.equal(await aboutOpen(page), false);
        } else {
          assert.equal(await page.evaluate(() => window.printCalls), 0);
          assert.equal(await aboutOpen(page), true);
          assert.equal(await activeId(page), 'done');
        }
      }));
  }

  test('Escape, Alt and F10 go back from the menu bar to the box', () =>
    withSheet(async (page) => {
      for (const [reach, back] of [['Alt', 'Escape'], ['F10', 'F10'], ['Alt', 'Alt']]) {
        await box(page, 'Text3(5)').focus();
        await page.keyboard.press(reach);
        assert.equal(await activeId(page), 'PRINT', reach);
        await page.keyboard.press(back);
        assert.equal(await activeId(page), 'Text3(5)', `${reach} then ${back}`);
      }
    }));

  test('Alt held for a shortcut does not take the focus', () =>
    withSheet(async (page) => {
      await box(page, 'Text9').focus();
      await page.keyboard.press('Alt+ArrowDown');
      assert.equal(await activeId(page), 'Text9');
    }));
});

describe('the about window', () => {
  // name, how it is closed.
  const closings = [
    ['Escape closes it', async (page) => page.keyboard.press('Escape')],
    ['DONE from the keyboard closes it', async (page) => page.keyboard.press('Enter')],
    ['DONE clicked closes it', async (page) => page.locator('#done').click()],
  ];
  for (const [name, close] of closings) {
    test(`${name}, and the focus goes back to the box`, () =>
      withSheet(async (page) => {
        await box(page, 'Text8(11)').focus();
        await page.keyboard.press('F10');
        await page.keyboard.press('ArrowRight');
        await page.keyboard.press('Enter');
        assert.equal(await activeId(page), 'done');
        // Named by its title bar, the desktop's.
        const named = page.getByRole('dialog', { name: 'Form2' });
        assert.equal(await named.count(), 1);
        await close(page);
        assert.equal(await aboutOpen(page), false);
        assert.equal(await activeId(page), 'Text8(11)');
      }));
  }
});

// The pixels round each control, focused against not: the ring must change some.
test('every control shows a focus ring, the blue button too', () =>
  withSheet(async (page) => {
    const order = readTable('tab_order.txt').map((row) => row[0]);
    const unchanged = [];
    for (const id of [...order, 'PRINT', 'about']) {
      const element = box(page, id);
      const { x, y, width, height } = await element.boundingBox();
      const clip = { x: x - 4, y: y - 4, width: width + 8, height: height + 8 };
      const shot = () => page.screenshot({ clip, animations: 'disabled', caret: 'hide' });
      await page.evaluate(() => document.activeElement?.blur());
      const before = await shot();
      // From the keyboard, as a keyboard user reaches it.
      await page.keyboard.press('Shift+Tab');
      await element.focus();
      const focused = await shot();
      if (before.equals(focused)) {
        unchanged.push(id);
      }
    }
    assert.deepEqual(unchanged, []);
  }, { viewport: { width: 1024, height: 768 } }));
