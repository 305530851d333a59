// Writes screenshots, for a person to look at, of the shell framing the real generated site with
// the fake host: Browse when the configured site does not come (the shell's own page, the loading
// line, the expired catalog's check), apps found on this PC on their product page and cards, the
// Installed view's honest uninstall (how, Windows Settings, Mark as uninstalled with Undo), and
// search (a synonym that finds, one that finds nothing but its category, Android-only apps), an
// update's installer as it ended (in use, cancelled, old version still listed, restart, the dialog
// that asks), and an app found on this PC uninstalled by its own uninstaller.
// Usage: node tests/shell/take-store-screenshots.mjs [folder] [locales] [schemes]
//   (default /tmp/quillmere-store en,zh light,dark); files are named size-scheme-locale-screen.png
import { mkdir } from 'node:fs/promises';
import path from 'node:path';
import { startHarness, openShell, siteFrame } from './support/shell-page.mjs';

const folder = path.resolve(process.argv[2] || '/tmp/quillmere-store');
const locales = (process.argv[3] || 'en,zh').split(',');
const schemes = (process.argv[4] || 'light,dark').split(',');
const sizes = [[1366, 768], [760, 700]];
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

const database = {
  get_app_config: { value: { mode: 'database', siteUrl: 'https://127.0.0.1:9/', databaseUrl: 'https://127.0.0.1:9/catalog.json', configVersion: null, version: '1.0.0', code: null, refreshSeconds: 3600, edition: null } },
  refresh_catalog: [{ reject: 'Could not resolve host: catalog.example' }, { reject: 'Could not resolve host: catalog.example' }],
  get_catalog_freshness: { value: { expired: true, expires: '2026-11-20T00:00:00Z', updatedAt: '2026-10-21T12:00:00Z' } },
  get_site_url: { value: 'https://127.0.0.1:9/' }
};
const detected = [
  { productId: 'github-notepad-plus-plus', name: 'Notepad++ (64-bit x64)', version: '8.6', publisher: 'Notepad++ Team', installLocation: 'C:\\Program Files\\Notepad++', scope: 'machine' },
  { productId: 'github-obs-studio', name: 'OBS Studio', version: '32.1.2.0', publisher: 'OBS Project', installLocation: 'C:\\Program Files\\obs-studio', scope: 'machine' }
];
const recorded = {
  id: 'i-1', productId: 'github-keepassxc', name: 'KeePassXC', version: '2.7.10', platform: 'windows', packagePath: 'C:\\k.msi',
  installLocation: 'C:\\Program Files\\KeePassXC', uninstallerPath: null, installedAt: '1765000000'
};

// A row's action by its name, through More when the row keeps it there.
async function pressAction(page, productId, action) {
  const row = `#installed-list [data-row-key="${productId}"]`;
  const button = page.locator(`${row} [data-action="${action}"]`);
  if (!(await button.isVisible())) await page.click(`${row} [data-action="moreActions"]`);
  await button.click();
}

