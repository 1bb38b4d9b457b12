// SPDX-License-Identifier: GPL-3.0-or-later
// Edits and clicks made on the page as a user makes them, each followed by a check that
// the page shows what the native replayer's sheet holds after the same steps. Typing is
// one edit of the sheet per keystroke, as the desktop window hands the sheet every edit:
// the box's whole text after the key, which is the text the box held (as the sheet left
// it; the caret stays at the end) with the key's character added. A box holding 4,096
// characters takes no further key.
//
// An action is one of
//   {type: ID, keys}         click the box, select all, type keys one at a time
//   {append: ID, keys}       click the box, go to its end, type keys one at a time
//   {backspace: ID, count}   click the box, go to its end, press Backspace count times
//   {paste: ID, text}        click the box, select all, paste text from the clipboard
//   {click: ID}              click the button

import assert from 'node:assert/strict';

import { hangLimit } from './chromium.mjs';
import { box } from './site.mjs';
import { boxIds, buttonIds, differences, pageState, replay } from './sheet.mjs';

// What a box takes of what is typed or pasted, as the desktop's text boxes: UTF-16 code
// units, as the toolkit and the browser both count them.
export const typedLengthLimit = 4096;

// Waits until the page shows the expected state, then asserts it with every difference
// named. A page that computes in the input event shows it at the next frame; the limit
// leaves room for a loaded machine and keeps a table of wrong rows within the test's.
async function expectPageShows(page, expected, what) {
  await page
    .waitForFunction(
      ({ expected, boxes, buttons }) =>
        boxes.every((id) => document.getElementById(id)?.value === expected[id]) &&
        buttons.every((id) => document.getElementById(id)?.textContent === expected[id]),
      { expected, boxes: boxIds, buttons: buttonIds },
      { timeout: 10_000, polling: 'raf' },
    )
    .catch(() => {});
  const wrong = differences(await pageState(page), expected);
  const told = wrong.length > 20 ? [...wrong.slice(0, 20), `and ${wrong.length - 20} more`] : wrong;
  assert.equal(wrong.length, 0, `after ${what}:\n  ${told.join('\n  ')}`);
}

export async function putOnClipboard(page, text) {
  await page.evaluate((text) => navigator.clipboard.writeText(text), text);
}

// Runs the actions on a page just loaded (a fresh sheet), checking the whole page after
// every keystroke, paste and click. Returns the replayer's steps.
export async function runActions(page, actions) {
  const steps = [];
  let expected = replay(steps);
  await expectPageShows(page, expected, 'the load');

  const edit = async (id, text, what) => {
    steps.push({ set: id, text });
    expected = replay(steps);
    await expectPageShows(page, expected, what);
  };
  const typeKeys = async (id, keys, replacing) => {
    let first = replacing;
    for (const key of keys) {
      await page.keyboard.type(key);
      const what = `typing ${JSON.stringify(key)} into ${id}`;
      const held = first ? '' : expected[id];
      first = false;
      if (held.length >= typedLengthLimit) {
        // A full box takes no key, and the sheet hears of no edit.
        await expectPageShows(page, expected, what);
        continue;
      }
      await edit(id, held + key, what);
    }
  };

  for (const action of actions) {
    if (action.click !== undefined) {
      await box(page, action.click).click({ timeout: hangLimit });
      steps.push({ click: action.click });
      expected = replay(steps);
      await expectPageShows(page, expected, `a click on ${action.click}`);
      continue;
    }
    const id = action.type ?? action.append ?? action.backspace ?? action.paste;
    await box(page, id).click({ timeout: hangLimit });
    if (action.type !== undefined) {
      await page.keyboard.press('Control+A');
      await typeKeys(id, action.keys, true);
    } else if (action.append !== undefined) {
      await page.keyboard.press('End');
      await typeKeys(id, action.keys, false);
    } else if (action.backspace !== undefined) {
      await page.keyboard.press('End');
      for (let i = 0; i < action.count; ++i) {
        await page.keyboard.press('Backspace');
        await edit(id, expected[id].slice(0, -1), `Backspace in ${id}`);
      }
    } else {
      await putOnClipboard(page, action.text);
      await page.keyboard.press('Control+A');
      await page.keyboard.press('Control+V');
      const kept = action.text.slice(0, typedLengthLimit);
      await edit(id, kept, `a paste of ${action.text.length} characters into ${id}`);
    }
  }
  return steps;
}
