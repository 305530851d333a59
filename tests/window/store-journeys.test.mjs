// The real window under Xvfb: Browse with a configured site that does not answer gives way to the
// shell's own page and then to the catalog built into the program; an app found on this PC shows as
// installed on its product page and its card; and an Uninstall with no uninstaller known says how,
// with Mark as uninstalled and its Undo.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, writeFileSync, cpSync } from 'node:fs';
import { createServer } from 'node:net';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { By } from 'selenium-webdriver';

import { CONTROL, enterCatalogFrame, openProductPage } from './support/product-page.mjs';
import { WindowHarness, build, clickSettled, root, waitForScript } from './support/window-session.mjs';

const NOTEPAD = 'github-notepad-plus-plus';
const HANDBRAKE = 'github-handbrake';
const catalog = JSON.parse(readFileSync(join(root, 'resources', 'catalog.json'), 'utf8'));
const versionOf = (id) => catalog.find((entry) => entry.id === id).release.version;
const harness = new WindowHarness();
before(async () => harness.start());
after(async () => harness.stop());

// A loopback port that accepts connections and never answers: a site that hangs.
async function silentPort(t) {
  const sockets = new Set();
  const server = createServer((socket) => { sockets.add(socket); socket.on('error', () => {}); });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  t.after(() => {
    for (const socket of sockets) socket.destroy();
    server.close();
  });
  return server.address().port;
}

// A loopback port nothing listens on: a refresh from it fails at once.
async function closedPort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

test('a configured site that does not answer gives way to the shell\'s own page, and the catalog inside the program takes its place', async (t) => {
  const port = await silentPort(t);
  const refused = await closedPort();
  const resources = join(harness.folder, 'silent-resources');
  mkdirSync(resources, { recursive: true });
  cpSync(join(root, 'resources', 'catalog.json'), join(resources, 'catalog.json'));
  const config = JSON.parse(readFileSync(join(root, 'resources', 'app-config.json'), 'utf8'));
  writeFileSync(join(resources, 'app-config.json'),
    JSON.stringify({ ...config, mode: 'database', siteUrl: `https://127.0.0.1:${port}/site/`, databaseUrl: `https://127.0.0.1:${refused}/catalog.json` }));
  const { driver } = await harness.open({ resources });
  try {
    // Never blank: the loading line while the site is awaited, then the shell's own page.
    await waitForScript(driver, `return (document.getElementById('catalog-frame').getAttribute('src') || '').includes('127.0.0.1:${port}')
      && !document.getElementById('frame-loading').hidden;`, 30000);
    const fallback = await waitForScript(driver, `const page = document.getElementById('frame-fallback');
      return !page.hidden && { title: document.getElementById('frame-fallback-title').textContent,
        reason: document.getElementById('frame-fallback-reason').textContent,
        actions: [...page.querySelectorAll('button')].filter((b) => !b.hidden).map((b) => b.textContent),
        frame: getComputedStyle(document.getElementById('catalog-frame')).display };`, 40000);
    assert.deepEqual(fallback, {
      title: 'The catalog site could not be loaded',
      reason: 'It did not answer within 10 seconds. Check your internet connection and try again, or browse the catalog built into Quillmere.',
      actions: ['Try again', 'Browse the catalog in this program'], frame: 'none',
    });
    writeFileSync(join(build, 'window-browse-fallback.png'), await driver.takeScreenshot(), 'base64');

    await clickSettled(driver, await driver.findElement(By.id('frame-built-in')));
    await enterCatalogFrame(driver);
    const cards = await waitForScript(driver, `if (document.documentElement.dataset.siteReady !== 'true' || !location.pathname.startsWith('/site/')) return 0;
      return [...document.querySelectorAll('.app-card')].filter((card) => card.getClientRects().length > 0).length;`, 20000);
    assert.ok(cards > 0, 'the built-in catalog shows its apps');
    await driver.switchTo().defaultContent();
    assert.deepEqual(await driver.executeScript(`return [document.getElementById('frame-fallback').hidden, document.getElementById('frame-loading').hidden];`), [true, true]);
  } finally {
    await driver.quit();
  }
});

