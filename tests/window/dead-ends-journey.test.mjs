// The places where a user used to be stuck, walked through in the real window under Xvfb: an
// uninstaller that removes itself, an update that has been downloaded, a package deleted outside
// the program and a download cut off by the window closing. The system's opener is GIO with a
// test desktop's default application (support/system-opener.mjs), so Install and Run uninstaller
// go through the same hand-off a user's desktop makes.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { By } from 'selenium-webdriver';

import { formatBytes } from '../../frontend/shell/format.js';
import { formatSize } from '../../frontend/site/lib/download-progress.js';
import {
  CONTROL, followControl, openInstalled, openProductPage, productPackage, writeInstalledNotepad
} from './support/product-page.mjs';
import { systemOpener } from './support/system-opener.mjs';
import { WindowHarness, build, clickSettled, sleep, waitForScript } from './support/window-session.mjs';

const PRODUCT = 'github-notepad-plus-plus';
const MISSING = 'The downloaded file is missing. Download it again.';
const harness = new WindowHarness();
const desktop = mkdtempSync(join(tmpdir(), 'quillmere-desktop-'));
const opener = systemOpener(desktop);
before(async () => harness.start({ env: opener.env }));
after(async () => {
  await harness.stop();
  rmSync(desktop, { recursive: true, force: true });
});

const packageSetup = (t, name, body, serverOptions) =>
  productPackage(t, join(harness.folder, name), PRODUCT, body, body, serverOptions);

const listDownloads = (driver) => driver.executeAsyncScript('const done = arguments[0]; window.quillmere.listDownloads().then(done);');

// The Installed row of the product: its text, its note line and its buttons' actions.
const INSTALLED_ROW = `const row = document.querySelector('#installed-list [data-row-key="${PRODUCT}"]');
  return row ? { text: row.textContent, note: row.querySelector('.install-note')?.textContent ?? '',
    update: row.querySelector('.install-update')?.textContent ?? '',
    actions: [...row.querySelectorAll('button[data-action]')].map((b) => b.dataset.action) } : null;`;

async function pressRowAction(driver, list, key, action) {
  const button = await waitForScript(driver, `return document.querySelector('${list} [data-row-key="${key}"] [data-action="${action}"]');`);
  await clickSettled(driver, button);
}

// The Downloads row of the one download: its status line and its buttons' actions.
const DOWNLOAD_ROW = `const row = document.querySelector('#download-list .download-row');
  return row ? { status: row.querySelector('.download-state').textContent,
    actions: [...row.querySelectorAll('button[data-action]')].map((b) => b.dataset.action) } : null;`;

test('an uninstaller that removes the app and itself is no dead end: Mark as uninstalled, with Undo, then records the uninstall', async () => {
  const folder = join(harness.folder, 'uninstall');
  const data = join(folder, 'data');
  const location = join(folder, 'Programs', 'Notepad++');
  mkdirSync(data, { recursive: true });
  mkdirSync(location, { recursive: true });
  // As real uninstallers do, it lives in the app's folder and takes itself away with it.
  const uninstaller = join(location, 'uninstall.exe');
  writeFileSync(uninstaller, `#!/bin/sh\nsleep 1\nrm -rf -- '${location}'\n`);
  writeInstalledNotepad(data, { version: '8.8', installLocation: location, uninstallerPath: uninstaller });
  const { driver } = await harness.open({ data });
  try {
    await openInstalled(driver, PRODUCT);
    assert.deepEqual((await driver.executeScript(INSTALLED_ROW)).actions, ['openUninstaller', 'markUninstalled']);

    // Marked by mistake: Undo brings the row back as it was.
    await pressRowAction(driver, '#installed-list', PRODUCT, 'markUninstalled');
    assert.deepEqual((await waitForScript(driver, `const row = (() => { ${INSTALLED_ROW} })(); return row.actions[0] === 'undo' && row;`)).note,
      'Marked as uninstalled.');
    await pressRowAction(driver, '#installed-list', PRODUCT, 'undo');
    await waitForScript(driver, `return (() => { ${INSTALLED_ROW} })().actions.includes('openUninstaller');`);

    // GIO hands the uninstaller to the desktop's default application and returns at once: the
    // row says to mark the uninstall once it has finished.
    await pressRowAction(driver, '#installed-list', PRODUCT, 'openUninstaller');
    const started = await waitForScript(driver, `const note = document.querySelector('#installed-list .install-note:not(.error)');
      return note && !note.textContent.endsWith('…') && note.textContent;`);
    assert.equal(started, 'The uninstaller was started. When it has finished, choose Mark as uninstalled.');
    assert.ok(opener.opened().includes(uninstaller), `the opener got ${JSON.stringify(opener.opened())}`);
    for (let i = 0; existsSync(location); i += 1) {
      assert.ok(i < 100, 'the uninstaller never removed the app');
      await sleep(100);
    }

    // The uninstaller is gone with the app: running it says so, and Mark as uninstalled finishes.
    await pressRowAction(driver, '#installed-list', PRODUCT, 'openUninstaller');
    const gone = await waitForScript(driver, `const note = document.querySelector('#installed-list .install-note.error');
      return note && note.textContent.includes('does not exist') && note.textContent;`);
    assert.equal(gone, 'The uninstaller could not be opened. The recorded uninstaller does not exist.');
    assert.ok((await driver.executeScript(INSTALLED_ROW)).actions.includes('markUninstalled'));
    await pressRowAction(driver, '#installed-list', PRODUCT, 'markUninstalled');
    // The record goes once Undo is past.
    await waitForScript(driver, "return document.querySelector('#installed-list .empty-state-text')?.textContent === 'No installations recorded yet.';", 30000);
    assert.equal(await driver.executeScript("return document.getElementById('toast').textContent"), 'Uninstallation recorded.');
    assert.deepEqual(JSON.parse(readFileSync(join(data, 'installed-apps.json'), 'utf8')), []);
  } finally {
    await driver.quit();
  }
});

