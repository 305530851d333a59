// Journeys in the real window that follow what the user sees while the program works: the product
// page's button through a slow download, a file with the wrong digest, an update of an installed
// older version, the app's own dialogs, and Browse bringing the catalog back every time.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { By } from 'selenium-webdriver';

import {
  CONTROL, enterCatalogFrame, followControl, openProductPage as openProductPageOf, pressRowButton, productPackage, writeInstalledNotepad
} from './support/product-page.mjs';
import { WindowHarness, build, clickSettled, waitForScript } from './support/window-session.mjs';

const PRODUCT = 'github-notepad-plus-plus';
const harness = new WindowHarness();
before(async () => harness.start());
after(async () => harness.stop());

const packageSetup = (t, name, good, bodies, serverOptions) =>
  productPackage(t, join(harness.folder, name), PRODUCT, good, bodies, serverOptions);
const openProductPage = (driver) => openProductPageOf(driver, PRODUCT);

test('the product page follows a slow download from its button to Install, and the shell announces it', async (t) => {
  const body = randomBytes(640 * 1024);
  // Held after its first slice until the progress was read, however slow the machine is.
  const setup = await packageSetup(t, 'slow', body, [body], { slices: 16, pauseMs: 50, holdAfter: 1 });
  const { driver } = await harness.open({ resources: setup.resources, data: setup.data, args: setup.args });
  try {
    await openProductPage(driver);
    assert.equal((await driver.executeScript(CONTROL)).button, 'Download for Windows');
    await driver.findElement(By.css('div.download-control button.primary-button')).click();
    const { shown, seen } = await followControl(driver, (control) => control.button === 'Install', 30000, (control) => {
      if (/^Downloading \d+%$/.test(control.button)) setup.server.release();
    });
    assert.ok(seen.some((label) => /^Downloading \d+%$/.test(label)), `progress was shown: ${JSON.stringify(seen)}`);
    assert.equal(shown.status, 'Downloaded and SHA-256 verified.');
    await driver.switchTo().defaultContent();
    assert.equal(await driver.executeScript("return document.getElementById('breadcrumb').textContent"), 'Browse software / Notepad++');
    assert.equal(await driver.executeScript("return document.querySelector('#toast .toast-text').textContent"), 'Notepad++ is downloaded and verified.');
    writeFileSync(join(build, 'window-product-ready.png'), await driver.takeScreenshot(), 'base64');
  } finally {
    await driver.quit();
  }
});

test('a wrong digest shows as a verification failure, and Download again ends ready', async (t) => {
  const good = randomBytes(200 * 1024);
  const bad = Buffer.from(good);
  bad[0] ^= 0xff;
  const setup = await packageSetup(t, 'digest', good, [bad, good], { slices: 4, pauseMs: 50 });
  const { driver } = await harness.open({ resources: setup.resources, data: setup.data, args: setup.args });
  try {
    await openProductPage(driver);
    await driver.findElement(By.css('div.download-control button.primary-button')).click();
    const failed = await followControl(driver, (control) => control.button === 'Download again');
    assert.deepEqual(failed.shown, {
      button: 'Download again', enabled: true,
      status: 'Verification failed: the file did not match the catalog’s SHA-256 and was deleted. Download it again; if it fails again, the file on the server has changed.',
    });
    await driver.findElement(By.css('div.download-control button.primary-button')).click();
    await followControl(driver, (control) => control.button === 'Install');
    assert.equal(setup.server.requests.length, 2);

    // The Downloads view has one row for the product, now verified.
    await driver.switchTo().defaultContent();
    await driver.findElement(By.css('button[data-view="downloads"]')).click();
    const rows = await waitForScript(driver, `const rows = [...document.querySelectorAll('#download-list .download-row')];
      return rows.length === 1 && rows[0].querySelector('.download-state.ready') ? rows.map((row) => row.querySelector('.download-state').textContent) : null;`);
    assert.deepEqual(rows, ['SHA-256 verified']);
  } finally {
    await driver.quit();
  }
});

