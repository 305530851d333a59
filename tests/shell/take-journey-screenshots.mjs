// Writes screenshots of a product page's download control in every state the program reports, inside
// the shell framing the real generated site, for a person to look at; also the Downloads view with a
// verification failure, a missing package and a cut-off download, a confirmation dialog, a
// finished-download notice, the Installed view through an uninstall and an update, and where the
// keyboard is after the skip link and F6. Each in the light and the dark scheme.
// Usage: node tests/shell/take-journey-screenshots.mjs [folder] [locales] [schemes]
//   (default /tmp/quillmere-journey en,de,zh light,dark); files are named size-scheme-locale-screen.png
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { startHarness, openShell } from './support/shell-page.mjs';

const folder = path.resolve(process.argv[2] || '/tmp/quillmere-journey');
const locales = (process.argv[3] || 'en,de,zh').split(',');
const schemes = (process.argv[4] || 'light,dark').split(',');
const sizes = [[1280, 820], [760, 700]];
const PRODUCT = 'github-notepad-plus-plus';

const record = (fields) => ({
  id: 'd-1', productId: PRODUCT, name: 'Notepad++', version: '8.8', platform: 'windows', architecture: 'x64', filename: 'npp.8.8.Installer.x64.exe',
  state: 'queued', bytes: 0, totalBytes: 6200000, error: null, filePath: null, ...fields
});
const install = (version, fields = {}) => ({
  id: 'i-1', productId: PRODUCT, name: 'Notepad++', version, platform: 'windows', packagePath: 'C:\\npp.exe',
  installLocation: 'C:\\Program Files\\Notepad++', uninstallerPath: null, installedAt: '1765000000', ...fields
});
const MISSING = 'The downloaded file is missing. Download it again.';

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
  ['10-update', [], [install('8.7')]],
  ['11-missing', [record({ state: 'failed', bytes: 0, error: MISSING })], []],
  ['12-interrupted', [record({ state: 'canceled', bytes: 1048576, error: 'Quillmere closed before the download finished.' })], []]
];
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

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
    for (const scheme of schemes) {
      for (const locale of locales) {
        const shot = (page, name) => page.screenshot({ path: path.join(folder, `${width}x${height}-${scheme}-${locale}-${name}.png`) });
        const open = async (answers) => {
          const shell = await openShell(harness, { viewport: { width, height }, locale, answers });
          await shell.page.emulateMedia({ colorScheme: scheme });
          return shell;
        };
        for (const [name, downloads, installs] of states) {
          const shell = await open({ list_downloads: { value: downloads }, list_installs: { value: installs } });
          await productFrame(shell.page, locale);
          await pause(400);
          await shot(shell.page, `product-${name}`);
          await shell.close();
        }
        // The product page's button, reached by the keyboard, while the program downloads.
        {
          const shell = await open({ list_downloads: { value: [record({ state: 'downloading', bytes: 2790000 })] } });
          await productFrame(shell.page, locale);
          await shell.page.keyboard.press('Shift');
          await shell.page.evaluate(() => document.getElementById('catalog-frame').contentDocument.querySelector('div.download-control button.primary-button').focus());
          await pause(300);
          await shot(shell.page, 'product-focus-downloading');
          await shell.close();
        }
        // From the window's start: Tab to the skip link, Enter into the catalog's search, F6 to the sidebar.
        {
          const shell = await open({});
          const { page } = shell;
          await page.waitForFunction(() => document.getElementById('catalog-frame').contentDocument?.querySelector('input[data-filter="search"]'));
          await page.keyboard.press('Tab');
          await pause(200);
          await shot(page, 'focus-skip-link');
          await page.keyboard.press('Enter');
          await pause(300);
          await shot(page, 'focus-search');
          await page.keyboard.press('F6');
          await pause(200);
          await shot(page, 'focus-f6-sidebar');
          await shell.close();
        }
        // The catalog's cards with an installed product and one whose update is out.
        {
          const installs = [install('8.7'), { ...install('1.11.2'), id: 'i-2', productId: 'github-handbrake', name: 'HandBrake' }];
          const shell = await open({ list_installs: { value: installs } });
          await shell.page.waitForFunction(() => document.getElementById('catalog-frame').contentDocument?.querySelector('.install-badge'));
          await shell.page.evaluate(() => document.getElementById('catalog-frame').contentDocument.querySelector('.install-badge').closest('.app-card').scrollIntoView({ block: 'center' }));
          await pause(300);
          await shot(shell.page, 'browse-badges');
          await shell.page.click('button[data-view="installed"]');
          await shell.page.waitForSelector('#installed-list .install-update');
          await shot(shell.page, 'installed-update');
          await shell.close();
        }
        // An Installed row following its update's download, then offering Install update.
        for (const [name, fields] of [['downloading', { state: 'downloading', bytes: 2790000 }], ['ready', { state: 'ready', bytes: 6200000, filePath: 'C:\\npp.exe' }]]) {
          const shell = await open({ list_installs: { value: [install('8.7')] }, list_downloads: { value: [record(fields)] } });
          await shell.page.click('button[data-view="installed"]');
          await shell.page.waitForSelector('#installed-list .install-update.download-state');
          await pause(200);
          await shot(shell.page, `installed-update-${name}`);
          await shell.close();
        }
        // An app with an uninstaller: its actions, Mark as uninstalled with its Undo, and Run
        // uninstaller where the system does not say when it has finished.
        {
          const shell = await open({
            list_installs: { value: [install('8.8', { uninstallerPath: 'C:\\Program Files\\Notepad++\\uninstall.exe' })] },
            open_uninstaller: { value: { finished: false, uninstalled: false } }
          });
          const { page } = shell;
          await page.click('button[data-view="installed"]');
          await page.waitForSelector('#installed-list [data-action="markUninstalled"]');
          await shot(page, 'installed-uninstall');
          await page.click('#installed-list [data-action="markUninstalled"]');
          await page.waitForSelector('#installed-list [data-action="undo"]');
          await shot(page, 'installed-marked-undo');
          await page.click('#installed-list [data-action="undo"]');
          await page.click('#installed-list [data-action="openUninstaller"]');
          await page.waitForFunction(() => document.querySelector('#installed-list .install-note:not(.error)')?.textContent.includes('Mark') || document.documentElement.lang !== 'en');
          await pause(300);
          await shot(page, 'installed-uninstaller-started');
          await shell.close();
        }
        // Downloads with a package deleted outside the program and a download the closing window cut off.
        {
          const downloads = [record({ state: 'failed', bytes: 0, error: MISSING }),
            record({ id: 'd-2', productId: 'github-handbrake', name: 'HandBrake', version: '1.11.2', state: 'canceled', bytes: 10485760, totalBytes: 30000000, error: 'Quillmere closed before the download finished.' })];
          const shell = await open({ list_downloads: { value: downloads } });
          await shell.page.click('button[data-view="downloads"]');
          await shell.page.waitForSelector('#download-list .download-row');
          await pause(200);
          await shot(shell.page, 'downloads-missing-stopped');
          await shell.close();
        }
        // A download that ends while the user browses, then Downloads with the failed digest and a confirmation.
        const shell = await open({ list_downloads: { value: [record({ state: 'verifying', bytes: 6200000 })] } });
        const { page } = shell;
        await productFrame(page, locale);
        const failed = [record({ state: 'failed', bytes: 6200000, error: 'SHA-256 verification failed; the partial file was discarded.' }),
          record({ id: 'd-2', productId: 'github-handbrake', name: 'HandBrake', version: '1.11.2', state: 'failed', bytes: 1500000, totalBytes: 30000000, error: 'Recv failure: Connection reset by peer' })];
        await page.evaluate((list) => {
          window.__fakeHost.answers.list_downloads = { value: list };
          window.__fakeHost.emit('downloads:changed', list);
        }, failed);
        await pause(400);
        await shot(page, 'notice-failed');
        await page.click('button[data-view="downloads"]');
        await shot(page, 'downloads-failed');
        await page.locator('#download-list .download-row').first().locator('button.danger-button').click();
        await pause(300);
        await shot(page, 'confirm-delete');
        await shell.close();
      }
    }
  }
  console.log(`screenshots written to ${folder}`);
} finally {
  await harness.close();
}
