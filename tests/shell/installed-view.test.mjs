import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, openShell, hostCalls, emitHostEvent, setAnswer, settle, waitForCall, pressRowButton } from './support/shell-page.mjs';

let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness.close(); });

const SECONDS = 1765000000;

function install(productId, fields) {
  return { id: `id-${productId}`, productId, name: `App ${productId}`, version: '2.1', platform: 'windows', packagePath: 'C:\\pkg.exe', installLocation: null, uninstallerPath: null, installedAt: String(SECONDS), ...fields };
}

function readInstalls(page) {
  return page.$$eval('#installed-list .download-row', (rows) => rows.map((row) => ({
    title: row.querySelector('.download-title').textContent,
    location: row.querySelector('.install-location')?.textContent ?? null,
    status: row.querySelector('.download-state.ready').textContent,
    buttons: Array.from(row.querySelectorAll('button')).map((button) => button.textContent),
    tile: row.querySelector('.download-mark') !== null
  })));
}

test('install records show location, recorded time and their actions', async () => {
  const records = [
    install('a', { installLocation: 'C:\\Program Files\\App A', uninstallerPath: 'C:\\Program Files\\App A\\uninstall.exe', installedAt: SECONDS }),
    install('b', { platform: 'macos', installedAt: String(SECONDS) }),
    install('c', { platform: 'android', installedAt: '2026-03-04T05:06:07Z' }),
    install('d', { installedAt: '' }),
    install('e', { installedAt: 'last week' })
  ];
  const shell = await openShell(harness, { answers: { list_installs: { value: records } } });
  try {
    const { page } = shell;
    await page.click('button[data-view="installed"]');
    await page.waitForSelector('#installed-list .download-row');
    const [fromSeconds, fromIso] = await page.evaluate(([seconds]) =>
      [new Date(seconds * 1000).toLocaleString(), new Date('2026-03-04T05:06:07Z').toLocaleString()], [SECONDS]);
    assert.deepEqual(await readInstalls(page), [
      { title: 'App a v2.1 · Windows', location: 'Location: C:\\Program Files\\App A', status: `Recorded · ${fromSeconds}`, buttons: ['Run uninstaller', 'Mark as uninstalled'], tile: false },
      { title: 'App b v2.1 · macOS', location: null, status: `Recorded · ${fromSeconds}`, buttons: ['Uninstall', 'Mark as uninstalled'], tile: false },
      { title: 'App c v2.1 · Android', location: null, status: `Recorded · ${fromIso}`, buttons: ['Uninstall', 'Mark as uninstalled'], tile: false },
      { title: 'App d v2.1 · Windows', location: null, status: 'Recorded · ', buttons: ['Uninstall', 'Mark as uninstalled'], tile: false },
      { title: 'App e v2.1 · Windows', location: null, status: 'Recorded · ', buttons: ['Uninstall', 'Mark as uninstalled'], tile: false }
    ]);
  } finally {
    await shell.close();
  }
});

