// SPDX-License-Identifier: GPL-3.0-or-later
// Edits and clicks on the page, each row on a fresh load: after every keystroke, paste
// and click, every cell, input and button caption on the page must equal what the
// native replayer's sheet holds after the same steps. The engine is the same code
// compiled twice; a difference is a fault of the page's bindings or of the build.

import { after, before, describe, test } from 'node:test';

import { launchChromium } from './chromium.mjs';
import { openSheet } from './site.mjs';
import { serveSite } from './site.mjs';
import { runActions, typedLengthLimit } from './steps.mjs';

const calculate = { click: 'Command2' };

const edits = [
  { name: 'a club length typed refills the lengths below it', actions: [{ type: 'Text1(0)', keys: '41.5' }] },
  {
    name: 'a shaft weight typed refills its own column over the typing',
    actions: [{ type: 'Text3(4)', keys: '99' }],
  },
  {
    name: 'a head weight, then CALCULATE refreshes every column',
    actions: [{ type: 'Text2(0)', keys: '230' }, calculate],
  },
  { name: 'the grip weight input refills every grip weight', actions: [{ type: 'Text15', keys: '52' }] },
  {
    name: 'the raw shaft waits for CALCULATE',
    actions: [{ type: 'Text9', keys: '42' }, { type: 'Text10', keys: '130' }, calculate],
  },
  { name: 'club to club tip trim refreshes every trim', actions: [{ type: 'Text13', keys: '.25' }] },
  {
    name: 'a swing weight typed refreshes nothing',
    actions: [calculate, { type: 'Text5(0)', keys: 'C 9' }],
  },
  {
    name: 'appending and backspacing a club length, keystroke by keystroke',
    actions: [{ append: 'Text1(0)', keys: '.75' }, { backspace: 'Text1(0)', count: 5 }, calculate],
  },
  { name: 'a paste replaces a cell in one edit', actions: [{ paste: 'Text1(0)', text: '42.25' }, calculate] },
  {
    name: 'the length switch off keeps the lengths as typed',
    actions: [{ click: 'Command4' }, { type: 'Text1(0)', keys: '44' }, calculate],
  },
  {
    name: 'every fill switch off, then CALCULATE',
    actions: [{ click: 'Command4' }, { click: 'Command5' }, { click: 'Command6' }, { click: 'Command7' }, calculate],
  },
  {
    name: 'a switch turned back on refills its column',
    actions: [{ click: 'Command7' }, { type: 'Text4(0)', keys: '60' }, { click: 'Command7' }, { type: 'Text4(0)', keys: '5' }],
  },
  {
    name: 'trim direction reversed, then CALCULATE',
    actions: [{ click: 'Command3' }, { click: 'Command3' }, calculate],
  },
  {
    name: 'trim direction off, then CALCULATE',
    actions: [{ type: 'Text7(0)', keys: '1.5' }, { click: 'Command3' }, calculate],
  },
  {
    name: 'set start cycled round to each iron, CALCULATE at each',
    actions: [{ click: 'Command1' }, calculate, { click: 'Command1' }, calculate, { click: 'Command1' }, calculate],
  },
];

const badInput = [
  { name: 'letters in a club length', actions: [{ type: 'Text1(0)', keys: 'abc' }, calculate] },
  { name: 'a minus sign before a head weight', actions: [{ type: 'Text2(0)', keys: '-5' }, calculate] },
  { name: 'a comma as the decimal mark', actions: [{ type: 'Text1(0)', keys: '40,5' }, calculate] },
  { name: 'an exponent past the double range', actions: [{ type: 'Text9', keys: '1e999' }, calculate] },
  { name: 'two points in the length change', actions: [{ type: 'Text12', keys: '..5' }, calculate] },
  { name: 'a blank grip weight input', actions: [{ type: 'Text15', keys: ' ' }, calculate] },
  { name: 'a unit after the length difference', actions: [{ type: 'Text16', keys: '1.5in' }, calculate] },
  { name: 'letters in the raw shaft weight', actions: [{ type: 'Text10', keys: 'x' }, calculate] },
];

const megabyte = 1 << 20;
const hugePastes = [
  {
    name: 'a megabyte of digits into the grip weight input is cut at 4,096',
    actions: [{ paste: 'Text15', text: '5' + '0'.repeat(megabyte - 1) }, calculate],
  },
  {
    name: 'a megabyte of letters after a grip weight is cut at 4,096',
    actions: [{ paste: 'Text15', text: '53' + 'x'.repeat(megabyte - 2) }, calculate],
  },
  {
    name: 'a megabyte of two-byte characters is cut at 4,096 characters, not bytes',
    actions: [{ paste: 'Text15', text: '\u00e9'.repeat(megabyte) }, calculate],
  },
  {
    name: 'a paste just at the limit is taken whole',
    actions: [{ paste: 'Text1(0)', text: '4'.repeat(typedLengthLimit) }, calculate],
  },
  {
    name: 'a box cut full takes no further key until one is taken away',
    actions: [
      { paste: 'Text5(0)', text: '9'.repeat(megabyte) },
      { append: 'Text5(0)', keys: '1' },
      { backspace: 'Text5(0)', count: 1 },
      { append: 'Text5(0)', keys: '12' },
    ],
  },
];

let browser;
let site;
before(async () => {
  site = await serveSite();
  browser = await launchChromium();
});
after(async () => {
  await browser?.close();
  await site?.close();
});

for (const [table, rows] of [
  ['edits and clicks', edits],
  ['bad input', badInput],
  ['huge pastes', hugePastes],
]) {
  describe(table, () => {
    for (const row of rows) {
      test(row.name, async () => {
        const context = await browser.newContext();
        try {
          await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: site.url });
          const { page } = await openSheet(context, site.url);
          await runActions(page, row.actions);
        } finally {
          await context.close();
        }
      });
    }
  });
}
