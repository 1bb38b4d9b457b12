// SPDX-License-Identifier: GPL-3.0-or-later
// The built page (KORVANE_WEB_SITE_DIR) served by web/serve.mjs, and one fresh load of it
// in a browser context, with what the load said on its console and which addresses it
// asked for.

import assert from 'node:assert/strict';
import process from 'node:process';
import { after, before } from 'node:test';

import { serve } from '../../web/serve.mjs';
import { hangLimit, launchChromium } from './chromium.mjs';

export async function serveSite(root = process.env.KORVANE_WEB_SITE_DIR) {
  if (!root) {
    throw new Error('KORVANE_WEB_SITE_DIR names no built page: run through ctest');
  }
  return serve({ root });
}

// The built page served, and a browser started, once for the tests of one file, both
// ended after them: fixture.site and fixture.browser.
export function servedSiteAndBrowser() {
  const fixture = {};
  before(async () => {
    fixture.site = await serveSite();
    fixture.browser = await launchChromium();
  });
  after(async () => {
    await fixture.browser?.close();
    await fixture.site?.close();
  });
  return fixture;
}

export const readyCondition = () => document.documentElement.dataset.ready === 'true';

export async function waitUntilInteractive(page) {
  await page.waitForFunction(readyCondition, null, { timeout: hangLimit });
}

// Console errors and uncaught exceptions of page, into log.errors.
export function recordErrors(page, log) {
  page.setDefaultTimeout(hangLimit);
  page.on('console', (message) => {
    if (message.type() === 'error') {
      log.errors.push(`console: ${message.text()}`);
    }
  });
  page.on('pageerror', (error) => log.errors.push(`exception: ${error.message}`));
}

// Opens url in a new page of context, waits until the sheet is interactive. The returned
// log gathers, from this moment on, console errors, uncaught exceptions, failed requests
// and every address asked for (also by the page's workers and its service worker).
export async function openSheet(context, url) {
  const log = { errors: [], requests: [], serviceWorkerFailures: [] };
  const page = await context.newPage();
  recordErrors(page, log);
  context.on('request', (request) => log.requests.push(request.url()));
  // A service worker that asks the network first and falls back on its cache fails its
  // own requests whenever the server is away: told apart from the page's.
  context.on('requestfailed', (request) => {
    const failure = `request failed: ${request.url()} (${request.failure()?.errorText})`;
    (request.serviceWorker() === null ? log.errors : log.serviceWorkerFailures).push(failure);
  });
  await page.goto(url);
  await waitUntilInteractive(page);
  return { page, log };
}

// The browser's printing replaced, in every page of context, by a count in
// window.printCalls: PRINT is seen to reach it, and no print dialog opens.
export async function countPrintCalls(context) {
  await context.addInitScript(() => {
    window.printCalls = 0;
    window.print = () => {
      window.printCalls += 1;
    };
  });
}

// body(page) on the sheet opened in a fresh context of fixture.browser (options: the
// context's, a viewport say), printing counted; the load must say no error. The
// context ends after, whatever body does.
export async function withSheet(fixture, body, options = {}) {
  const context = await fixture.browser.newContext(options);
  try {
    await countPrintCalls(context);
    const { page, log } = await openSheet(context, fixture.site.url);
    await body(page);
    assert.deepEqual(log.errors, []);
  } finally {
    await context.close();
  }
}

export function box(page, id) {
  return page.locator(`[id="${id}"]`);
}