// Where the host waits for the uninstaller it answers once it ended; the row says what follows
// and keeps saying it.
test('an uninstall ends on its row: recorded when the app is gone, otherwise a way to mark it', async () => {
  const record = install('u', { installLocation: 'C:\\U', uninstallerPath: 'C:\\U\\unins000.exe' });
  const cases = [
    { name: 'waited for and the app is gone', button: 'Run uninstaller', answers: { open_uninstaller: { value: { finished: true, uninstalled: true } } },
      commands: ['open_uninstaller', 'list_installs'], toast: 'Uninstallation recorded.', note: null, rows: 0 },
    { name: 'waited for, the app is still there', button: 'Run uninstaller', answers: { open_uninstaller: { value: { finished: true, uninstalled: false } } },
      commands: ['open_uninstaller'], toast: '', note: 'The uninstaller has ended, but the app is still at its recorded location.', rows: 1 },
    { name: 'started where nothing can wait for it', button: 'Run uninstaller', answers: { open_uninstaller: { value: { finished: false, uninstalled: false } } },
      commands: ['open_uninstaller'], toast: '', note: 'The uninstaller was started. When it has finished, choose Mark as uninstalled.', rows: 1 },
    { name: 'the uninstaller removed itself', button: 'Run uninstaller', answers: { open_uninstaller: { reject: 'The recorded uninstaller does not exist.' } },
      commands: ['open_uninstaller'], toast: '', note: 'The uninstaller could not be opened. The recorded uninstaller does not exist.', rows: 1 },
  ];
  const shell = await openShell(harness);
  const { page } = shell;
  const windowDialogs = [];
  page.on('dialog', (dialog) => { windowDialogs.push(dialog.message()); dialog.dismiss(); });
  try {
    for (const item of cases) {
      for (const command of ['open_uninstaller', 'complete_uninstall']) await setAnswer(page, command, item.answers[command] || { value: null });
      await setAnswer(page, 'list_installs', { value: [record] });
      await page.click('button[data-view="installed"]');
      await page.waitForSelector('#installed-list .download-row');
      await setAnswer(page, 'list_installs', { value: [] });
      await page.evaluate(() => {
        window.__fakeHost.calls.length = 0;
        document.getElementById('toast').textContent = '';
      });
      await page.locator('#installed-list button', { hasText: item.button }).focus();
      await page.keyboard.press('Enter');
      await settle(page);
      const calls = await hostCalls(page);
      assert.deepEqual(calls.map((call) => call.command), item.commands, item.name);
      for (const call of calls.filter((entry) => entry.command !== 'list_installs')) assert.deepEqual(call.args, { productId: 'u' }, item.name);
      assert.deepEqual(windowDialogs, [], item.name);
      assert.equal(await page.evaluate(() => document.getElementById('confirm-dialog').open), false, `${item.name}: nothing to confirm`);
      assert.equal(await page.textContent('#toast'), item.toast, item.name);
      assert.equal(await page.locator('#installed-list .download-row').count(), item.rows, item.name);
      const note = await page.evaluate(() => document.querySelector('#installed-list .install-note')?.textContent ?? null);
      assert.equal(note, item.note, item.name);
      if (item.rows) {
        // The keyboard stays on the row's action, not on the page body.
        assert.equal(await page.evaluate(() => document.activeElement.textContent), item.button, `${item.name}: focus`);
      }
    }
  } finally {
    await shell.close();
  }
});

test('an update follows its download on the Installed row and installs from there', async () => {
  const record = install('p', { version: '1.0' });
  const download = (state, fields) => ({ id: 'd-p', productId: 'p', name: 'App p', version: '2.0', platform: 'windows', architecture: 'x64',
    filename: 'p.exe', state, bytes: 0, totalBytes: 1000000, error: null, filePath: null, ...fields });
  const shell = await openShell(harness, { answers: { list_installs: { value: [record] } } });
  const { page } = shell;
  const row = () => page.evaluate(() => {
    const node = document.querySelector('#installed-list .download-row');
    return { update: node.querySelector('.install-update')?.textContent ?? null,
      buttons: Array.from(node.querySelectorAll('button')).map((button) => button.textContent) };
  });
  try {
    await page.click('button[data-view="installed"]');
    await page.waitForSelector('#installed-list .download-row');
    await emitHostEvent(page, 'downloads:changed', [download('downloading', { bytes: 250000 })]);
    assert.deepEqual(await row(), { update: 'v2.0 · Downloading · 250.0 KB / 1.0 MB · 25%', buttons: ['Uninstall', 'Mark as uninstalled'] });
    await emitHostEvent(page, 'downloads:changed', [download('canceled', { bytes: 250000 })]);
    assert.deepEqual(await row(), { update: 'v2.0 · Stopped · 250.0 KB / 1.0 MB', buttons: ['Continue', 'Uninstall', 'Mark as uninstalled'] });
    await emitHostEvent(page, 'downloads:changed', [download('ready', { bytes: 1000000, filePath: 'C:\\d\\p.exe' })]);
    assert.deepEqual(await row(), { update: 'v2.0 · SHA-256 verified', buttons: ['Install update', 'Uninstall', 'Mark as uninstalled'] });
    await page.evaluate(() => { window.__fakeHost.calls.length = 0; });
    await page.click('#installed-list >> text=Install update');
    await settle(page);
    // Whether the app is in use, then the installer; Windows' own list is asked next, and with
    // nothing found there the dialog asks.
    assert.deepEqual((await hostCalls(page)).map((call) => [call.command, call.args]),
      [['is_app_running', { productId: 'p' }], ['launch_install', { id: 'd-p' }], ['record_detected_install', { id: 'd-p' }]]);
    assert.equal(await page.evaluate(() => document.getElementById('install-dialog').open), true, 'then asks where it went');
  } finally {
    await shell.close();
  }
});

