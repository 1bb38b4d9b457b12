// SPDX-License-Identifier: GPL-3.0-or-later
// node bench/web.mjs SITE_DIR NODE_MODULES [LOADS] [KEYSTROKES]
//
// The web edition's figures, in headless Chromium (Debian's, driven by playwright-core
// from NODE_MODULES), with the page served by web/serve.mjs from SITE_DIR, side by side
// with the same figures of a plain page (bench/plain_page/: the sheet's boxes alone,
// one edit echoed into the 11 below it), taken in turns in the same run, and the ratio
// of the two medians:
//
//   size         each file of the page as built, gzipped (-9) and as the precompressed
//                Brotli file the build writes, what a first visit moves over the wire
//   load         navigation start to the "korvane-interactive" mark, over LOADS fresh
//                loads (each in a new browser context: no cache, no service worker, the
//                engine compiled anew), and over as many reloads of a page under the
//                control of its service worker (the plain page: from the browser's cache)
//   keystroke    a key typed into the 1 iron's club length until the club lengths below
//                it, which the key refills, are on the screen: from the key's arrival
//                (its keydown event's time stamp) to just after the frame that shows the
//                change was painted (a message posted from that frame's animation
//                callback is handled after the paint), over KEYSTROKES keys after a
//                warm-up; and of that, the time until the page's code and the engine
//                were done with the key (the input event handled), the rest being
//                the wait for the next frame and its painting
//
// `make bench-web` builds the page and runs this. Never a test: times on a shared
// machine are figures to read, not to assert.

import { readFile, stat } from 'node:fs/promises';
import path from 'node:path';
import process from 'node:process';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

import { hangLimit, launchChromium } from '../tests/web/chromium.mjs';
import { waitUntilInteractive } from '../tests/web/site.mjs';
import { serve } from '../web/serve.mjs';

const pageFiles = ['index.html', 'DejaVuSans.woff2'];
const plainPageDir = path.join(path.dirname(fileURLToPath(import.meta.url)), 'plain_page');
const warmUpKeystrokes = 20;

function usage() {
  console.error('usage: node bench/web.mjs SITE_DIR NODE_MODULES [LOADS] [KEYSTROKES]');
  process.exit(2);
}

function count(text, fallback) {
  if (text === undefined) {
    return fallback;
  }
  if (!/^[1-9]\d*$/.test(text)) {
    usage();
  }
  return Number(text);
}

function summary(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const at = (share) => sorted[Math.min(sorted.length - 1, Math.floor(share * sorted.length))];
  const median =
    sorted.length % 2 === 1
      ? sorted[(sorted.length - 1) / 2]
      : (sorted[sorted.length / 2 - 1] + sorted[sorted.length / 2]) / 2;
  return { median, p90: at(0.9), min: sorted[0], max: sorted.at(-1) };
}

// A browser context as a user's browser is: the driver emulates no colour scheme, motion
// or forced colours. An emulated one is taken off the old page when a reload replaces
// it, which restyles that whole page before the new one may start: a cost of the
// driver, not of the page (3.8 ms for the web edition's window, 1 ms for the plain
// page's boxes), that no user's browser has.
const asUsersBrowser = { colorScheme: null, reducedMotion: null, forcedColors: null };

function newContext(browser) {
  return browser.newContext(asUsersBrowser);
}

const interactiveAt = () =>
  performance.getEntriesByName('korvane-interactive', 'mark')[0]?.startTime;

async function sizes(siteDir) {
  const rows = [];
  for (const file of pageFiles) {
    const contents = await readFile(path.join(siteDir, file));
    const brotli = await stat(path.join(siteDir, `${file}.br`)).then((info) => info.size, () => '-');
    rows.push({ file, bytes: contents.length, gzipped: gzipSync(contents, { level: 9 }).length, brotli });
  }
  return rows;
}

async function freshLoad(browser, url) {
  const context = await newContext(browser);
  const page = await context.newPage();
  await page.goto(url);
  await waitUntilInteractive(page);
  const time = await page.evaluate(interactiveAt);
  await context.close();
  return time;
}

// The pages' fresh loads in turns, so that both see the machine as it is at the moment.
async function freshLoads(browser, urls, loads) {
  const times = urls.map(() => []);
  for (let load = 0; load < loads; ++load) {
    for (const [at, url] of urls.entries()) {
      times[at].push(await freshLoad(browser, url));
    }
  }
  return times;
}

// A page loaded once, then reloaded in turns with the others: the web edition under
// the control of its service worker, the plain page from the browser's cache.
async function reloads(browser, urls, loads) {
  const pages = [];
  for (const url of urls) {
    const context = await newContext(browser);
    const page = await context.newPage();
    await page.goto(url);
    await waitUntilInteractive(page);
    if (await page.evaluate(() => 'serviceWorker' in navigator && document.querySelector('link[rel=manifest]') !== null)) {
      await page.waitForFunction(() => navigator.serviceWorker?.controller != null, null, {
        timeout: hangLimit,
      });
    }
    pages.push({ context, page });
  }
  const times = urls.map(() => []);
  for (let load = 0; load < loads; ++load) {
    for (const [at, { page }] of pages.entries()) {
      await page.reload();
      await waitUntilInteractive(page);
      times[at].push(await page.evaluate(interactiveAt));
    }
  }
  for (const { context } of pages) {
    await context.close();
  }
  return times;
}