test('an app found on this PC is uninstalled by its own uninstaller after a confirmation that names it, and leaves the list', async () => {
  const folder = join(harness.folder, 'found-uninstall');
  const data = join(folder, 'data');
  const location = join(folder, 'Programs', 'Notepad++');
  mkdirSync(data, { recursive: true });
  mkdirSync(location, { recursive: true });
  // The entry's uninstaller takes the app and its entry in Windows' list away.
  const list = join(folder, 'installed-programs.json');
  const uninstaller = join(location, 'uninst.exe');
  writeFileSync(uninstaller, `#!/bin/sh\nsleep 1\nprintf '[]' > '${list}'\nrm -rf -- '${location}'\n`);
  writeFileSync(list, JSON.stringify([{ displayName: 'Notepad++ (64-bit x64)', displayVersion: '8.6', publisher: 'Notepad++ Team',
    installLocation: location, uninstallString: `"${uninstaller}"`, scope: 'machine' }]));
  const { driver } = await harness.open({ data, args: ['--installed-programs', list] });
  try {
    await openInstalled(driver, PRODUCT);
    // Its row offers the update first; Uninstall waits behind More.
    await pressRowAction(driver, '#installed-list', PRODUCT, 'moreActions');
    await clickSettled(driver, await waitForScript(driver, `const button = document.querySelector('#installed-list [data-row-key="${PRODUCT}"] [data-action="uninstall"]');
      return button && button.getClientRects().length > 0 && button;`));
    const asked = await waitForScript(driver, "return document.getElementById('confirm-dialog').open && document.getElementById('confirm-dialog-message').textContent;");
    assert.equal(asked, 'Run the uninstaller of Notepad++ (64-bit x64) now? Windows lists it as installed on this PC.');
    assert.equal(await driver.executeScript('return document.activeElement.id'), 'confirm-dialog-cancel');
    writeFileSync(join(build, 'window-found-uninstall-confirm.png'), await driver.takeScreenshot(), 'base64');
    await clickSettled(driver, await driver.findElement(By.id('confirm-dialog-ok')));

    // GIO hands the program over and returns: the row says the list is read again on coming back.
    const started = await waitForScript(driver, `const note = (() => { ${INSTALLED_ROW} })().note; return note && !note.endsWith('…') && note;`);
    assert.equal(started, 'The uninstaller was started. This list is read again when you come back to Quillmere.');
    assert.ok(opener.opened().includes(uninstaller), `the opener got ${JSON.stringify(opener.opened())}`);
    for (let i = 0; existsSync(location); i += 1) {
      assert.ok(i < 100, 'the uninstaller never removed the app');
      await sleep(100);
    }
    await driver.executeScript("window.dispatchEvent(new Event('focus'));");
    await waitForScript(driver, `return document.querySelector('#installed-list [data-row-key="${PRODUCT}"]') === null;`);
    assert.equal(await driver.executeScript("return document.querySelector('#installed-list .empty-state-text')?.textContent"), 'No installations recorded yet.');
  } finally {
    await driver.quit();
  }
});

