// Writes screenshots of every view at the three reference window sizes, for a person to look at.
// The Browse view frames the real catalog site, generated from the shipped catalog.
// Usage: node tests/shell/take-screenshots.mjs [folder] [locales] [schemes] [product]
//   (default /tmp/quillmere-shots en,de,zh light github-keepassxc; schemes: light,dark,forced)
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { startHarness, openShell } from './support/shell-page.mjs';
import { sampleDownloads, sampleInstalls } from './support/sample-data.mjs';

const folder = path.resolve(process.argv[2] || '/tmp/quillmere-shots');
const locales = (process.argv[3] || 'en,de,zh').split(',');
const schemes = (process.argv[4] || 'light').split(',');
const product = process.argv[5] || 'github-keepassxc';
const sizes = [[1280, 820], [760, 700], [540, 700]];
const MEDIA = { light: { colorScheme: 'light', forcedColors: 'none' }, dark: { colorScheme: 'dark', forcedColors: 'none' }, forced: { colorScheme: 'light', forcedColors: 'active' } };

async function openProductPage(page) {
  await page.evaluate((slug) => {
    const frame = document.getElementById('catalog-frame');
    frame.contentWindow.location.href = new URL(`apps/${slug}/`, frame.contentWindow.location.href).href;
  }, product);
  await page.waitForFunction((slug) => {
    const doc = document.getElementById('catalog-frame').contentDocument;
    return doc?.location.pathname.endsWith(`/apps/${slug}/`) && doc.documentElement?.dataset.siteReady === "true";
  }, product);
}

// Two more updates a second apart, so that the running downloads show their speed.
async function letDownloadsRun(page) {
  for (let step = 1; step <= 3; step += 1) {
    await page.clock.runFor(1000);
    await page.evaluate((seconds) => {
      const list = window.__fakeHost.answers.list_downloads.value.map((item) => (item.state === 'downloading'
        ? { ...item, bytes: item.bytes + 2400000 + seconds * 100000 } : item));
      window.__fakeHost.answers.list_downloads = { value: list };
      window.__fakeHost.emit('downloads:changed', list);
    }, step);
  }
}

await mkdir(folder, { recursive: true });
const harness = await startHarness({ site: 'generated' });
try {
  for (const [width, height] of sizes) {
    for (const locale of locales) for (const scheme of schemes) {
      const shell = await openShell(harness, {
        viewport: { width, height },
        locale,
        clock: true,
        answers: { list_downloads: { value: sampleDownloads }, list_installs: { value: sampleInstalls } }
      });
      const { page } = shell;
      await page.emulateMedia(MEDIA[scheme]);
      page.on('dialog', (dialog) => dialog.accept());
      await page.waitForSelector('#installed-list .download-row', { state: 'attached' });
      const shot = (name) => page.screenshot({ path: path.join(folder, `${width}x${height}-${locale}-${scheme}-${name}.png`) });
      await page.clock.runFor(100);
      await page.waitForFunction(() => document.getElementById('catalog-frame').contentDocument?.documentElement?.dataset.siteReady === 'true');
      await shot('browse');
      await openProductPage(page);
      await page.clock.runFor(100);
      await shot('product');
      await page.click('button[data-view="downloads"]');
      await letDownloadsRun(page);
      await shot('downloads');
      await page.click('details.download-error summary');
      await page.evaluate(() => window.__fakeHost.emit('downloads:intercept-error', 'The package source is not trusted.'));
      await page.clock.runFor(300);
      // The toast's fade is a CSS transition, which runs on real time.
      await new Promise((resolve) => setTimeout(resolve, 300));
      await shot('downloads-details');
      await page.click('button[data-view="installed"]');
      await shot('installed');
      await page.click('button[data-view="settings"]');
      await shot('settings');
      await page.click('button[data-view="downloads"]');
      await page.locator('#download-list .download-row', { hasText: 'Squeeze Archiver' }).locator('button.text-button').first().click();
      await page.evaluate(() => window.__fakeHost.answers.record_install = { reject: 'The installation location was not found. Enter an existing app folder or executable.' });
      await page.click('#install-dialog-save');
      await page.waitForFunction(() => document.getElementById('install-dialog-error').textContent);
      await shot('install-dialog');
      await shell.close();
    }
  }
  console.log(`screenshots written to ${folder}`);
} finally {
  await harness.close();
}