// Texts that each change the 1 iron's length, and so the lengths below it, at every key.
const typedLengths = ['41', '39', '42', '38', '43', '37'];

async function keystrokes(browser, url, measured) {
  const context = await newContext(browser);
  const page = await context.newPage();
  await page.goto(url);
  await waitUntilInteractive(page);
  await page.evaluate(() => {
    const typed = document.getElementById('Text1(0)');
    const refilled = document.getElementById('Text1(1)');
    window.keystrokeTimes = [];
    window.handledTimes = [];
    let arrived = 0;
    // After the box's own listeners: the page's code and the engine are done.
    window.addEventListener('input', () => window.handledTimes.push(performance.now() - arrived));
    typed.addEventListener(
      'keydown',
      (event) => {
        // A character typed, not Control+A.
        if (event.key.length !== 1 || event.ctrlKey || event.altKey || event.metaKey) {
          return;
        }
        arrived = event.timeStamp;
        const before = refilled.value;
        const painted = () => window.keystrokeTimes.push(performance.now() - arrived);
        const watch = () => {
          if (refilled.value === before) {
            requestAnimationFrame(watch);
            return;
          }
          const channel = new MessageChannel();
          channel.port1.onmessage = painted;
          channel.port2.postMessage(null);
        };
        requestAnimationFrame(watch);
      },
      { capture: true },
    );
  });
  await page.locator('[id="Text1(0)"]').click();
  let keys = 0;
  for (let text = 0; keys < warmUpKeystrokes + measured; ++text) {
    await page.keyboard.press('Control+A');
    for (const key of typedLengths[text % typedLengths.length]) {
      await page.keyboard.press(key);
      ++keys;
      await page.waitForFunction((n) => window.keystrokeTimes.length >= n, keys, {
        timeout: hangLimit,
      });
    }
  }
  const { painted, handled } = await page.evaluate(() => ({
    painted: window.keystrokeTimes,
    handled: window.handledTimes,
  }));
  await context.close();
  const kept = (times) => times.slice(warmUpKeystrokes, warmUpKeystrokes + measured);
  return { painted: kept(painted), handled: kept(handled) };
}

const [siteDir, nodeModules, loadsText, keystrokesText] = process.argv.slice(2);
if (siteDir === undefined || nodeModules === undefined || process.argv.length > 6) {
  usage();
}
// A load's time moves by a third from one to the next on a shared machine: the median
// of 41 moves the ratio by a few hundredths between runs, that of 15 by up to two tenths.
const loads = count(loadsText, 41);
const measuredKeystrokes = count(keystrokesText, 200);

const site = await serve({ root: siteDir });
const plain = await serve({ root: plainPageDir });
const browser = await launchChromium(nodeModules);
try {
  const version = browser.profileContext.browser()?.version() ?? 'unknown';
  console.log(`KORVANE web edition in headless Chromium ${version}, served from ${siteDir}`);
  console.log('');
  const sizeLine = (name, ...figures) =>
    `  ${name.padEnd(22)} ${figures.map((figure) => String(figure).padStart(10)).join(' ')}`;
  console.log(sizeLine('file', 'bytes', 'gzip -9', 'brotli'));
  const files = await sizes(siteDir);
  for (const { file, bytes, gzipped, brotli } of files) {
    console.log(sizeLine(file, bytes, gzipped, brotli));
  }
  const sum = (key) => files.reduce((total, row) => total + (Number(row[key]) || 0), 0);
  console.log(sizeLine('all of them', sum('bytes'), sum('gzipped'), sum('brotli')));
  console.log('');

  const urls = [site.url, plain.url];
  const [fresh, plainFresh] = await freshLoads(browser, urls, loads);
  const [reloaded, plainReloaded] = await reloads(browser, urls, loads);
  const typed = await keystrokes(browser, site.url, measuredKeystrokes);
  const plainTyped = await keystrokes(browser, plain.url, measuredKeystrokes);
  const rows = [
    [`fresh load to interactive (${loads})`, fresh, plainFresh],
    [`reload (${loads})`, reloaded, plainReloaded],
    [`keystroke to painted cells (${measuredKeystrokes})`, typed.painted, plainTyped.painted],
    ['  of which the page\'s code', typed.handled, plainTyped.handled],
  ];
  const figureLine = (name, figures) =>
    `  ${name.padEnd(36)} ${figures.map((figure) => figure.padStart(8)).join(' ')}`;
  console.log(figureLine('milliseconds', ['median', 'p90', 'min', 'max', 'plain', 'ratio']));
  for (const [name, times, plainTimes] of rows) {
    const { median, p90, min, max } = summary(times);
    const plainMedian = summary(plainTimes).median;
    console.log(figureLine(name, [
      ...[median, p90, min, max, plainMedian].map((time) => time.toFixed(1)),
      `${(median / plainMedian).toFixed(2)}x`,
    ]));
  }
  console.log('');
  console.log('  plain: the median of the plain page (bench/plain_page/), ratio: the web edition\'s median to it');
} finally {
  await browser.close();
  await site.close();
  await plain.close();
}
