// SPDX-License-Identifier: GPL-3.0-or-later
// Edits and clicks made on the page as a user makes them, each followed by a check that
// the page shows what the native replayer's sheet holds after the same steps. Typing is
// one edit of the sheet per keystroke, as the desktop window hands the sheet every edit:
// the box's whole text after the key. The steps follow the box as the desktop's text
// box behaves: a key replaces the selection or goes in at the caret; a box holds at
// most 4,096 typed or pasted characters, cutting a paste there and taking no key when
// full; and when the sheet writes a new text into the box being typed in, the caret
// stays where it was (at the end, when the new text is shorter).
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

// Waits until the page shows the expected state, and the box being typed in has the
// focus with its caret where the desktop's box would have it, then asserts both with
// every difference named. A page that computes in the input event shows it at the next
// frame; the limit leaves room for a loaded machine and keeps a table of wrong rows
// within the test's.
async function expectPageShows(page, expected, what, typing = null) {
  await page
    .waitForFunction(
      ({ expected, boxes, buttons, typing }) =>
        boxes.every((id) => document.getElementById(id)?.value === expected[id]) &&
        buttons.every((id) => document.getElementById(id)?.textContent === expected[id]) &&
        (typing === null ||
          (document.activeElement?.id === typing.id &&
            document.activeElement.selectionStart === typing.caret &&
            document.activeElement.selectionEnd === typing.caret)),
      { expected, boxes: boxIds, buttons: buttonIds, typing },
      { timeout: 10_000, polling: 'raf' },
    )
    .catch(() => {});
  const wrong = differences(await pageState(page), expected);
  const told = wrong.length > 20 ? [...wrong.slice(0, 20), `and ${wrong.length - 20} more`] : wrong;
  assert.equal(wrong.length, 0, `after ${what}:\n  ${told.join('\n  ')}`);
  if (typing !== null) {
    const focus = await page.evaluate(() => ({
      id: document.activeElement?.id,
      caret: [document.activeElement?.selectionStart, document.activeElement?.selectionEnd],
    }));
    assert.deepEqual(focus, { id: typing.id, caret: [typing.caret, typing.caret] },
                     `the focus and caret after ${what}`);
  }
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

  // The selection in the box being typed in (a caret when both ends are one).
  let selection = { start: 0, end: 0 };

  // Puts text in place of the selection, as much of it as the box has room for, and
  // checks the page against the sheet after that edit, if it was one.
  const insert = async (id, text, what) => {
    const held = expected[id];
    const room = typedLengthLimit - (held.length - (selection.end - selection.start));
    const kept = text.slice(0, Math.max(0, room));
    if (kept === '' && selection.start === selection.end) {
      // A full box takes no key, and the sheet hears of no edit.
      await expectPageShows(page, expected, what, { id, caret: selection.start });
      return;
    }
    const caret = selection.start + kept.length;
    await edit(id, held.slice(0, selection.start) + kept + held.slice(selection.end), what, caret);
  };
  const edit = async (id, text, what, caret) => {
    steps.push({ set: id, text });
    expected = replay(steps);
    // The sheet may write the box over; the caret then stays where it was.
    const kept = Math.min(caret, expected[id].length);
    selection = { start: kept, end: kept };
    await expectPageShows(page, expected, what, { id, caret: kept });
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
    if (action.type !== undefined || action.paste !== undefined) {
      await page.keyboard.press('Control+A');
      selection = { start: 0, end: expected[id].length };
    } else {
      await page.keyboard.press('End');
      selection = { start: expected[id].length, end: expected[id].length };
    }

    if (action.paste !== undefined) {
      await putOnClipboard(page, action.text);
      await page.keyboard.press('Control+V');
      await insert(id, action.text, `a paste of ${action.text.length} characters into ${id}`);
    } else if (action.backspace !== undefined) {
      for (let i = 0; i < action.count; ++i) {
        await page.keyboard.press('Backspace');
        const held = expected[id];
        const caret = selection.start;
        const kept = held.slice(0, caret - 1) + held.slice(caret);
        await edit(id, kept, `Backspace in ${id}`, caret - 1);
      }
    } else {
      for (const key of action.keys) {
        await page.keyboard.type(key);
        await insert(id, key, `typing ${JSON.stringify(key)} into ${id}`);
      }
    }
  }
  return steps;
}