test('a downloaded package of an app recorded as installed offers no second install', async () => {
  const record = install('q', { version: '2.0' });
  const ready = { id: 'd-q', productId: 'q', name: 'App q', version: '2.0', platform: 'windows', architecture: 'x64',
    filename: 'q.exe', state: 'ready', bytes: 9, totalBytes: 9, error: null, filePath: 'C:\\d\\q.exe' };
  const shell = await openShell(harness, { answers: { list_installs: { value: [record] }, list_downloads: { value: [ready] } } });
  const { page } = shell;
  try {
    await page.click('button[data-view="downloads"]');
    await page.waitForSelector('#download-list .installed-note');
    const date = await page.evaluate(([seconds]) => new Date(seconds * 1000).toLocaleDateString('en'), [SECONDS]);
    assert.deepEqual(await page.$$eval('#download-list .download-actions > *', (nodes) => nodes.map((node) => node.textContent)),
      ['Show file', `Installed ${date}`, 'Remove from list', 'Delete file']);
  } finally {
    await shell.close();
  }
});

test('Mark as uninstalled takes the row away with Undo, and drops the record only once Undo is past', async () => {
  const record = install('r');
  const shell = await openShell(harness, { clock: true, answers: { list_installs: { value: [record] } } });
  const { page } = shell;
  const row = () => page.evaluate(() => {
    const node = document.querySelector('#installed-list .download-row');
    return node && { note: node.querySelector('.install-note')?.textContent ?? null,
      buttons: Array.from(node.querySelectorAll('button')).map((button) => button.textContent), focus: document.activeElement.textContent };
  });
  try {
    await page.click('button[data-view="installed"]');
    await page.waitForSelector('#installed-list .download-row');
    await page.evaluate(() => { window.__fakeHost.calls.length = 0; });
    await page.focus('#installed-list [data-action="markUninstalled"]');
    await page.keyboard.press('Enter');
    assert.deepEqual(await row(), { note: 'Marked as uninstalled.', buttons: ['Undo'], focus: 'Undo' });
    await page.keyboard.press('Enter');
    assert.deepEqual(await row(), { note: null, buttons: ['Uninstall', 'Mark as uninstalled'], focus: 'Mark as uninstalled' });
    await page.clock.runFor(10000);
    await settle(page);
    assert.deepEqual(await hostCalls(page), [], 'Undo sends nothing');

    await setAnswer(page, 'list_installs', { value: [] });
    await page.keyboard.press('Enter');
    await page.clock.runFor(7000);
    await settle(page);
    assert.deepEqual(await hostCalls(page), [], 'nothing before Undo is past');
    await page.clock.runFor(1500);
    await page.waitForSelector('#installed-list .empty-state');
    assert.deepEqual((await hostCalls(page)).map((call) => [call.command, call.args]),
      [['remove_install_record', { productId: 'r' }], ['list_installs', null]]);
    assert.equal(await page.textContent('#toast'), 'Uninstallation recorded.');

    // A record the host cannot drop stays, and its row says why.
    await setAnswer(page, 'list_installs', { value: [record] });
    await setAnswer(page, 'remove_install_record', { reject: 'The install log could not be written.' });
    await page.click('button[data-view="installed"]');
    await page.waitForSelector('#installed-list [data-action="markUninstalled"]');
    await page.click('#installed-list [data-action="markUninstalled"]');
    await page.clock.runFor(8500);
    await settle(page);
    assert.equal((await row()).note, 'The install log could not be written.');
  } finally {
    await shell.close();
  }
});

