// SPDX-License-Identifier: GPL-3.0-or-later
// The page at the desktop's scale, pixel for pixel against the desktop window itself as
// the program starts (window_picture, on the offscreen platform, which paints exactly
// what the X11 screen shows): the same size; every line of every box's and button's
// frame, the menu bar's line and the window's background the same to the last pixel;
// and elsewhere, in the text, only the anti-aliasing differs. The toolkit draws glyphs
// with FreeType at whole-pixel places and its own gamma, Chromium with Skia at fractional
// places: the same glyphs of the same face, their edges a little lighter or darker, now
// and then a pixel over. The bounds are a little above what Debian 12 shows (6.3 % of the
// pixels differ at all, 0.09 % by more than a quarter, 0.01 % by more than a half).

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFile, writeFile } from 'node:fs/promises';
import process from 'node:process';
import { promisify } from 'node:util';
import { after, before, describe, test } from 'node:test';

import { hangLimit, launchChromium } from './chromium.mjs';
import { decodePng } from './png.mjs';
import { openSheet, serveSite } from './site.mjs';

const menuHeight = 16;

let browser;
let site;
let desktop;
let page;
let form;
before(async () => {
  const program = process.env.KORVANE_WINDOW_PICTURE;
  if (!program) {
    throw new Error('KORVANE_WINDOW_PICTURE names no program: run through ctest');
  }
  // Left in the test's folder, with the page's, for a look after a failure.
  await promisify(execFile)(program, ['desktop-window.png'], { timeout: hangLimit });
  desktop = decodePng(await readFile('desktop-window.png'));

  site = await serveSite();
  browser = await launchChromium();
  const context = await browser.newContext({ viewport: { width: 1280, height: 800 }, deviceScaleFactor: 1 });
  const { page: sheet } = await openSheet(context, new URL('?scale=1', site.url).href);
  // As in the desktop's picture: the faces drawn, and no box with the focus.
  form = await sheet.evaluate(async () => {
    await document.fonts.ready;
    document.activeElement?.blur();
    return JSON.parse(document.getElementById('form').textContent);
  });
  const png = await sheet.locator('#Form1').screenshot({ animations: 'disabled', caret: 'hide' });
  await writeFile('page-window.png', png);
  page = decodePng(png);
  await context.close();
});
after(async () => {
  await browser?.close();
  await site?.close();
});

// How far apart two colours are: the largest difference of a channel, 0 to 255.
function distance(one, other) {
  const [a, b] = [one, other].map((colour) => Number.parseInt(colour.slice(1), 16));
  return Math.max(...[16, 8, 0].map((shift) => Math.abs(((a >> shift) & 255) - ((b >> shift) & 255))));
}

// The places where the two pictures differ, of those given as [x, y].
function differing(places) {
  return places.filter(([x, y]) => desktop.colourAt(x, y) !== page.colourAt(x, y))
    .map(([x, y]) => `${x},${y}: desktop ${desktop.colourAt(x, y)}, page ${page.colourAt(x, y)}`);
}

// The window's pixels of a control's two frame lines on each side, where the window
// shows them (a control may reach past the client area's edge, which cuts it).
function framePixels({ rect: [left, top, width, height] }) {
  const places = [];
  for (let y = top; y < Math.min(top + height, desktop.height - menuHeight); ++y) {
    for (let x = left; x < Math.min(left + width, desktop.width); ++x) {
      const fromEdge = Math.min(x - left, y - top, left + width - 1 - x, top + height - 1 - y);
      if (fromEdge < 2) {
        places.push([x, y + menuHeight]);
      }
    }
  }
  return places;
}

function everyPixel() {
  const places = [];
  for (let y = 0; y < desktop.height; ++y) {
    for (let x = 0; x < desktop.width; ++x) {
      places.push([x, y]);
    }
  }
  return places;
}

test('the window is as large as the desktop\'s, menu bar included', () => {
  assert.deepEqual([page.width, page.height], [desktop.width, desktop.height]);
});

describe('the same to the last pixel', () => {
  const cases = [
    ['every text box\'s sunken frame', () => form.controls.filter(({ kind }) => kind === 'box').flatMap(framePixels)],
    ['every button\'s raised frame', () => form.controls.filter(({ kind }) => kind === 'button').flatMap(framePixels)],
    ['the line below the menu bar', () => everyPixel().filter(([, y]) => y === menuHeight - 1)],
    ['the window\'s background, outside every control', () => everyPixel().filter(([x, y]) =>
      y >= menuHeight && !form.controls.some(({ rect: [left, top, width, height] }) =>
        x >= left && x < left + width && y - menuHeight >= top && y - menuHeight < top + height))],
  ];
  for (const [name, places] of cases) {
    test(name, () => {
      assert.deepEqual(differing(places()).slice(0, 20), []);
    });
  }
});

describe('elsewhere only the anti-aliasing of the text', () => {
  const bounds = [
    ['differ at all', 0, 0.08],
    ['differ by more than a quarter', 64, 0.0025],
    ['differ by more than a half', 128, 0.0005],
  ];
  for (const [name, over, share] of bounds) {
    test(`at most ${(share * 100).toFixed(2)} % of the pixels ${name}`, () => {
      const all = everyPixel();
      const far = all.filter(([x, y]) => distance(desktop.colourAt(x, y), page.colourAt(x, y)) > over);
      assert.ok(far.length <= share * all.length,
        `${far.length} of ${all.length} pixels (${(100 * far.length / all.length).toFixed(3)} %)`);
    });
  }
});
