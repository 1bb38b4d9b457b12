// SPDX-License-Identifier: GPL-3.0-or-later
// Headless Chromium for the web tests and the benchmark: Debian's /usr/bin/chromium,
// driven by playwright-core from the folder npm installed it into (never a browser of
// its own). The machine has no network beyond itself, so every background connection
// Chromium would make on its own (updates, sync, field trials, QUIC probes) is switched
// off: each would fail, and some would hold up the start.

import { mkdtemp, rm } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import process from 'node:process';

export const chromiumPath = '/usr/bin/chromium';

export const chromiumArguments = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// Long enough for a loaded machine to start a browser or instantiate the engine; it only
// catches a hang.
export const hangLimit = 120_000;

// The folder holding node_modules/playwright-core: given, or KORVANE_WEB_NODE_MODULES.
export function loadPlaywright(nodeModules = process.env.KORVANE_WEB_NODE_MODULES) {
  if (!nodeModules) {
    throw new Error('KORVANE_WEB_NODE_MODULES names no folder: run through ctest, or set it to ' +
                    'the node_modules folder where npm ci installed playwright-core');
  }
  return createRequire(path.join(path.resolve(nodeModules), 'noop.js'))('playwright-core');
}

// A browser on a fresh, empty profile folder of its own, removed again by close().
// Each test takes a new context per case (a context starts with no cache, no storage
// and no service worker).
export async function launchChromium(nodeModules) {
  const { chromium } = loadPlaywright(nodeModules);
  const profile = await mkdtemp(path.join(tmpdir(), 'korvane-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath,
    headless: true,
    args: chromiumArguments,
    timeout: hangLimit,
  });
  const browser = context.browser();
  return {
    newContext: (options = {}) =>
      browser.newContext({ viewport: { width: 800, height: 600 }, ...options }),
    profileContext: context,
    close: async () => {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}
