// SPDX-License-Identifier: GPL-3.0-or-later
// What PRINT prints: the page as the browser prints it (print media, the page size its
// stylesheet asks for, and background graphics left off as a browser's print dialog
// leaves them) must pass the printed-page checks the desktop's print tests use
// (printed_page_check): one landscape page, the window alone (its menu bar and the
// sheet, as the desktop prints its window), centred and as large as fits, drawn as
// vectors, its flat colours in place and a value just typed on it.

import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { writeFile } from 'node:fs/promises';
import process from 'node:process';
import { test } from 'node:test';

import { box, openSheet, servedSiteAndBrowser } from './site.mjs';

const fixture = servedSiteAndBrowser();

function run(program, args) {
  const done = spawnSync(program, args, { encoding: 'utf8', timeout: 300_000 });
  const output = `${done.stdout ?? ''}${done.stderr ?? ''}${done.error ?? ''}`;
  return { status: done.status, output };
}

test('the printed page passes the printed-page checks', async () => {
  const context = await fixture.browser.newContext({ deviceScaleFactor: 1 });
  try {
    // At the desktop's scale, whatever the viewport would fit.
    const { page, log } = await openSheet(context, new URL('?scale=1', fixture.site.url).href);
    const window = page.locator('#Form1');
    const shot = () => window.screenshot({ animations: 'disabled', caret: 'hide' });
    // The pictures and the PDF stay in the test's folder for a look after a failure.
    await writeFile('before.png', await shot());
    const cell = box(page, 'Text6(4)');
    await cell.click();
    await page.keyboard.press('Control+A');
    await page.keyboard.type('8888');
    // Focus off the cell, as when PRINT is clicked: no caret or focus ring in the picture.
    await page.evaluate(() => document.activeElement?.blur());
    await writeFile('shown.png', await shot());
    const windowBox = await window.boundingBox();
    const clientBox = await page.locator('#client').boundingBox();
    const cellBox = await cell.boundingBox();
    const menuHeight = Math.round(clientBox.y - windowBox.y);
    const [left, top, width, height] = [
      cellBox.x - windowBox.x, cellBox.y - windowBox.y, cellBox.width, cellBox.height,
    ].map(Math.round);

    await page.pdf({ path: 'printed.pdf', preferCSSPageSize: true });
    assert.deepEqual(log.errors, []);

    const info = run('pdfinfo', ['printed.pdf']);
    assert.equal(info.status, 0, info.output);
    const size = info.output.match(/Page size:\s+([\d.]+) x ([\d.]+) pts/);
    const landscape = size && Number(size[1]) > Number(size[2]);
    assert.ok(landscape, `the page is not landscape:\n${info.output}`);

    const check = run(process.env.KORVANE_PRINTED_PAGE_CHECK, [
      'printed.pdf', 'shown.png', 'before.png', String(menuHeight),
      `${left}x${top}+${width}x${height}`, '.',
    ]);
    assert.equal(check.status, 0, check.output);
  } finally {
    await context.close();
  }
});
