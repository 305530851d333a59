// What the Installed view says once an installer or uninstaller the user started has ended: the
// found app's own uninstaller after a confirmation, an update's installer by its exit code and by
// the version Windows lists afterwards, and the app in use before its update starts.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, openShell, hostCalls, setAnswer, settle, waitForCall } from './support/shell-page.mjs';

let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness.close(); });

const found = { productId: 'npp', name: 'Notepad++ (64-bit x64)', version: '8.6', publisher: 'Notepad++ Team',
  installLocation: 'C:\\Program Files\\Notepad++', scope: 'machine', uninstallable: true };
const recorded = { id: 'id-p', productId: 'p', name: 'App p', version: '1.0', platform: 'windows', packagePath: 'C:\\pkg.exe',
  installLocation: 'C:\\Apps\\P', uninstallerPath: null, installedAt: '1765000000' };
const ready = { id: 'd-p', productId: 'p', name: 'App p', version: '2.0', platform: 'windows', architecture: 'x64', filename: 'p.exe',
  state: 'ready', bytes: 1000, totalBytes: 1000, error: null, filePath: 'C:\\d\\p.exe' };

const rowOf = (productId) => `#installed-list [data-row-key="${productId}"]`;
const noteOf = (page, productId) => page.evaluate((selector) => document.querySelector(`${selector} .install-note`)?.textContent ?? null, rowOf(productId));

test('Uninstall of an app found on this PC asks first, runs its own uninstaller and reads Windows\' list again', async () => {
  const cases = [
    { name: 'gone from the list', run: { value: { finished: true, uninstalled: true } }, after: [], toast: 'Notepad++ (64-bit x64) was uninstalled.', note: null },
    { name: 'still listed', run: { value: { finished: true, uninstalled: false } }, after: [found], toast: '',
      note: 'The uninstaller has ended, but Windows still lists this app.' },
    { name: 'refused', run: { reject: 'Windows does not name an uninstaller Quillmere can run for this app. Uninstall it in Windows Settings › Apps.' },
      after: [found], toast: '', note: 'The uninstaller could not be opened. Windows does not name an uninstaller Quillmere can run for this app. Uninstall it in Windows Settings › Apps.' },
    { name: 'handed over', run: { value: { finished: false, uninstalled: false } }, after: [found], toast: '',
      note: 'The uninstaller was started. This list is read again when you come back to Quillmere.' },
  ];
  const shell = await openShell(harness, { answers: { detect_installs: { value: [found] } } });
  const { page } = shell;
  try {
    await page.click('button[data-view="installed"]');
    await page.waitForSelector(`${rowOf('npp')} [data-action="uninstall"]`);
    // Cancel in the confirmation runs nothing.
    await page.click(`${rowOf('npp')} [data-action="uninstall"]`);
    await page.waitForSelector('#confirm-dialog[open]');
    assert.equal(await page.textContent('#confirm-dialog-message'), 'Run the uninstaller of Notepad++ (64-bit x64) now? Windows lists it as installed on this PC.');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'confirm-dialog-cancel', 'a stray Enter does not uninstall');
    await page.click('#confirm-dialog-cancel');
    await settle(page);
    assert.deepEqual(await hostCalls(page, 'open_uninstaller'), []);

    for (const item of cases) {
      await setAnswer(page, 'detect_installs', { value: [found] });
      await page.click('button[data-view="installed"]');
      await page.waitForSelector(`${rowOf('npp')} [data-action="uninstall"]`);
      await setAnswer(page, 'open_uninstaller', item.run);
      await setAnswer(page, 'detect_installs', { value: item.after });
      await page.evaluate(() => { window.__fakeHost.calls.length = 0; document.getElementById('toast').textContent = ''; });
      await page.click(`${rowOf('npp')} [data-action="uninstall"]`);
      await page.waitForSelector('#confirm-dialog[open]');
      await page.click('#confirm-dialog-ok');
      await waitForCall(page, 'open_uninstaller');
      await settle(page);
      const commands = (await hostCalls(page)).map((call) => call.command).filter((command) => command !== 'list_downloads');
      assert.deepEqual(commands, item.run.reject ? ['open_uninstaller'] : ['open_uninstaller', 'detect_installs'], item.name);
      assert.deepEqual((await hostCalls(page, 'open_uninstaller')).map((call) => call.args), [{ productId: 'npp' }], item.name);
      assert.equal(await page.textContent('#toast'), item.toast, item.name);
      assert.equal(await page.locator(rowOf('npp')).count(), item.after.length, item.name);
      if (item.after.length) assert.equal(await noteOf(page, 'npp'), item.note, item.name);
    }
    // The uninstaller was handed over: coming back to the window reads Windows' list again.
    await setAnswer(page, 'detect_installs', { value: [] });
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await page.waitForSelector(rowOf('npp'), { state: 'detached' });
  } finally {
    await shell.close();
  }
});