test('an installed older version is offered its update from the product page and the Installed view', async (t) => {
  const body = randomBytes(100 * 1024);
  const setup = await packageSetup(t, 'update', body, [body], { slices: 2, pauseMs: 50 });
  const location = join(setup.data, 'installed-npp');
  mkdirSync(location);
  writeInstalledNotepad(setup.data, { installLocation: location });
  const { driver } = await harness.open({ resources: setup.resources, data: setup.data, args: setup.args });
  try {
    await driver.findElement(By.css('button[data-view="installed"]')).click();
    const update = await waitForScript(driver, `const line = document.querySelector('#installed-list .install-update');
      return line && line.textContent;`);
    assert.equal(update, `Update available: v8.7 → v${setup.entry.release.version}`);

    await driver.findElement(By.css('button[data-view="browse"]')).click();
    await openProductPage(driver);
    const offered = await followControl(driver, (control) => control.button.startsWith('Update'));
    assert.deepEqual(offered.shown, { button: `Update to v${setup.entry.release.version}`, enabled: true, status: 'Installed v8.7' });
    await driver.findElement(By.css('div.download-control button.primary-button')).click();
    await followControl(driver, (control) => control.button === 'Install');
  } finally {
    await driver.quit();
  }
});

test('confirmations are the app\'s own German dialogs, Escape cancels them, and Browse… records an install without typing', async (t) => {
  const body = randomBytes(50 * 1024);
  const setup = await packageSetup(t, 'dialogs', body, [body], { slices: 1, pauseMs: 10 });
  // The test build answers the system chooser with this folder, as a user picking it would.
  const installedAt = join(setup.data, 'Programs', 'Notepad++');
  mkdirSync(installedAt, { recursive: true });
  const { driver } = await harness.open({ resources: setup.resources, data: setup.data, args: [...setup.args, '--choose-answer', installedAt] });
  try {
    await openProductPage(driver);
    await driver.findElement(By.css('div.download-control button.primary-button')).click();
    await followControl(driver, (control) => control.button === 'Install');
    await driver.switchTo().defaultContent();
    await driver.executeScript(`const select = document.getElementById('settings-language-select');
      select.value = 'de'; select.dispatchEvent(new Event('change'));`);
    await driver.findElement(By.css('button[data-view="downloads"]')).click();
    await pressRowButton(driver, '#download-list', 'Datei löschen');
    const dialog = await waitForScript(driver, `const d = document.getElementById('confirm-dialog');
      return d.open ? [document.getElementById('confirm-dialog-message').textContent, document.getElementById('confirm-dialog-cancel').textContent,
        document.getElementById('confirm-dialog-ok').textContent, document.activeElement.id] : null;`);
    assert.deepEqual(dialog, ['Diesen Download-Eintrag und das lokale Paket oder die Teildatei löschen?', 'Abbrechen', 'Datei löschen', 'confirm-dialog-cancel']);
    writeFileSync(join(build, 'window-confirm-de.png'), await driver.takeScreenshot(), 'base64');
    await driver.actions().sendKeys('\uE00C').perform();
    await waitForScript(driver, "return !document.getElementById('confirm-dialog').open;");
    const list = await driver.executeAsyncScript('const done = arguments[0]; window.quillmere.listDownloads().then(done);');
    assert.equal(list.length, 1, 'Escape deleted nothing');

    // Recording the install needs no typing: Browse… fills the location from the chooser.
    await pressRowButton(driver, '#download-list', 'Installation erfassen');
    await waitForScript(driver, "return document.getElementById('install-dialog').open;");
    await driver.findElement(By.id('install-location-choose')).click();
    assert.equal(await waitForScript(driver, "return document.getElementById('install-location-input').value;"), installedAt);
    await driver.findElement(By.id('install-dialog-save')).click();
    await driver.findElement(By.css('button[data-view="installed"]')).click();
    const location = await waitForScript(driver, "const line = document.querySelector('#installed-list .install-location'); return line && line.title;");
    assert.equal(location, installedAt);
  } finally {
    await driver.quit();
  }
});

test('Browse brings the catalog back every time, twenty times from a product page', async () => {
  const { driver } = await harness.open();
  try {
    for (let round = 0; round < 20; round += 1) {
      await openProductPage(driver);
      await driver.switchTo().defaultContent();
      await driver.findElement(By.css('button[data-view="browse"]')).click();
      await enterCatalogFrame(driver);
      const cards = await waitForScript(driver, `if (location.pathname !== '/site/index.html' || document.documentElement.dataset.siteReady !== 'true') return 0;
        return [...document.querySelectorAll('.app-card')].filter((card) => card.getClientRects().length > 0).length;`, 10000);
      assert.ok(cards > 0, `round ${round}`);
    }
  } finally {
    await driver.quit();
  }
});