test('with no uninstaller known, Uninstall says where it is done, with Windows Settings a click away on Windows', async () => {
  const record = install('w');
  const found = { productId: 'found-app', name: 'Found App', version: '3.0', publisher: null, installLocation: 'C:\\Found', scope: 'user' };
  const shell = await openShell(harness, { answers: { list_installs: { value: [record] }, detect_installs: { value: [found] } } });
  const { page } = shell;
  const rowOf = (key) => page.evaluate((productId) => {
    const node = document.querySelector(`#installed-list [data-row-key="${productId}"]`);
    return { note: node.querySelector('.install-note')?.textContent ?? null,
      buttons: Array.from(node.querySelectorAll('.download-actions button')).map((button) => button.textContent) };
  }, key);
  try {
    await page.evaluate(() => Object.defineProperty(Navigator.prototype, 'userAgent', { get: () => 'Mozilla/5.0 (Windows NT 10.0; Win64; x64)' }));
    await page.click('button[data-view="installed"]');
    await page.waitForSelector('#installed-list [data-row-key="found-app"]');
    assert.deepEqual((await rowOf('found-app')).buttons, ['Open folder', 'Uninstall']);
    await page.click('#installed-list [data-row-key="w"] [data-action="uninstall"]');
    assert.equal((await rowOf('w')).note, 'Quillmere does not know this app’s uninstaller. Uninstall it in Windows Settings › Apps › Installed apps, '
      + 'then choose Mark as uninstalled. Open Windows Settings');
    assert.equal(await page.evaluate(() => document.activeElement.dataset.action), 'openAppsSettings');
    await page.keyboard.press('Enter');
    await waitForCall(page, 'open_apps_settings');

    await page.click('#installed-list [data-row-key="found-app"] [data-action="uninstall"]');
    assert.match((await rowOf('found-app')).note, /^Uninstall this app in Windows Settings › Apps › Installed apps;/);
    await page.click('#installed-list [data-row-key="found-app"] [data-action="openAppFolder"]');
    await waitForCall(page, 'open_install_folder');
    assert.deepEqual((await hostCalls(page, 'open_install_folder')).map((call) => call.args), [{ productId: 'found-app' }]);

    // Elsewhere there is no Windows Settings to open: the row only says how.
    await page.evaluate(() => Object.defineProperty(Navigator.prototype, 'userAgent', { get: () => 'Mozilla/5.0 (X11; Linux x86_64)' }));
    await page.click('#installed-list [data-row-key="w"] [data-action="uninstall"]');
    assert.equal(await page.locator('#installed-list [data-action="openAppsSettings"]').count(), 0);
  } finally {
    await shell.close();
  }
});

const readyDownload = { id: 'dl-1', productId: 'tool', name: 'Tool', version: '4.2', platform: 'windows', architecture: 'x64', filename: 'tool.exe', state: 'ready', bytes: 10, totalBytes: 10, error: null, filePath: 'C:\\dl\\tool.exe' };

test('after the installer, the install dialog shows refusals until the host accepts a location', async () => {
  const refusal = 'The installation location was not found. Enter an existing app folder or executable.';
  const saved = install('tool', { name: 'Tool', installLocation: 'C:\\Apps\\Tool', uninstallerPath: 'C:\\Apps\\Tool\\uninstall.exe' });
  const shell = await openShell(harness, {
    answers: {
      list_downloads: { value: [readyDownload] },
      record_install: [{ reject: refusal }, { value: saved }],
      list_installs: [{ value: [] }, { value: [saved] }]
    }
  });
  const { page } = shell;
  const dialogs = [];
  page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.accept(); });
  try {
    await page.click('button[data-view="downloads"]');
    await page.click('text=Install package');
    await page.waitForSelector('#install-dialog[open]');
    assert.deepEqual(dialogs, []);
    assert.equal(await page.textContent('#install-dialog-intro'),
      'When the publisher\'s installer has finished, record where the software now lives. Cancel if you did not install it.');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'install-location-input');
    assert.equal(await page.textContent('#install-dialog-product'), 'Tool · v4.2 · Windows');

    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('install-dialog-error').textContent);
    assert.equal(await page.textContent('#install-dialog-error'), refusal);
    assert.equal(await page.getAttribute('#install-location-input', 'aria-invalid'), 'true');
    assert.equal(await page.isVisible('#install-dialog'), true, 'the dialog stays for a correction');

    await page.fill('#install-location-input', '  C:\\Apps\\Tool ');
    await page.fill('#uninstaller-path-input', 'C:\\Apps\\Tool\\uninstall.exe');
    await page.click('#install-dialog-save');
    await page.waitForSelector('#install-dialog', { state: 'hidden' });
    await page.waitForSelector('#installed-list .download-row', { state: 'attached' });
    assert.deepEqual((await hostCalls(page, 'record_install')).map((call) => call.args), [
      { id: 'dl-1', installLocation: '', uninstallerPath: null },
      { id: 'dl-1', installLocation: 'C:\\Apps\\Tool', uninstallerPath: 'C:\\Apps\\Tool\\uninstall.exe' }
    ]);
    // Its installer has done its work: the toast offers to delete it.
    assert.deepEqual(await page.evaluate(() => [document.querySelector('#toast .toast-text').textContent,
      document.querySelector('#toast .toast-action').textContent]), ['Installation recorded.', 'Delete installer']);
    await page.click('#toast .toast-action');
    await waitForCall(page, 'remove_download');
    assert.deepEqual((await hostCalls(page, 'remove_download')).map((call) => call.args), [{ id: 'dl-1', deleteFile: true }]);
  } finally {
    await shell.close();
  }
});

