// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet as the page shows it and as the native replayer (sheet_replay) computes it
// for the same steps: every cell's and input's text and every button's caption, keyed
// by the page's element ids ("Text1(3)", "Text9", "Command1").

import { spawnSync } from 'node:child_process';
import process from 'node:process';

export const cellIds = [];
for (let column = 1; column <= 8; ++column) {
  for (let row = 0; row < 12; ++row) {
    cellIds.push(`Text${column}(${row})`);
  }
}
export const inputIds = Array.from({ length: 8 }, (_, i) => `Text${i + 9}`);
export const buttonIds = Array.from({ length: 7 }, (_, i) => `Command${i + 1}`);
export const boxIds = [...cellIds, ...inputIds];

// A box in the replayer's scenario language: "Text1(3)" is "Text1[3]".
export function scenarioName(id) {
  return id.replace(/\((\d+)\)$/, '[$1]');
}

function pageId(scenarioBox) {
  return scenarioBox.replace(/\[(\d+)\]$/, '($1)');
}

// The JSON string literals on the rest of a dump line, in order.
function literals(text) {
  const found = [];
  let at = 0;
  while (at < text.length) {
    if (text[at] !== '"') {
      ++at;
      continue;
    }
    let end = at + 1;
    while (text[end] !== '"') {
      end += text[end] === '\\' ? 2 : 1;
    }
    found.push(JSON.parse(text.slice(at, end + 1)));
    at = end + 1;
  }
  return found;
}

export function parseDump(output) {
  const state = {};
  for (const line of output.split('\n')) {
    const name = line.slice(0, line.indexOf(' '));
    if (/^Text\d+(\[\d+\])?$/.test(name)) {
      state[pageId(name)] = literals(line.slice(name.length))[0];
    } else if (/^Command\d$/.test(name)) {
      state[name] = literals(line.slice(name.length))[0];
    }
  }
  return state;
}

// The scenario line of one step: {set: id, text}, {click: id}.
export function scenarioLine(step) {
  if (step.set !== undefined) {
    return `set ${scenarioName(step.set)} ${JSON.stringify(step.text)}`;
  }
  return `click ${step.click}`;
}

// What the replayer's sheet holds after the steps, run on a fresh sheet.
export function replay(steps, replayer = process.env.KORVANE_SHEET_REPLAY) {
  if (!replayer) {
    throw new Error('KORVANE_SHEET_REPLAY names no sheet_replay program: run through ctest');
  }
  const scenario = [...steps.map(scenarioLine), 'dump', ''].join('\n');
  const run = spawnSync(replayer, [], { input: scenario, maxBuffer: 256 << 20 });
  if (run.status !== 0) {
    throw new Error(`sheet_replay exited with ${run.status}: ${run.stderr}`);
  }
  const state = parseDump(run.stdout.toString('utf8'));
  if (Object.keys(state).length !== boxIds.length + buttonIds.length) {
    throw new Error(`sheet_replay's dump holds ${Object.keys(state).length} boxes and buttons`);
  }
  return state;
}

// What the page shows: each box's text, each button's caption.
export async function pageState(page) {
  return page.evaluate(
    ({ boxes, buttons }) => {
      const state = {};
      for (const id of boxes) {
        state[id] = document.getElementById(id)?.value ?? null;
      }
      for (const id of buttons) {
        state[id] = document.getElementById(id)?.textContent ?? null;
      }
      return state;
    },
    { boxes: boxIds, buttons: buttonIds },
  );
}

function shown(text) {
  if (text === null) {
    return 'no such element';
  }
  const quoted = JSON.stringify(text);
  return quoted.length > 60 ? `${quoted.slice(0, 40)}..." (${text.length} characters)` : quoted;
}

// One line per box or button whose text differs, empty when the page shows the sheet.
export function differences(onPage, expected) {
  return Object.keys(expected)
    .filter((id) => onPage[id] !== expected[id])
    .map((id) => `${id}: the page shows ${shown(onPage[id])}, sheet_replay ${shown(expected[id])}`);
}