test('an update says how its installer ended, and that it updated only when Windows lists the new version', async () => {
  const cases = [
    { name: 'cancelled', launch: { value: { exitCode: 1602, outcome: 'cancelled' } }, asks: false,
      note: 'The installer was cancelled, so nothing was changed. Retry' },
    { name: 'another installation', launch: { value: { exitCode: 1618, outcome: 'busy' } }, asks: false,
      note: 'Another installation is running. Wait until it has finished, then try again. Retry' },
    { name: 'an error', launch: { value: { exitCode: 1603, outcome: 'failed' } }, asks: false,
      note: 'The installer ended with error 1603, so nothing was recorded. Try again, or ask the app’s publisher. Retry' },
    { name: 'the old version still listed', launch: { value: true }, asks: true,
      detected: { record: null, installLocation: 'C:\\Apps\\P', uninstallerPath: null, listedVersion: '1.0' },
      note: 'The installer ended, but v1.0 is still installed. Retry' },
    { name: 'updated', launch: { value: true }, asks: true,
      detected: { record: { ...recorded, version: '2.0' }, installLocation: 'C:\\Apps\\P', uninstallerPath: null, listedVersion: '2.0' },
      installs: [{ ...recorded, version: '2.0' }], note: 'Updated to v2.0.' },
    { name: 'updated, Windows restarts to finish', launch: { value: { exitCode: 3010, outcome: 'restart' } }, asks: true,
      detected: { record: { ...recorded, version: '2.0' }, installLocation: 'C:\\Apps\\P', uninstallerPath: null, listedVersion: '2.0' },
      installs: [{ ...recorded, version: '2.0' }], note: 'Updated to v2.0.', lasting: 'Restart Windows to finish updating App p.' },
  ];
  for (const item of cases) {
    const shell = await openShell(harness, {
      answers: {
        list_downloads: { value: [ready] }, list_installs: { value: [recorded] }, is_app_running: { value: false },
        launch_install: item.launch, record_detected_install: { value: item.detected ?? null }
      }
    });
    const { page } = shell;
    try {
      await page.click('button[data-view="installed"]');
      await page.waitForSelector(`${rowOf('p')} [data-action="installUpdate"]`);
      if (item.installs) await setAnswer(page, 'list_installs', { value: item.installs });
      await page.click(`${rowOf('p')} [data-action="installUpdate"]`);
      await page.waitForFunction(([selector, note]) => document.querySelector(`${selector} .install-note`)?.textContent === note,
        [rowOf('p'), item.note]).catch(() => {});
      assert.equal(await noteOf(page, 'p'), item.note, item.name);
      const commands = (await hostCalls(page)).map((call) => call.command).filter((command) => ['is_app_running', 'launch_install', 'record_detected_install'].includes(command));
      assert.deepEqual(commands, ['is_app_running', 'launch_install', ...(item.asks ? ['record_detected_install'] : [])], item.name);
      assert.equal(await page.evaluate(() => document.getElementById('install-dialog').open), false, `${item.name}: no dialog`);
      assert.equal(await page.evaluate(() => document.getElementById('restart-notice')?.textContent ?? null), item.lasting ?? null, item.name);
      if (item.lasting) {
        // The notice stays, and follows a change of language.
        await page.evaluate(() => {
          const select = document.getElementById('settings-language-select');
          select.value = 'zh';
          select.dispatchEvent(new Event('change'));
        });
        assert.equal(await page.textContent('#restart-notice'), '请重启 Windows 以完成 App p 的更新。');
      }
      if (item.note.endsWith('Retry')) {
        // Retry opens the same installer again.
        await page.click(`${rowOf('p')} .install-note [data-action="retry"]`);
        await waitForCall(page, 'launch_install', 2);
      }
    } finally {
      await shell.close();
    }
  }
});

test('an app in use is named before its update starts, and Update anyway goes on', async () => {
  const shell = await openShell(harness, {
    answers: { list_downloads: { value: [ready] }, list_installs: { value: [recorded] }, is_app_running: [{ value: true }, { value: true }, { value: false }],
      launch_install: { value: true }, record_detected_install: { value: null } }
  });
  const { page } = shell;
  try {
    await page.click('button[data-view="installed"]');
    await page.click(`${rowOf('p')} [data-action="installUpdate"]`);
    await page.waitForSelector(`${rowOf('p')} .install-note [data-action="updateAnyway"]`);
    assert.equal(await noteOf(page, 'p'), 'Close App p before updating. Retry Update anyway');
    assert.deepEqual(await hostCalls(page, 'is_app_running'), [{ command: 'is_app_running', args: { productId: 'p' }, keys: ['productId'] }]);
    assert.deepEqual(await hostCalls(page, 'launch_install'), []);
    // Still running: Retry asks again and says the same.
    await page.click(`${rowOf('p')} .install-note [data-action="retry"]`);
    await waitForCall(page, 'is_app_running', 2);
    await settle(page);
    assert.deepEqual(await hostCalls(page, 'launch_install'), []);
    await page.click(`${rowOf('p')} .install-note [data-action="updateAnyway"]`);
    await waitForCall(page, 'launch_install');
    // Windows' list did not say where it went: the dialog asks, named plainly, and says why.
    await page.waitForSelector('#install-dialog[open]');
    assert.equal(await page.textContent('#install-dialog-title'), 'Where is this app installed?');
    assert.equal(await page.textContent('#install-dialog-intro'),
      'The installer has ended, but Windows does not list where this app went. Choose its folder or program file, or Cancel if you did not install it.');
    assert.equal(await page.inputValue('#install-location-input'), 'C:\\Apps\\P', 'prefilled with where the version before it was');
    assert.equal(await page.textContent('#install-dialog-save'), 'Save');
    assert.equal((await hostCalls(page, 'is_app_running')).length, 2, 'Update anyway does not ask again');
  } finally {
    await shell.close();
  }
});