test('closing the install dialog records nothing, and Android packages never ask', async () => {
  const android = { ...readyDownload, id: 'dl-2', productId: 'droid', platform: 'android' };
  const shell = await openShell(harness, { answers: { list_downloads: { value: [readyDownload, android] } } });
  const { page } = shell;
  const dialogs = [];
  page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.accept(); });
  try {
    await page.click('button[data-view="downloads"]');
    await pressRowButton(page, '#download-list', 'Record install');
    await page.waitForSelector('#install-dialog[open]');
    await page.fill('#install-location-input', 'C:\\Somewhere');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#install-dialog', { state: 'hidden' });
    await pressRowButton(page, '#download-list', 'Record install');
    await page.click('#install-dialog-cancel');
    await page.waitForSelector('#install-dialog', { state: 'hidden' });

    assert.equal(await page.textContent('#install-dialog-intro'),
      'Confirm that this software is already installed. Quillmere will save its name and the current date and time.');

    await page.locator('#download-list').getByRole('button', { name: 'Open', exact: true }).click();
    await settle(page);
    assert.deepEqual(dialogs, []);
    assert.equal(await page.evaluate(() => document.getElementById('install-dialog').open), false);
    assert.deepEqual((await hostCalls(page)).map((call) => call.command)
      .filter((command) => !command.startsWith('get_') && !command.startsWith('list_') && command !== 'detect_installs'),
      ['launch_install']);
    assert.equal(await page.textContent('#toast'), '');
  } finally {
    await shell.close();
  }
});

test('a package that cannot be opened shows the install failure on its row and no dialog', async () => {
  const shell = await openShell(harness, { answers: { list_downloads: { value: [readyDownload] }, launch_install: { reject: 'No application is associated with this file.' } } });
  const { page } = shell;
  page.on('dialog', (dialog) => dialog.accept());
  try {
    await page.click('button[data-view="downloads"]');
    await page.click('text=Install package');
    await settle(page);
    // The failure stays on its row; the view shows it, so no toast covers it.
    assert.equal(await page.textContent('#download-list .row-error'), 'The installer could not be opened. No application is associated with this file.');
    assert.equal(await page.textContent('#toast'), '');
    assert.equal(await page.evaluate(() => document.getElementById('install-dialog').open), false);
  } finally {
    await shell.close();
  }
});

test('Browse… fills each path from the system chooser, and a cancel or a failure leaves it as it was', async () => {
  const shell = await openShell(harness, {
    answers: {
      list_downloads: { value: [readyDownload] },
      choose_path: [{ value: 'C:\\Apps\\Tool' }, { value: null }, { value: 'C:\\Apps\\Tool\\uninstall.exe' }, { reject: 'No file chooser is available here.' }]
    }
  });
  const { page } = shell;
  const values = () => page.evaluate(() => [document.getElementById('install-location-input').value, document.getElementById('uninstaller-path-input').value]);
  try {
    await page.click('button[data-view="downloads"]');
    await pressRowButton(page, '#download-list', 'Record install');
    await page.click('#install-location-choose');
    await settle(page);
    assert.deepEqual(await values(), ['C:\\Apps\\Tool', '']);
    await page.click('#uninstaller-path-choose');
    await settle(page);
    assert.deepEqual(await values(), ['C:\\Apps\\Tool', ''], 'a cancel changes nothing');
    await page.click('#uninstaller-path-choose');
    await settle(page);
    assert.deepEqual(await values(), ['C:\\Apps\\Tool', 'C:\\Apps\\Tool\\uninstall.exe']);
    await page.click('#install-location-choose');
    await settle(page);
    assert.deepEqual(await values(), ['C:\\Apps\\Tool', 'C:\\Apps\\Tool\\uninstall.exe']);
    assert.equal(await page.textContent('#toast'), 'The file chooser could not be opened. No file chooser is available here.');
    assert.deepEqual((await hostCalls(page, 'choose_path')).map((call) => call.args.kind), ['folder', 'file', 'file', 'folder']);
  } finally {
    await shell.close();
  }
});

