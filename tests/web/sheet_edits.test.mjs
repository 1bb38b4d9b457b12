// SPDX-License-Identifier: GPL-3.0-or-later
// Edits and clicks on the page, each row on a fresh load: after every keystroke, paste
// and click, every cell, input and button caption on the page must equal what the
// native replayer's sheet holds after the same steps. The engine is the same code
// compiled twice; a difference is a fault of the page's bindings or of the build.

import { describe, test } from 'node:test';

import { openSheet, servedSiteAndBrowser } from './site.mjs';
import { runActions, typedLengthLimit } from './steps.mjs';

const type = (id, keys) => ({ type: id, keys });
const append = (id, keys) => ({ append: id, keys });
const backspace = (id, count) => ({ backspace: id, count });
const paste = (id, text) => ({ paste: id, text });
const click = (id) => ({ click: id });
const calculate = click('Command2');

// [row name, actions]
const edits = [
  ['a club length typed refills the lengths below it', [type('Text1(0)', '41.5')]],
  ['a shaft weight typed refills its own column over the typing', [type('Text3(4)', '99')]],
  ['a head weight, then CALCULATE refreshes every column', [type('Text2(0)', '230'), calculate]],
  ['the grip weight input refills every grip weight', [type('Text15', '52')]],
  ['the raw shaft waits for CALCULATE', [type('Text9', '42'), type('Text10', '130'), calculate]],
  ['club to club tip trim refreshes every trim', [type('Text13', '.25')]],
  ['a swing weight typed refreshes nothing', [calculate, type('Text5(0)', 'C 9')]],
  ['appending and backspacing a club length, keystroke by keystroke',
    [append('Text1(0)', '.75'), backspace('Text1(0)', 5), calculate]],
  ['a paste replaces a cell in one edit', [paste('Text1(0)', '42.25'), calculate]],
  ['the length switch off keeps the lengths as typed',
    [click('Command4'), type('Text1(0)', '44'), calculate]],
  ['every fill switch off, then CALCULATE',
    [click('Command4'), click('Command5'), click('Command6'), click('Command7'), calculate]],
  ['a switch turned back on refills its column',
    [click('Command7'), type('Text4(0)', '60'), click('Command7'), type('Text4(0)', '5')]],
  ['trim direction reversed, then CALCULATE', [click('Command3'), click('Command3'), calculate]],
  ['trim direction off, then CALCULATE', [type('Text7(0)', '1.5'), click('Command3'), calculate]],
  ['set start cycled round to each iron, CALCULATE at each',
    [click('Command1'), calculate, click('Command1'), calculate, click('Command1'), calculate]],
];

const badInput = [
  ['letters in a club length', [type('Text1(0)', 'abc'), calculate]],
  ['a minus sign before a head weight', [type('Text2(0)', '-5'), calculate]],
  ['a comma as the decimal mark', [type('Text1(0)', '40,5'), calculate]],
  ['an exponent past the double range', [type('Text9', '1e999'), calculate]],
  ['two points in the length change', [type('Text12', '..5'), calculate]],
  ['a blank grip weight input', [type('Text15', ' '), calculate]],
  ['a unit after the length difference', [type('Text16', '1.5in'), calculate]],
  ['letters in the raw shaft weight', [type('Text10', 'x'), calculate]],
];

const megabyte = 1 << 20;
const hugePastes = [
  ['a megabyte of digits into the grip weight input is cut at 4,096',
    [paste('Text15', '5' + '0'.repeat(megabyte - 1)), calculate]],
  ['a megabyte of letters after a grip weight is cut at 4,096',
    [paste('Text15', '53' + 'x'.repeat(megabyte - 2)), calculate]],
  ['a megabyte of two-byte characters is cut at 4,096 characters, not bytes',
    [paste('Text15', '\u00e9'.repeat(megabyte)), calculate]],
  ['a paste just at the limit is taken whole',
    [paste('Text1(0)', '4'.repeat(typedLengthLimit)), calculate]],
  ['a box cut full takes no further key until one is taken away',
    [paste('Text5(0)', '9'.repeat(megabyte)), append('Text5(0)', '1'), backspace('Text5(0)', 1),
      append('Text5(0)', '12')]],
];

const fixture = servedSiteAndBrowser();

for (const [table, rows] of [
  ['edits and clicks', edits],
  ['bad input', badInput],
  ['huge pastes', hugePastes],
]) {
  describe(table, () => {
    for (const [name, actions] of rows) {
      test(name, async () => {
        const context = await fixture.browser.newContext();
        try {
          await context.grantPermissions(['clipboard-read', 'clipboard-write'], {
            origin: fixture.site.url,
          });
          const { page } = await openSheet(context, fixture.site.url);
          await runActions(page, actions);
        } finally {
          await context.close();
        }
      });
    }
  });
}
