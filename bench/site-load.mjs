#!/usr/bin/env node
// Home and product page load in Chromium from loopback: navigation start to the load
// event, median of 10, cold (fresh context each) and warm (one page, cache off). Target: ≤ 300 ms.
// node bench/site-load.mjs [--catalog resources/catalog.json] [--product SLUG]
import { mkdtempSync, rmSync } from 'node:fs';
import os, { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { generateSite } from '../frontend/site/generator/generate-site.mjs';
import { startStaticServer } from '../tests/site/support/static-server.mjs';
import { launchBrowser } from '../tests/site/support/site-fixture.mjs';

const repository = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const { values } = parseArgs({ options: { catalog: { type: 'string', default: path.join(repository, 'resources/catalog.json') }, product: { type: 'string' } } });

const work = mkdtempSync(path.join(tmpdir(), 'site-load-'));
const out = path.join(work, 'site');
const result = await generateSite({ catalog: values.catalog, out, prefix: '/site', edition: 'all' });
if (result.error) throw new Error(result.error);
const { default: listings } = await import(path.join(out, 'data/catalog.json'), { with: { type: 'json' } });
const product = values.product ?? listings[0].slug;
// A one-line page on the same server: what any page costs on this machine right now.
const server = await startStaticServer({ mounts: { '/site': out }, pages: { '/baseline.html': '<!doctype html><title>baseline</title><p>baseline' } });
const browser = await launchBrowser();
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

// Cold: a fresh browser context (new renderer, empty cache) for each of the 10 loads.
async function measureCold(route) {
  const times = [];
  for (let i = 0; i < 10; i++) {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(`${server.origin}${route}`, { waitUntil: 'load' });
    times.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
    await context.close();
  }
  return median(times);
}

// Warm: one long-lived page, as in the program's web view, with the HTTP cache off.
async function measureWarm(route) {
  const context = await browser.newContext();
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
  await page.goto(`${server.origin}/baseline.html`);
  const times = [];
  for (let i = 0; i < 10; i++) {
    await page.goto(`${server.origin}${route}`, { waitUntil: 'load' });
    times.push(await page.evaluate(() => performance.getEntriesByType('navigation')[0].loadEventEnd));
    await page.goto('about:blank');
  }
  await context.close();
  return median(times);
}

async function measure(route) {
  return `${(await measureCold(route)).toFixed(0)} ms cold, ${(await measureWarm(route)).toFixed(0)} ms warm`;
}

console.log(`command: node bench/site-load.mjs${values.product ? ` --product ${values.product}` : ''}`);
for (const [label, route] of [['home page', '/site/index.html'], [`product page (${product})`, `/site/apps/${product}/`]]) {
  console.log(`${label}: ${await measure(route)} to the load event (medians of 10, target ≤ 300 ms)`);
}
console.log(`baseline, a one-line page: ${await measure('/baseline.html')}; load average ${os.loadavg().map((n) => n.toFixed(1)).join(' ')} on ${os.cpus().length} cores`);
await browser.close();
await server.close();
rmSync(work, { recursive: true, force: true });