test('an update downloaded from the Installed row shows its progress, never asks for a second download, and Install update opens the verified package and records the new version', async (t) => {
  const body = randomBytes(600 * 1024);
  const setup = await packageSetup(t, 'update', body, { slices: 12, pauseMs: 50, holdAfter: 1 });
  const location = join(setup.folder, 'Programs', 'Notepad++');
  mkdirSync(location, { recursive: true });
  writeInstalledNotepad(setup.data, { installLocation: location });
  // Notepad++ is running from its folder when the user starts the update.
  const running = join(setup.folder, 'running-programs.json');
  writeFileSync(running, JSON.stringify([join(location, 'notepad++.exe')]));
  const { driver } = await harness.open({ resources: setup.resources, data: setup.data,
    args: [...setup.args, '--choose-answer', location, '--running-programs', running] });
  try {
    await openInstalled(driver, PRODUCT);
    const offered = await waitForScript(driver, `const row = (() => { ${INSTALLED_ROW} })(); return row && row.actions.includes('update') && row;`);
    assert.equal(offered.update, 'Update available: v8.7 → v8.8');
    await pressRowAction(driver, '#installed-list', PRODUCT, 'update');

    // The row follows the update's download until it offers Install update; once the download
    // exists it never offers Update (which would ask for it a second time).
    const lines = [];
    let row;
    for (let started = Date.now(); ; await sleep(40)) {
      row = await driver.executeScript(INSTALLED_ROW);
      if (row.update && lines.at(-1) !== row.update) lines.push(row.update);
      if (/ · Downloading · /.test(row.update)) setup.server.release();
      if (row.update.startsWith('v8.8')) assert.ok(!row.actions.includes('update'), `Update offered beside ${row.update}`);
      if (row.actions.includes('installUpdate')) break;
      assert.ok(Date.now() - started < 30000, `the row never offered Install update: ${JSON.stringify(lines)}`);
    }
    assert.ok(lines.some((line) => /^v8\.8 · Downloading · [\d.]+ KB \/ [\d.]+ KB · \d+%$/.test(line)), `progress was shown: ${JSON.stringify(lines)}`);
    assert.equal(row.update, 'v8.8 · SHA-256 verified');
    assert.equal(await driver.executeScript("return document.getElementById('update-all').hidden"), true);

    // The app in use is named first; once it is closed, Retry goes on.
    await pressRowAction(driver, '#installed-list', PRODUCT, 'installUpdate');
    const inUse = await waitForScript(driver, `const row = (() => { ${INSTALLED_ROW} })(); return row.note.startsWith('Close') && row;`);
    assert.equal(inUse.note, 'Close Notepad++ before updating. Retry Update anyway');
    assert.equal(await driver.executeScript("return document.getElementById('install-dialog').open"), false);
    const [waiting] = await listDownloads(driver);
    assert.ok(!opener.opened().includes(waiting.filePath), 'the installer waits until the app is closed');
    writeFileSync(running, '[]');
    // Install update hands the verified package to the system, then asks where the app now is.
    await pressRowAction(driver, '#installed-list', PRODUCT, 'retry');
    const intro = await waitForScript(driver, "return document.getElementById('install-dialog').open && document.getElementById('install-dialog-intro').textContent;");
    assert.match(intro, /^When the publisher's installer has finished/);
    const [ready] = await listDownloads(driver);
    assert.equal(ready.state, 'ready');
    assert.deepEqual(readFileSync(ready.filePath), body);
    assert.deepEqual(opener.opened().filter((path) => path === ready.filePath), [ready.filePath]);
    await driver.findElement(By.id('install-location-choose')).click();
    await waitForScript(driver, `return document.getElementById('install-location-input').value === ${JSON.stringify(location)};`);
    await driver.findElement(By.id('install-dialog-save')).click();
    const updated = await waitForScript(driver, `const row = (() => { ${INSTALLED_ROW} })(); return row && row.text.includes('v8.8 · Windows') && row;`);
    assert.equal(updated.update, '');
    assert.ok(!updated.actions.includes('update') && !updated.actions.includes('installUpdate'));
    const [record] = JSON.parse(readFileSync(join(setup.data, 'installed-apps.json'), 'utf8'));
    assert.equal(record.version, '8.8');
  } finally {
    await driver.quit();
  }
});

test('a package deleted outside the program becomes a failure that says so, found by Install, by Show file and at start-up, and Download again brings it back', async (t) => {
  const body = randomBytes(200 * 1024);
  const setup = await packageSetup(t, 'missing', body, { slices: 2, pauseMs: 20 });
  let { driver } = await harness.open({ resources: setup.resources, data: setup.data, args: setup.args });
  const downloadAgainInDownloads = async () => {
    await pressRowAction(driver, '#download-list', (await listDownloads(driver))[0].id, 'downloadAgain');
    await waitForScript(driver, `const row = (() => { ${DOWNLOAD_ROW} })(); return row && row.status === 'SHA-256 verified';`, 30000);
    return (await listDownloads(driver))[0].filePath;
  };
  const expectMissing = async () => {
    const row = await waitForScript(driver, `const row = (() => { ${DOWNLOAD_ROW} })(); return row && row.status === ${JSON.stringify(MISSING)} && row;`);
    assert.equal(row.actions[0], 'downloadAgain');
    assert.ok(!row.actions.includes('install') && !row.actions.includes('showFile'));
  };
  try {
    // Install on the product page finds the file gone.
    await openProductPage(driver, PRODUCT);
    await driver.findElement(By.css('div.download-control button.primary-button')).click();
    await followControl(driver, (control) => control.button === 'Install');
    await driver.switchTo().defaultContent();
    let file = (await listDownloads(driver))[0].filePath;
    rmSync(file);
    await driver.switchTo().frame(await driver.findElement(By.id('catalog-frame')));
    await driver.findElement(By.css('div.download-control button.primary-button')).click();
    const failed = await followControl(driver, (control) => control.button === 'Download again');
    assert.deepEqual(failed.shown, { button: 'Download again', enabled: true, status: MISSING });
    await driver.switchTo().defaultContent();
    await driver.findElement(By.css('button[data-view="downloads"]')).click();
    await expectMissing();
    // No system error text reaches the user, in a toast or on the row.
    assert.doesNotMatch(await driver.executeScript("return document.getElementById('toast').textContent + document.getElementById('download-list').textContent"), /No such file|Error when getting/);

    // Show file in Downloads finds it gone.
    file = await downloadAgainInDownloads();
    assert.deepEqual(readFileSync(file), body);
    rmSync(file);
    await pressRowAction(driver, '#download-list', (await listDownloads(driver))[0].id, 'showFile');
    await expectMissing();

    // So does the next start.
    file = await downloadAgainInDownloads();
    await driver.quit();
    rmSync(file);
    ({ driver } = await harness.open({ resources: setup.resources, data: setup.data, args: setup.args }));
    await driver.findElement(By.css('button[data-view="downloads"]')).click();
    await expectMissing();
    file = await downloadAgainInDownloads();
    assert.deepEqual(readFileSync(file), body);
    assert.equal(setup.server.requests.length, 4);
  } finally {
    await driver.quit();
  }
});

test('a download cut off by the window closing comes back stopped with the size of its partial file, on the page and in Downloads, and Continue finishes it', async (t) => {
  // Past the first MiB, which the host holds in memory before it writes to the partial file.
  const body = randomBytes(3 * 1024 * 1024);
  // Held at two thirds until the program has been ended, so it cannot finish first on any machine.
  const setup = await packageSetup(t, 'interrupted', body, { slices: 96, pauseMs: 20, holdAfter: 64 });
  let { driver } = await harness.open({ resources: setup.resources, data: setup.data, args: setup.args });
  try {
    await openProductPage(driver, PRODUCT);
    await driver.findElement(By.css('div.download-control button.primary-button')).click();
    await driver.switchTo().defaultContent();
    await waitForScript(driver, `return window.quillmere.listDownloads().then((list) =>
      list.length === 1 && list[0].state === 'downloading' && list[0].bytes > 1.5 * 1024 * 1024);`, 30000);
  } catch (error) {
    await driver.quit();
    throw error;
  }
  await harness.endProgram(setup.data);
  await driver.quit().catch(() => {});
  setup.server.release();

  ({ driver } = await harness.open({ resources: setup.resources, data: setup.data, args: setup.args }));
  try {
    const downloads = join(setup.data, 'downloads');
    const [partial] = readdirSync(downloads).filter((name) => name.endsWith('.part'));
    const kept = statSync(join(downloads, partial)).size;
    const [record] = await listDownloads(driver);
    assert.deepEqual([record.state, record.bytes, record.totalBytes], ['canceled', kept, body.length]);
    assert.ok(kept > 0 && kept < body.length);

    await driver.findElement(By.css('button[data-view="downloads"]')).click();
    const row = await waitForScript(driver, `return (() => { ${DOWNLOAD_ROW} })();`);
    assert.equal(row.status, `Stopped · ${formatBytes(kept)} / ${formatBytes(body.length)}`);
    assert.equal(row.actions[0], 'continue');

    await driver.findElement(By.css('button[data-view="browse"]')).click();
    await openProductPage(driver, PRODUCT);
    const page = await waitForScript(driver, CONTROL);
    assert.deepEqual(page, { button: 'Continue', enabled: true, status: `Stopped · ${formatSize(kept)}` });
    await clickSettled(driver, await driver.findElement(By.css('div.download-control button.primary-button')));
    await followControl(driver, (control) => control.button === 'Install');
    await driver.switchTo().defaultContent();
    const [ready] = await listDownloads(driver);
    assert.deepEqual(readFileSync(ready.filePath), body);
    // The second request asked to continue from the kept bytes.
    assert.equal(setup.server.requests.at(-1).range, `bytes=${kept}-`);
  } finally {
    await driver.quit();
  }
});
