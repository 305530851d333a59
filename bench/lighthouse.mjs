#!/usr/bin/env node
// Lighthouse performance of the generated site's home page, directory and a product page,
// under the mobile and the desktop profile, served from loopback, in Debian's Chromium.
// Median of three runs each. Target: at least 95 everywhere.
// On a loaded machine the scores follow the load: each line also prints the load average
// and the last run's main-thread breakdown, which says what the page itself costs.
// npm ci --prefix bench/deps && node bench/lighthouse.mjs [--product SLUG] [--runs N]
//   [--pages home,directory,product,zh-home] [--profiles mobile,desktop]
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { parseArgs } from 'node:util';
import { generateSite } from '../frontend/site/generator/generate-site.mjs';
import { startStaticServer } from '../tests/site/support/static-server.mjs';

const repository = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const { values } = parseArgs({ options: {
  product: { type: 'string', default: 'github-handbrake' },
  runs: { type: 'string', default: '3' },
  pages: { type: 'string', default: 'home,directory,product,zh-home' },
  profiles: { type: 'string', default: 'mobile,desktop' },
} });
const benchRequire = createRequire(path.join(repository, 'bench/deps/package.json'));
let lighthouse;
let chromeLauncher;
let desktopConfig;
try {
  lighthouse = (await import(pathToFileURL(benchRequire.resolve('lighthouse')))).default;
  chromeLauncher = await import(pathToFileURL(benchRequire.resolve('chrome-launcher')));
  desktopConfig = (await import(pathToFileURL(path.join(path.dirname(benchRequire.resolve('lighthouse')), 'config/desktop-config.js')))).default;
} catch {
  console.error('Lighthouse is missing: run npm ci --prefix bench/deps first.');
  process.exit(2);
}

const work = mkdtempSync(path.join(tmpdir(), 'site-lighthouse-'));
const out = path.join(work, 'site');
const result = await generateSite({ catalog: path.join(repository, 'resources/catalog.json'), out, prefix: '/site', edition: 'all' });
if (result.error) throw new Error(result.error);
const server = await startStaticServer({ mounts: { '/site': out } });
const chrome = await chromeLauncher.launch({ chromePath: '/usr/bin/chromium', chromeFlags: ['--headless=new', '--no-sandbox', '--disable-gpu'] });
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

async function score(url, config) {
  const scores = [];
  let worst = null;
  for (let i = 0; i < Number(values.runs); i++) {
    const run = await lighthouse(url, { port: chrome.port, onlyCategories: ['performance'], logLevel: 'error' }, config);
    const { audits } = run.lhr;
    scores.push(Math.round(run.lhr.categories.performance.score * 100));
    const work = audits['mainthread-work-breakdown'].details?.items ?? [];
    worst = {
      fcp: audits['first-contentful-paint'].displayValue, lcp: audits['largest-contentful-paint'].displayValue,
      tbt: audits['total-blocking-time'].displayValue, cls: audits['cumulative-layout-shift'].displayValue,
      work: work.map((item) => `${item.group} ${Math.round(item.duration)}`).join(', '),
    };
  }
  return { score: median(scores), all: scores, ...worst };
}

console.log(`command: node bench/lighthouse.mjs --product ${values.product} --runs ${values.runs} --pages ${values.pages} --profiles ${values.profiles}`);
const pages = { home: ['home', '/site/index.html'], directory: ['directory', '/site/software/'], product: [`product (${values.product})`, `/site/apps/${values.product}/`], 'zh-home': ['Chinese home', '/site/zh/index.html'] };
const profiles = { mobile: undefined, desktop: desktopConfig };
const loadAverage = () => os.loadavg().map((n) => n.toFixed(1)).join(' ');
try {
  for (const [label, route] of values.pages.split(',').map((name) => pages[name])) {
    for (const profile of values.profiles.split(',')) {
      const r = await score(`${server.origin}${route}`, profiles[profile]);
      console.log(`${label.padEnd(28)} ${profile.padEnd(8)} performance ${r.score} (runs ${r.all.join(', ')}); last run FCP ${r.fcp}, LCP ${r.lcp}, TBT ${r.tbt}, CLS ${r.cls}; load average ${loadAverage()} on ${os.cpus().length} cores`);
      console.log(`${''.padEnd(37)} main thread (ms, last run): ${r.work}`);
    }
  }
} finally {
  await chrome.kill();
  await server.close();
  rmSync(work, { recursive: true, force: true });
}
