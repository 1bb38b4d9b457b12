// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard and the screen reader: the tab order and the accessible names, from the
// tables the desktop window's tests check too (tests/tables/).

import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';

import { boxIds } from './sheet.mjs';
import { box, openSheet, servedSiteAndBrowser, withSheet as withSheetOf } from './site.mjs';
import { readTable } from './tables.mjs';

const fixture = servedSiteAndBrowser();

const withSheet = (body) => withSheetOf(fixture, body);

const activeId = (page) => page.evaluate(() => document.activeElement?.id ?? '');

describe('tab order', () => {
  const order = readTable('tab_order.txt').map((row) => row[0]);
  const walks = [
    ['Tab goes once round every stop and back to the first', 'Tab', order],
    ['Shift+Tab goes round the other way, from the first to the last', 'Shift+Tab',
      [order[0], ...order.slice(1).reverse()]],
  ];
  for (const [name, key, expected] of walks) {
    test(name, () =>
      withSheet(async (page) => {
        await box(page, order[0]).focus();
        const visited = [];
        for (let step = 0; step < expected.length; ++step) {
          visited.push(await activeId(page));
          await page.keyboard.press(key);
        }
        assert.deepEqual(visited, expected);
        assert.equal(await activeId(page), order[0], 'the walk did not come back to the start');
      }));
  }
});

describe('accessible names', () => {
  // One load for the table: reading names changes nothing.
  let context;
  let page;
  before(async () => {
    context = await fixture.browser.newContext();
    ({ page } = await openSheet(context, fixture.site.url));
  });
  after(() => context?.close());

  for (const [name, id, accessibleName] of readTable('accessible_names.txt')) {
    test(name, async () => {
      if (id.startsWith('Label')) {
        // A caption is plain text to a screen reader: shown, and not hidden from it.
        const caption = page.getByText(accessibleName, { exact: true }).and(box(page, id));
        assert.equal(await caption.count(), 1, `${id} does not show "${accessibleName}"`);
        const hidden = await caption.evaluate((element) => element.closest('[aria-hidden="true"]'));
        assert.equal(hidden, null);
        return;
      }
      const role = id.startsWith('Command') ? 'button' : 'textbox';
      const named = page.getByRole(role, { name: accessibleName, exact: true }).and(box(page, id));
      assert.equal(await named.count(), 1, `no ${role} ${id} named "${accessibleName}"`);
    });
  }

  test('every box has a name, and none shares it', () =>
    withSheet(async (page) => {
      const session = await page.context().newCDPSession(page);
      const { nodes } = await session.send('Accessibility.getFullAXTree');
      const names = nodes
        .filter((node) => node.role?.value === 'textbox' && !node.ignored)
        .map((node) => node.name?.value ?? '');
      assert.equal(names.length, boxIds.length);
      assert.deepEqual(names.filter((name) => name.trim() === ''), []);
      assert.equal(new Set(names).size, names.length);
    }));

  test('a button is named by its caption as it changes', () =>
    withSheet(async (page) => {
      const namedAs = (name, id) =>
        page.getByRole('button', { name, exact: true }).and(box(page, id)).count();
      await box(page, 'Command4').click();
      assert.equal(await namedAs('OFF', 'Command4'), 1);
      await box(page, 'Command3').click();
      assert.equal(await namedAs(await box(page, 'Command3').textContent(), 'Command3'), 1);
    }));
});
