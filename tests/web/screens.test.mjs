// SPDX-License-Identifier: GPL-3.0-or-later
// The window on the screens it is used on, from a phone held upright to a desktop:
// held sideways and on anything larger the whole window is on the screen with nothing
// to scroll; held upright the inputs stand above the sheet, as wide as the screen, with
// nothing to scroll sideways; the text is never smaller, and the controls never smaller
// to touch, than each screen allows, and no control covers another. The about window
// always fits the screen's width and opens beside the sheet where there is room.

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { box, openSheet, servedSiteAndBrowser, withSheet } from './site.mjs';

const fixture = servedSiteAndBrowser();

// A phone's screen is too small for touch targets of 24 CSS pixels on every control
// of a sheet of twelve rows: sideways, 12 rows of cells, the column captions and the
// CALCULATE buttons in 320 pixels leave 20 a row; upright, eight columns of cells and
// their row captions in 390 pixels leave 34 a column. The floors below are what each
// screen allows (the smallest text is the buttons' face, 6.75 points where the rest has
// 7); from a tablet up every target reaches 24 and the text 14.
const screens = [
  // name, width, height, upright, smallest text, smallest target
  ['a small phone held sideways', 568, 320, false, 6.9, 13],
  ['a phone held sideways', 844, 390, false, 8.6, 16],
  ['a phone held upright', 390, 844, true, 7.4, 20.5],
  ['a tablet held sideways', 1024, 768, false, 14, 24],
  ['a tablet held upright', 820, 1180, true, 14, 24],
  ['a desktop', 1280, 800, false, 14, 24],
];

// Every control's box and smallest text size on the page, with the scroll extents.
const measure = () => {
  const root = document.documentElement;
  const rect = (element) => {
    const { left, top, right, bottom } = element.getBoundingClientRect();
    return { left, top, right, bottom };
  };
  const targets = [...document.querySelectorAll('#Form1 input, #Form1 button')].map((element) => ({
    id: element.id, ...rect(element),
  }));
  const texts = [...document.querySelectorAll('#Form1 .control, #menu-bar button')]
    .filter((element) => element.textContent !== '' || element.value)
    // The size as drawn: the style's size times the zoom the window is drawn at.
    .map((element) => ({
      id: element.id,
      size: parseFloat(getComputedStyle(element).fontSize) * element.currentCSSZoom,
    }));
  return {
    viewport: { width: root.clientWidth, height: root.clientHeight },
    scroll: { width: root.scrollWidth, height: root.scrollHeight },
    window: rect(document.getElementById('Form1')),
    upright: root.classList.contains('upright'),
    scale: Number(root.style.getPropertyValue('--scale')) *
      Math.max(1, Number(root.style.getPropertyValue('--inputs-zoom'))),
    targets,
    texts,
  };
};

// Held sideways or larger, the whole window is on the screen with nothing to scroll;
// held upright, nothing to scroll sideways.
function assertFits(shown, width, height, upright) {
  assert.equal(shown.upright, upright);
  assert.ok(shown.scroll.width <= shown.viewport.width, JSON.stringify(shown.scroll));
  const { left, top, right, bottom } = shown.window;
  assert.ok(left >= 0 && right <= width, JSON.stringify(shown.window));
  if (!upright) {
    assert.ok(shown.scroll.height <= shown.viewport.height, JSON.stringify(shown.scroll));
    assert.ok(top >= 0 && bottom <= height, JSON.stringify(shown.window));
  }
}

// Two controls overlap when they share more than the one layout pixel that neighbouring
// cells, and the switches with the boxes above and below them, share on the desktop too
// (at the larger scale of the two blocks held upright).
function overlaps(a, b, scale) {
  const shared = (low1, high1, low2, high2) => Math.min(high1, high2) - Math.max(low1, low2);
  const allowed = scale + 0.5;
  return shared(a.left, a.right, b.left, b.right) > allowed &&
    shared(a.top, a.bottom, b.top, b.bottom) > allowed;
}

for (const [name, width, height, upright, smallestText, smallestTarget] of screens) {
  describe(`${name}, ${width} x ${height}`, () => {
    let context;
    let page;
    let shown;
    before(async () => {
      context = await fixture.browser.newContext({ viewport: { width, height }, hasTouch: true });
      ({ page } = await openSheet(context, fixture.site.url));
      shown = await page.evaluate(measure);
    });
    after(() => context?.close());

    test(upright ? 'inputs above the sheet, nothing to scroll sideways'
      : 'the whole window on the screen, nothing to scroll', () => {
      assertFits(shown, width, height, upright);
    });

    test(`no text smaller than ${smallestText} CSS pixels`, () => {
      const small = shown.texts.filter(({ size }) => size < smallestText);
      assert.deepEqual(small, []);
    });

    test(`no control smaller to touch than ${smallestTarget} CSS pixels`, () => {
      const small = shown.targets
        .map(({ id, left, top, right, bottom }) => ({ id, side: Math.min(right - left, bottom - top) }))
        .filter(({ side }) => side < smallestTarget);
      assert.deepEqual(small, []);
    });

    test('no control covers another', () => {
      const covered = [];
      shown.targets.forEach((a, at) => {
        for (const b of shown.targets.slice(at + 1)) {
          if (overlaps(a, b, shown.scale)) {
            covered.push(`${a.id} and ${b.id}`);
          }
        }
      });
      assert.deepEqual(covered, []);
    });

    test('the about window fits the screen\'s width', async () => {
      await page.getByRole('menuitem', { name: 'ABOUT', exact: true }).click();
      const about = await page.locator('#Form2').boundingBox();
      assert.ok(about.x >= 0 && about.x + about.width <= width, JSON.stringify(about));
      await page.keyboard.press('Escape');
    });

    test('pinch zoom is left to the browser', async () => {
      const viewport = await page.locator('meta[name="viewport"]').getAttribute('content');
      assert.doesNotMatch(viewport, /user-scalable\s*=\s*(no|0)|maximum-scale/);
      const touchAction = await page.evaluate(() =>
        [...document.querySelectorAll('*')].map((element) => getComputedStyle(element).touchAction)
          .filter((action) => action !== 'auto' && action !== 'manipulation'));
      assert.deepEqual(touchAction, []);
    });
  });
}

test('at the desktop\'s scale the about window opens beside the sheet', async () => {
  const context = await fixture.browser.newContext({ viewport: { width: 1280, height: 800 } });
  try {
    const { page } = await openSheet(context, new URL('?scale=1', fixture.site.url).href);
    const main = await page.locator('#Form1').boundingBox();
    await page.getByRole('menuitem', { name: 'ABOUT', exact: true }).click();
    const about = await page.locator('#Form2').boundingBox();
    assert.ok(about.x >= main.x + main.width, `${JSON.stringify(about)} ${JSON.stringify(main)}`);
    assert.ok(about.x + about.width <= 1280);
  } finally {
    await context.close();
  }
});

// Turned while open: the window is fitted anew to each way the screen is held, and the
// text typed before the turn is still there.
test('a phone turned sideways and back fits the window anew each time', () =>
  withSheet(fixture, async (page) => {
    const typed = box(page, 'Text1(0)');
    await typed.fill('39');
    for (const [width, height, upright] of [[844, 390, false], [390, 844, true], [568, 320, false]]) {
      await page.setViewportSize({ width, height });
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
      assertFits(await page.evaluate(measure), width, height, upright);
      assert.equal(await typed.inputValue(), '39');
    }
  }, { viewport: { width: 390, height: 844 }, hasTouch: true }));