test('an app found on this PC is installed on its card and product page, and an Uninstall with no uninstaller says how, with Mark as uninstalled and Undo', async () => {
  const folder = join(harness.folder, 'found');
  const data = join(folder, 'data');
  const location = join(folder, 'Programs', 'Notepad++');
  mkdirSync(location, { recursive: true });
  mkdirSync(data, { recursive: true });
  const list = join(folder, 'installed-programs.json');
  writeFileSync(list, JSON.stringify([{ displayName: 'Notepad++ (64-bit x64)', displayVersion: '8.6', publisher: 'Notepad++ Team',
    installLocation: location, uninstallString: null, scope: 'machine' }]));
  writeFileSync(join(data, 'installed-apps.json'), JSON.stringify([{ id: '3f2b1c4d-5e6f-4a1b-8c2d-3e4f5a6b7c8e', productId: HANDBRAKE,
    name: 'HandBrake', version: versionOf(HANDBRAKE), platform: 'windows', packagePath: join(data, 'hb.exe'), installLocation: folder,
    uninstallerPath: null, installedAt: '1765000000' }]));
  const { driver } = await harness.open({ data, args: ['--installed-programs', list] });
  try {
    // The card says Update, as for a recorded install of an older version.
    await enterCatalogFrame(driver);
    const badge = await waitForScript(driver, `const card = document.querySelector('.app-card[data-product-id="${NOTEPAD}"]');
      return card && card.querySelector('.install-badge')?.textContent;`, 20000);
    assert.equal(badge, 'Update');

    await openProductPage(driver, NOTEPAD);
    const shown = await waitForScript(driver, `const c = (() => { ${CONTROL} })(); return c && c.status && c;`);
    assert.deepEqual(shown, { button: `Update to v${versionOf(NOTEPAD)}`, enabled: true, status: 'Installed v8.6' });

    // A recorded install with no uninstaller: its product page's Uninstall says how on its row.
    await openProductPage(driver, HANDBRAKE);
    const uninstall = await waitForScript(driver, "return document.querySelector('div.download-control button.uninstall-button:not([hidden])');");
    await clickSettled(driver, uninstall);
    await driver.switchTo().defaultContent();
    const row = `document.querySelector('#installed-list [data-row-key="${HANDBRAKE}"]')`;
    const how = await waitForScript(driver, `const row = ${row}; const note = row && row.querySelector('.install-note');
      return note && { note: note.textContent, focus: document.activeElement.dataset.action };`);
    assert.deepEqual(how, { note: 'Quillmere does not know this app’s uninstaller. Uninstall it in Windows Settings › Apps › Installed apps, then choose Mark as uninstalled.', focus: 'uninstall' });
    writeFileSync(join(build, 'window-uninstall-how.png'), await driver.takeScreenshot(), 'base64');

    await clickSettled(driver, await driver.executeScript(`return ${row}.querySelector('[data-action="markUninstalled"]');`));
    assert.equal(await waitForScript(driver, `const row = ${row}; return row && row.querySelector('[data-action="undo"]') && row.querySelector('.install-note').textContent;`),
      'Marked as uninstalled.');
    await clickSettled(driver, await driver.executeScript(`return ${row}.querySelector('[data-action="undo"]');`));
    await waitForScript(driver, `return ${row}.querySelector('[data-action="markUninstalled"]') !== null;`);
    assert.equal(JSON.parse(readFileSync(join(data, 'installed-apps.json'), 'utf8')).length, 1, 'Undo kept the record');

    // The app found on this PC has its folder and how to uninstall it.
    const found = await waitForScript(driver, `const row = document.querySelector('#installed-list [data-row-key="${NOTEPAD}"]');
      return row && [...row.querySelectorAll('.download-actions button')].map((b) => b.dataset.action);`);
    assert.deepEqual(found.filter((action) => ['openAppFolder', 'uninstall'].includes(action)), ['openAppFolder', 'uninstall']);
  } finally {
    await driver.quit();
  }
});
