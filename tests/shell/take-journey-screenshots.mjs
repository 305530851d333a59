// Writes screenshots of a product page's download control in every state the program reports, inside
// the shell framing the real generated site, for a person to look at; also the Downloads view with a
// verification failure, a confirmation dialog and a finished-download notice.
// Usage: node tests/shell/take-journey-screenshots.mjs [folder] [locales]   (default /tmp/quillmere-journey en,de,zh)
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { startHarness, openShell } from './support/shell-page.mjs';

const folder = path.resolve(process.argv[2] || '/tmp/quillmere-journey');
const locales = (process.argv[3] || 'en,de,zh').split(',');
const sizes = [[1280, 820], [760, 700]];
const PRODUCT = 'github-notepad-plus-plus';

const record = (fields) => ({
  id: 'd-1', productId: PRODUCT, name: 'Notepad++', version: '8.8', platform: 'windows', architecture: 'x64', filename: 'npp.8.8.Installer.x64.exe',
  state: 'queued', bytes: 0, totalBytes: 6200000, error: null, filePath: null, ...fields
});
const install = (version) => ({
  id: 'i-1', productId: PRODUCT, name: 'Notepad++', version, platform: 'windows', packagePath: 'C:\\npp.exe',
  installLocation: 'C:\\Program Files\\Notepad++', uninstallerPath: null, installedAt: '1765000000'
});

// Each state: the downloads and installs the host reports.
const states = [
  ['1-download', [], []],
  ['2-queued', [record()], []],
  ['3-downloading', [record({ state: 'downloading', bytes: 2790000 })], []],
  ['4-verifying', [record({ state: 'verifying', bytes: 6200000 })], []],
  ['5-ready', [record({ state: 'ready', bytes: 6200000, filePath: 'C:\\npp.exe' })], []],
  ['6-failed-network', [record({ state: 'failed', bytes: 1200000, error: 'Could not resolve host: github.com' })], []],
  ['7-failed-verification', [record({ state: 'failed', bytes: 6200000, error: 'SHA-256 verification failed; the partial file was discarded.' })], []],
  ['8-stopped', [record({ state: 'canceled', bytes: 3100000, error: 'Canceled by the user. Partial data is kept for retry.' })], []],
  ['9-installed', [], [install('8.8')]],
  ['10-update', [], [install('8.7')]]
];

async function productFrame(page, locale) {
  const prefix = locale === 'zh' ? '/site/zh' : '/site';
  await page.waitForFunction(() => document.getElementById('catalog-frame').contentDocument?.documentElement?.dataset.siteReady === 'true');
  await page.evaluate((address) => { document.getElementById('catalog-frame').contentWindow.location.href = address; }, `${prefix}/apps/${PRODUCT}/`);
  await page.waitForFunction((wanted) => {
    const doc = document.getElementById('catalog-frame').contentDocument;
    return doc?.location.pathname === wanted && doc.documentElement?.dataset.siteReady === 'true' && doc.__quillmereDownloadInterceptor;
  }, `${prefix}/apps/${PRODUCT}/`);
  await page.evaluate(() => document.getElementById('catalog-frame').contentDocument.querySelector('div.download-control').scrollIntoView({ block: 'center' }));
}

await mkdir(folder, { recursive: true });
const harness = await startHarness({ site: 'generated' });
try {
  for (const [width, height] of sizes) {
    for (const locale of locales) {
      for (const [name, downloads, installs] of states) {
        const shell = await openShell(harness, { viewport: { width, height }, locale, answers: { list_downloads: { value: downloads }, list_installs: { value: installs } } });
        const { page } = shell;
        await productFrame(page, locale);
        await new Promise((resolve) => setTimeout(resolve, 400));
        await page.screenshot({ path: path.join(folder, `${width}x${height}-${locale}-product-${name}.png`) });
        await shell.close();
      }
      // The catalog's cards with an installed product and one whose update is out.
      {
        const installs = [install('8.7'), { ...install('1.11.2'), id: 'i-2', productId: 'github-handbrake', name: 'HandBrake' }];
        const shell = await openShell(harness, { viewport: { width, height }, locale, answers: { list_installs: { value: installs } } });
        await shell.page.waitForFunction(() => document.getElementById('catalog-frame').contentDocument?.querySelector('.install-badge'));
        await shell.page.evaluate(() => document.getElementById('catalog-frame').contentDocument.querySelector('.install-badge').closest('.app-card').scrollIntoView({ block: 'center' }));
        await new Promise((resolve) => setTimeout(resolve, 300));
        await shell.page.screenshot({ path: path.join(folder, `${width}x${height}-${locale}-browse-badges.png`) });
        await shell.page.click('button[data-view="installed"]');
        await shell.page.waitForSelector('#installed-list .install-update');
        await shell.page.screenshot({ path: path.join(folder, `${width}x${height}-${locale}-installed-update.png`) });
        await shell.close();
      }
      // A download that ends while the user browses, then Downloads with the failed digest and a confirmation.
      const shell = await openShell(harness, { viewport: { width, height }, locale, answers: { list_downloads: { value: [record({ state: 'verifying', bytes: 6200000 })] } } });
      const { page } = shell;
      await productFrame(page, locale);
      const failed = [record({ state: 'failed', bytes: 6200000, error: 'SHA-256 verification failed; the partial file was discarded.' }),
        record({ id: 'd-2', productId: 'github-handbrake', name: 'HandBrake', version: '1.11.2', state: 'failed', bytes: 1500000, totalBytes: 30000000, error: 'Recv failure: Connection reset by peer' })];
      await page.evaluate((list) => {
        window.__fakeHost.answers.list_downloads = { value: list };
        window.__fakeHost.emit('downloads:changed', list);
      }, failed);
      await new Promise((resolve) => setTimeout(resolve, 400));
      await page.screenshot({ path: path.join(folder, `${width}x${height}-${locale}-notice-failed.png`) });
      await page.click('button[data-view="downloads"]');
      await page.screenshot({ path: path.join(folder, `${width}x${height}-${locale}-downloads-failed.png`) });
      await page.locator('#download-list .download-row').first().locator('button.danger-button').click();
      await new Promise((resolve) => setTimeout(resolve, 300));
      await page.screenshot({ path: path.join(folder, `${width}x${height}-${locale}-confirm-delete.png`) });
      await shell.close();
    }
  }
  console.log(`screenshots written to ${folder}`);
} finally {
  await harness.close();
}
