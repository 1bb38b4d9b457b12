// SPDX-License-Identifier: GPL-3.0-or-later
// The tables in tests/tables/ that the web tests share with the desktop window's tests:
// one row a line, its fields separated by "|" and trimmed; blank lines and lines
// starting with # are skipped (the desktop's reader is tests/gui/table_file.h).

import { readFileSync } from 'node:fs';
import path from 'node:path';
import process from 'node:process';

export function readTable(fileName, folder = process.env.KORVANE_TEST_TABLES) {
  if (!folder) {
    throw new Error('KORVANE_TEST_TABLES names no folder: run through ctest');
  }
  const rows = readFileSync(path.join(folder, fileName), 'utf8')
    .split('\n')
    .filter((line) => line.trim() !== '' && !line.startsWith('#'))
    .map((line) => line.split('|').map((field) => field.trim()));
  if (rows.length === 0) {
    throw new Error(`${fileName} has no rows`);
  }
  return rows;
}
