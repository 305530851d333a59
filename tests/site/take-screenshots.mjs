// Writes screenshots of the real catalog site inside the real shell page (with a scripted
// fake host) at the three reference window sizes, for a person to look at, and prints how
// many applications each home page shows without scrolling and any request that failed.
// Usage: node tests/site/take-screenshots.mjs [folder]   (default /tmp/quillmere-site-shots)
import { mkdir, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { generateSite } from '../../frontend/site/generator/generate-site.mjs';
import { startStaticServer } from './support/static-server.mjs';
import { launchBrowser } from './support/site-fixture.mjs';
import { openShell } from '../shell/support/shell-page.mjs';

const repository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const folder = path.resolve(process.argv[2] || '/tmp/quillmere-site-shots');
const sizes = [[1280, 820], [760, 700], [540, 700]];
const product = 'github-vscodium';

await mkdir(folder, { recursive: true });
const work = await mkdtemp(path.join(tmpdir(), 'site-shots-'));
const out = path.join(work, 'site');
const generated = await generateSite({ catalog: path.join(repository, 'resources/catalog.json'), out, prefix: '/site', edition: 'all' });
if (generated.error) throw new Error(generated.error);
const server = await startStaticServer({ mounts: { '/site': out, '': path.join(repository, 'frontend/shell') } });
const browser = await launchBrowser();
const failed = new Set();

async function frameReady(page, pathname) {
  await page.waitForFunction((p) => {
    const doc = document.getElementById('catalog-frame').contentDocument;
    return doc?.location.pathname.endsWith(p) && doc.documentElement?.dataset.siteReady === 'true';
  }, pathname);
  return page.frame({ url: (u) => u.pathname.startsWith('/site/') });
}

// Cards whose whole box lies inside the frame's first screen.
function visibleCards(frame) {
  return frame.evaluate(() => [...document.querySelectorAll('.app-card')].filter((card) => {
    const box = card.getBoundingClientRect();
    return !card.hidden && box.width > 0 && box.top >= 0 && box.bottom <= window.innerHeight && box.right <= window.innerWidth;
  }).length);
}

try {
  for (const [width, height] of sizes) {
    for (const locale of ['en', 'de', 'zh']) {
      const shell = await openShell({ origin: server.origin, browser }, { viewport: { width, height }, locale });
      const { page } = shell;
      page.on('response', (response) => {
        if (response.status() >= 400) failed.add(`${response.status()} ${new URL(response.url()).pathname}`);
      });
      const prefix = locale === 'zh' ? 'zh/' : '';
      const shot = (name) => page.screenshot({ path: path.join(folder, `${width}x${height}-${locale}-${name}.png`) });
      let frame = await frameReady(page, `/site/${prefix}index.html`);
      await shot('home');
      const count = await visibleCards(frame);
      const next = (route) => frame.evaluate((r) => { window.location.href = r; }, `/site/${prefix}${route}`);
      await next('software/');
      frame = await frameReady(page, `/site/${prefix}software/`);
      await shot('directory');
      // A search that finds nothing, with its suggestions.
      await frame.fill('input[data-filter="search"]', '7zip');
      await frame.waitForSelector('[data-grid-suggest]:not([hidden])');
      await frame.evaluate(() => document.querySelector('[data-grid-empty]').scrollIntoView({ block: 'center' }));
      await shot('search-empty');
      await next(`apps/${product}/`);
      frame = await frameReady(page, `/site/${prefix}apps/${product}/`);
      await shot('product');
      if (locale === 'en') {
        await frame.evaluate(() => window.scrollTo(0, (document.querySelector('.package-list')?.getBoundingClientRect().top ?? 600) + window.scrollY - 120));
        await shot('product-details');
      }
      console.log(`${width}x${height} ${locale}: ${count} applications visible on the home page without scrolling`);
      await shell.close();
    }
  }
  for (const [width] of sizes.slice(1)) {
    const context = await browser.newContext({ viewport: { width, height: 700 } });
    const page = await context.newPage();
    await page.goto(`${server.origin}/site/open-source-notices.html`);
    const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    await page.screenshot({ path: path.join(folder, `${width}x700-en-notices.png`) });
    console.log(`notices at ${width} px: ${overflow > 0 ? `scrolls sideways by ${overflow} px` : 'no sideways scroll'}`);
    await context.close();
  }
  console.log(failed.size ? `failed requests:\n  ${[...failed].join('\n  ')}` : 'no failed requests');
  console.log(`screenshots written to ${folder}`);
} finally {
  await browser.close();
  await server.close();
  await rm(work, { recursive: true, force: true });
}