// Windows' list knew the app but gave no location that exists: the dialog asks, with what it knew.
test('after the installer, the dialog is prefilled with what the installed-programs list said', async () => {
  const shell = await openShell(harness, {
    answers: {
      list_downloads: { value: [readyDownload] },
      record_detected_install: { value: { record: null, installLocation: 'C:\\Apps\\Tool', uninstallerPath: 'C:\\Apps\\Tool\\unins000.exe' } }
    }
  });
  const { page } = shell;
  try {
    await page.click('button[data-view="downloads"]');
    await page.click('text=Install package');
    await page.waitForSelector('#install-dialog[open]');
    assert.deepEqual(await page.evaluate(() => [document.getElementById('install-location-input').value, document.getElementById('uninstaller-path-input').value]),
      ['C:\\Apps\\Tool', 'C:\\Apps\\Tool\\unins000.exe']);
    assert.deepEqual((await hostCalls(page)).map((call) => call.command).filter((command) => command.includes('install') && !command.startsWith('list_') && command !== 'detect_installs'),
      ['launch_install', 'record_detected_install']);
  } finally {
    await shell.close();
  }
});

test('an update the installed-programs list says nothing of is prefilled with where the version before it was', async () => {
  const before = install('tool', { name: 'Tool', version: '4.1', installLocation: 'C:\\Apps\\Tool', uninstallerPath: 'C:\\Apps\\Tool\\uninstall.exe' });
  const shell = await openShell(harness, {
    answers: {
      list_downloads: { value: [readyDownload] },
      list_installs: { value: [before] },
      record_detected_install: { value: { record: null, installLocation: null, uninstallerPath: null } }
    }
  });
  const { page } = shell;
  try {
    await page.click('button[data-view="downloads"]');
    await page.waitForSelector('#download-list [data-action="install"]');
    await page.click('#download-list [data-action="install"]');
    await page.waitForSelector('#install-dialog[open]');
    assert.deepEqual(await page.evaluate(() => [document.getElementById('install-location-input').value, document.getElementById('uninstaller-path-input').value]),
      ['C:\\Apps\\Tool', 'C:\\Apps\\Tool\\uninstall.exe']);
  } finally {
    await shell.close();
  }
});

test('coming back to the window while the install dialog asks looks in Windows\' list again, and an entry found there closes it', async () => {
  const saved = install('tool', { name: 'Tool', version: '4.2', installLocation: 'C:\\Apps\\Tool' });
  const shell = await openShell(harness, {
    answers: {
      list_downloads: { value: [readyDownload] },
      record_detected_install: [{ value: { record: null, installLocation: null, uninstallerPath: null } },
        { value: { record: null, installLocation: null, uninstallerPath: null } },
        { value: { record: saved, installLocation: 'C:\\Apps\\Tool', uninstallerPath: null } }]
    }
  });
  const { page } = shell;
  try {
    await page.click('button[data-view="downloads"]');
    await page.waitForSelector('#download-list [data-action="install"]');
    await page.click('#download-list [data-action="install"]');
    await page.waitForSelector('#install-dialog[open]');
    // Not there yet: the dialog stays.
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await waitForCall(page, 'record_detected_install', 2);
    await settle(page);
    assert.equal(await page.evaluate(() => document.getElementById('install-dialog').open), true);
    await setAnswer(page, 'list_installs', { value: [saved] });
    await page.evaluate(() => window.dispatchEvent(new Event('focus')));
    await page.waitForSelector('#install-dialog', { state: 'hidden' });
    await page.waitForFunction(() => document.querySelector('#toast .toast-text')?.textContent === 'Installation found and recorded.');
    assert.deepEqual(await hostCalls(page, 'record_install'), [], 'nothing typed, nothing recorded by hand');
  } finally {
    await shell.close();
  }
});
