// Writes screenshots of every view at the three reference window sizes, for a person to look at.
// Usage: node tests/shell/take-screenshots.mjs [folder]   (default /tmp/quillmere-shots)
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { startHarness, openShell } from './support/shell-page.mjs';
import { sampleDownloads, sampleInstalls } from './support/sample-data.mjs';

const folder = path.resolve(process.argv[2] || '/tmp/quillmere-shots');
const sizes = [[1280, 820], [760, 700], [540, 700]];

await mkdir(folder, { recursive: true });
const harness = await startHarness();
try {
  for (const [width, height] of sizes) {
    for (const locale of width === 1280 ? ['en', 'de', 'zh'] : ['en', 'de']) {
      const shell = await openShell(harness, {
        viewport: { width, height },
        locale,
        clock: true,
        answers: { list_downloads: { value: sampleDownloads }, list_installs: { value: sampleInstalls } }
      });
      const { page } = shell;
      page.on('dialog', (dialog) => dialog.accept());
      await page.waitForSelector('#installed-list .download-row', { state: 'attached' });
      const shot = (name) => page.screenshot({ path: path.join(folder, `${width}x${height}-${locale}-${name}.png`) });
      if (locale === 'en') {
        await page.clock.runFor(100);
        await shot('browse');
      }
      await page.click('button[data-view="downloads"]');
      await page.click('details.download-error summary');
      await page.evaluate(() => window.__fakeHost.emit('downloads:intercept-error', 'The package source is not trusted.'));
      await page.clock.runFor(300);
      // The toast's fade is a CSS transition, which runs on real time.
      await new Promise((resolve) => setTimeout(resolve, 300));
      await shot('downloads');
      await page.click('button[data-view="installed"]');
      await shot('installed');
      await page.click('button[data-view="settings"]');
      await shot('settings');
      if (locale === 'en') {
        await page.click('button[data-view="downloads"]');
        await page.locator('#download-list button', { hasText: 'Record install' }).click();
        await page.evaluate(() => window.__fakeHost.answers.record_install = { reject: 'The installation location was not found. Enter an existing app folder or executable.' });
        await page.click('#install-dialog-save');
        await page.waitForFunction(() => document.getElementById('install-dialog-error').textContent);
        await shot('install-dialog');
      }
      await shell.close();
    }
  }
  console.log(`screenshots written to ${folder}`);
} finally {
  await harness.close();
}