async function searchFor(page, locale, words) {
  const home = await siteFrame(page, locale === 'zh' ? '/site/zh/index.html' : '/site/index.html');
  await home.fill('input[data-filter="search"]', words);
  await home.waitForFunction(() => document.querySelector('.app-grid').getAttribute('aria-busy') !== 'true');
  await home.evaluate(() => document.querySelector('input[data-filter="search"]').scrollIntoView({ block: 'start' }));
  await pause(300);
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
          // The Windows program: Windows Settings is a click away.
          await shell.page.evaluate(() => Object.defineProperty(Navigator.prototype, 'userAgent', { get: () => 'Mozilla/5.0 (Windows NT 10.0; Win64; x64)' }));
          return shell;
        };

        // 1: the site does not come; the expired catalog's check says how it went.
        {
          const shell = await open(database);
          const { page } = shell;
          await page.waitForSelector('#frame-loading:not([hidden])');
          await shot(page, '1-browse-loading');
          await page.waitForSelector('#frame-fallback:not([hidden])', { timeout: 20000 });
          await shot(page, '1-browse-fallback');
          await page.click('#catalog-check');
          await page.waitForFunction(() => document.querySelector('#catalog-notice .catalog-notice-outcome')?.textContent);
          await shot(page, '1-catalog-check-failed');
          await page.click('#frame-built-in');
          await page.waitForFunction((origin) => {
            try {
              return document.getElementById('catalog-frame').contentWindow.location.origin === origin;
            } catch (_) {
              return false;
            }
          }, harness.origin);
          await siteFrame(page, locale === 'zh' ? '/site/zh/index.html' : '/site/index.html');
          await pause(300);
          await shot(page, '1-browse-built-in');
          await shell.close();
        }

        // 2: apps found on this PC, on their cards and their product page.
        {
          const shell = await open({ detect_installs: { value: detected } });
          const { page } = shell;
          const prefix = locale === 'zh' ? '/site/zh' : '/site';
          const home = await siteFrame(page, `${prefix}/index.html`);
          await home.waitForFunction(() => document.querySelectorAll('.app-card .install-badge').length >= 2);
          await home.evaluate(() => document.querySelector('.app-card .install-badge').closest('.app-card').scrollIntoView({ block: 'center' }));
          await pause(300);
          await shot(page, '2-cards-found-on-pc');
          await home.evaluate((address) => { location.href = address; }, `${prefix}/apps/github-notepad-plus-plus/`);
          const product = await siteFrame(page, `${prefix}/apps/github-notepad-plus-plus/`);
          await product.waitForSelector('div.download-control .download-status:not([hidden])');
          await product.evaluate(() => document.querySelector('div.download-control').scrollIntoView({ block: 'center' }));
          await pause(300);
          await shot(page, '2-product-found-update');
          await product.evaluate((address) => { location.href = address; }, `${prefix}/apps/github-obs-studio/`);
          const obs = await siteFrame(page, `${prefix}/apps/github-obs-studio/`);
          await obs.waitForSelector('div.download-control button.uninstall-button:not([hidden])');
          await obs.evaluate(() => document.querySelector('div.download-control').scrollIntoView({ block: 'center' }));
          await pause(300);
          await shot(page, '2-product-found-installed');
          await shell.close();
        }

        // 4: Uninstall with no uninstaller known, Mark as uninstalled with Undo, an app found on this PC.
        {
          const shell = await open({ list_installs: { value: [recorded] }, detect_installs: { value: detected } });
          const { page } = shell;
          await page.click('button[data-view="installed"]');
          await page.waitForSelector('#installed-list [data-row-key="github-keepassxc"] [data-action="uninstall"]');
          await page.click('#installed-list [data-row-key="github-keepassxc"] [data-action="uninstall"]');
          await page.waitForSelector('#installed-list [data-action="openAppsSettings"]');
          await pause(200);
          await shot(page, '4-uninstall-how');
          await pressAction(page, 'github-keepassxc', 'markUninstalled');
          await page.waitForSelector('#installed-list [data-action="undo"]');
          await shot(page, '4-marked-undo');
          await page.click('#installed-list [data-action="undo"]');
          const more = page.locator('#installed-list [data-row-key="github-notepad-plus-plus"] [data-action="moreActions"]');
          if (await more.count()) await more.click();
          await pause(200);
          await shot(page, '4-found-on-pc-actions');
          await shell.close();
        }

        // 3: an update's installer, as it ended.
        {
          const update = { id: 'd-k', productId: 'github-keepassxc', name: 'KeePassXC', version: '2.7.11', platform: 'windows', architecture: 'x64',
            filename: 'k.msi', state: 'ready', bytes: 1000, totalBytes: 1000, error: null, filePath: 'C:\\d\\k.msi' };
          const states = [
            ['3-close-before-update', { is_app_running: { value: true } }],
            ['3-installer-cancelled', { launch_install: { value: { exitCode: 1602, outcome: 'cancelled' } } }],
            ['3-update-not-installed', { launch_install: { value: true },
              record_detected_install: { value: { record: null, installLocation: recorded.installLocation, uninstallerPath: null, listedVersion: '2.7.10' } } }],
            ['3-updated-restart', { launch_install: { value: { exitCode: 3010, outcome: 'restart' } },
              record_detected_install: { value: { record: { ...recorded, version: '2.7.11' }, installLocation: recorded.installLocation, uninstallerPath: null, listedVersion: '2.7.11' } } }],
            ['3-where-installed', { launch_install: { value: true }, record_detected_install: { value: { record: null, installLocation: null, uninstallerPath: null, listedVersion: null } } }]
          ];
          for (const [name, answers] of states) {
            const shell = await open({ list_installs: { value: [recorded] }, list_downloads: { value: [update] }, is_app_running: { value: false }, ...answers });
            const { page } = shell;
            await page.click('button[data-view="installed"]');
            // Once the update is recorded the log holds the new version.
            if (name === '3-updated-restart') {
              await page.evaluate((record) => { window.__fakeHost.answers.list_installs = { value: [record] }; }, { ...recorded, version: '2.7.11' });
            }
            await page.click('#installed-list [data-row-key="github-keepassxc"] [data-action="installUpdate"]');
            if (name === '3-where-installed') await page.waitForSelector('#install-dialog[open]');
            else await page.waitForSelector('#installed-list [data-row-key="github-keepassxc"] .install-note');
            await pause(300);
            await shot(page, name);
            await shell.close();
          }
        }

        // 4: an app found on this PC, uninstalled by its own uninstaller after a confirmation.
        {
          const found = detected.map((item) => ({ ...item, uninstallable: true }));
          const shell = await open({ detect_installs: [{ value: found }, { value: found }, { value: found.slice(1) }],
            open_uninstaller: { value: { finished: true, uninstalled: true } } });
          const { page } = shell;
          await page.click('button[data-view="installed"]');
          await page.waitForSelector('#installed-list [data-row-key="github-notepad-plus-plus"]');
          await pressAction(page, 'github-notepad-plus-plus', 'uninstall');
          await page.waitForSelector('#confirm-dialog[open]');
          await pause(200);
          await shot(page, '4-found-uninstall-confirm');
          await page.click('#confirm-dialog-ok');
          await page.waitForFunction(() => document.getElementById('toast').textContent !== '');
          await pause(200);
          await shot(page, '4-found-uninstalled');
          await shell.close();
        }

        // 7: search by what people mean, a kind of app the catalog lacks, Android-only apps.
        {
          const shell = await open({});
          const { page } = shell;
          await searchFor(page, locale, locale === 'zh' ? '记事本' : 'text editor');
          await shot(page, '7-search-synonym');
          await searchFor(page, locale, locale === 'zh' ? '看图' : '7zip');
          await shot(page, '7-search-category');
          const home = await siteFrame(page, locale === 'zh' ? '/site/zh/index.html' : '/site/index.html');
          await home.fill('input[data-filter="search"]', '');
          await home.waitForSelector('[data-android-note]:not([hidden])');
          await home.evaluate(() => document.querySelector('[data-android-note]').scrollIntoView({ block: 'end' }));
          await pause(300);
          await shot(page, '7-android-note');
          await shell.close();
        }
        process.stdout.write(`${width}x${height} ${scheme} ${locale}\n`);
      }
    }
  }
} finally {
  await harness.close();
}
