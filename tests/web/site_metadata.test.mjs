// SPDX-License-Identifier: GPL-3.0-or-later
// What a search engine and an installing browser read: the page's description, and a
// manifest with an id, a description and a maskable icon, each file it names there.

import assert from 'node:assert/strict';
import { test } from 'node:test';

import { servedSiteAndBrowser } from './site.mjs';

const fixture = servedSiteAndBrowser();

test('the page and its manifest describe it, the manifest names its icons', async () => {
  const page = await (await fetch(fixture.site.url)).text();
  const description = page.match(/<meta name="description" content="([^"]+)">/)?.[1];
  assert.ok(description, 'the page has no description');
  const manifest = await (await fetch(new URL('manifest.webmanifest', fixture.site.url))).json();
  assert.equal(manifest.id, './');
  assert.equal(manifest.description, description);
  const maskable = manifest.icons.filter(({ purpose }) => purpose?.split(' ').includes('maskable'));
  assert.equal(maskable.length, 1);
  for (const icon of manifest.icons) {
    const response = await fetch(new URL(icon.src, fixture.site.url));
    assert.equal(response.status, 200, icon.src);
    assert.equal(response.headers.get('content-type'), icon.type);
    const png = Buffer.from(await response.arrayBuffer());
    const [width, height] = [png.readUInt32BE(16), png.readUInt32BE(20)];
    assert.equal(`${width}x${height}`, icon.sizes, icon.src);
  }
});
