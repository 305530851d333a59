// Generates a site into a temporary folder, serves it on loopback and opens Chromium.
import { mkdtempSync, rmSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { generateSite } from '../../../frontend/site/generator/generate-site.mjs';
import { startStaticServer } from './static-server.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const FIXTURES = path.join(here, '../fixtures');
export const AXE_PATH = path.join(here, '../../../node_modules/axe-core/axe.min.js');

export function fixtureCatalog() {
  return JSON.parse(readFileSync(path.join(FIXTURES, 'catalog.json'), 'utf8'));
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run'],
  });
}

// `pages` are extra HTML documents served at exact paths (a stand-in shell page, say).
export async function startSite({ catalog = fixtureCatalog(), pages = {}, edition = 'all' } = {}) {
  const dir = mkdtempSync(path.join(tmpdir(), 'quillmere-site-'));
  const catalogFile = path.join(dir, 'catalog.json');
  writeFileSync(catalogFile, JSON.stringify(catalog));
  const out = path.join(dir, 'site');
  const result = await generateSite({ catalog: catalogFile, out, prefix: '/site', edition });
  if (result.error) throw new Error(result.error);
  const server = await startStaticServer({ mounts: { '/site': out }, pages });
  return {
    origin: server.origin,
    out,
    async close() {
      await server.close();
      rmSync(dir, { recursive: true, force: true });
    },
  };
}

// Loads a page (in the page itself or a frame) and waits until the site script has run.
export async function waitForSite(target) {
  await target.waitForFunction(() => document.documentElement.dataset.siteReady === 'true');
}

export async function seriousAxeViolations(page) {
  await page.addScriptTag({ path: AXE_PATH });
  const result = await page.evaluate(async () => window.axe.run(document, { resultTypes: ['violations'] }));
  return result.violations
    .filter((v) => v.impact === 'serious' || v.impact === 'critical')
    .map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}
