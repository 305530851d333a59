import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, openShell, hostCalls, emitHostEvent, setAnswer, settle } from './support/shell-page.mjs';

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
      { title: 'App a v2.1 · Windows', location: 'Location: C:\\Program Files\\App A', status: `Recorded · ${fromSeconds}`, buttons: ['Run uninstaller', 'Remove record'], tile: false },
      { title: 'App b v2.1 · macOS', location: null, status: `Recorded · ${fromSeconds}`, buttons: ['Remove record'], tile: false },
      { title: 'App c v2.1 · Android', location: null, status: `Recorded · ${fromIso}`, buttons: ['Remove record'], tile: false },
      { title: 'App d v2.1 · Windows', location: null, status: 'Recorded · ', buttons: ['Remove record'], tile: false },
      { title: 'App e v2.1 · Windows', location: null, status: 'Recorded · ', buttons: ['Remove record'], tile: false }
    ]);
  } finally {
    await shell.close();
  }
});

test('the uninstall flow records only after the user confirms and the host accepts', async () => {
  const record = install('u', { installLocation: 'C:\\U', uninstallerPath: 'C:\\U\\unins000.exe' });
  const cases = [
    { name: 'confirmed and accepted', confirm: true, answers: {}, commands: ['open_uninstaller', 'complete_uninstall', 'list_installs'], toast: 'Uninstallation recorded.', rows: 0 },
    { name: 'cancelled after the uninstaller opened', confirm: false, answers: {}, commands: ['open_uninstaller'], toast: '', rows: 1 },
    // The uninstaller did open: the toast says the uninstall is not recorded, and the host says why.
    { name: 'installation path still exists', confirm: true, answers: { complete_uninstall: { reject: 'The recorded installation path still exists. The uninstall was not recorded as complete.' } },
      commands: ['open_uninstaller', 'complete_uninstall'], toast: 'The uninstall was not recorded. The recorded installation path still exists. The uninstall was not recorded as complete.', rows: 1 },
    { name: 'uninstaller cannot be opened', confirm: null, answers: { open_uninstaller: { reject: 'The recorded uninstaller does not exist.' } },
      commands: ['open_uninstaller'], toast: 'The uninstaller could not be opened. The recorded uninstaller does not exist.', rows: 1 }
  ];
  const shell = await openShell(harness);
  const { page } = shell;
  const windowDialogs = [];
  page.on('dialog', (dialog) => { windowDialogs.push(dialog.message()); dialog.dismiss(); });
  const question = () => page.evaluate(() => {
    const dialog = document.getElementById('confirm-dialog');
    return dialog.open ? document.getElementById('confirm-dialog-message').textContent : null;
  });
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
      await page.click('text=Run uninstaller');
      await settle(page);
      assert.equal(await question(), item.confirm === null ? null
        : 'After the uninstaller finishes, click OK only if the recorded installation path no longer exists.', item.name);
      if (item.confirm !== null) await page.click(item.confirm ? '#confirm-dialog-ok' : '#confirm-dialog-cancel');
      await settle(page);
      const calls = await hostCalls(page);
      assert.deepEqual(calls.map((call) => call.command), item.commands, item.name);
      for (const call of calls.filter((entry) => entry.command !== 'list_installs')) assert.deepEqual(call.args, { productId: 'u' }, item.name);
      assert.deepEqual(windowDialogs, [], item.name);
      assert.equal(await page.textContent('#toast'), item.toast, item.name);
      assert.equal(await page.locator('#installed-list .download-row').count(), item.rows, item.name);
    }
  } finally {
    await shell.close();
  }
});

test('removing a record asks first and reloads the list', async () => {
  const record = install('r');
  const shell = await openShell(harness, { answers: { list_installs: { value: [record] } } });
  const { page } = shell;
  try {
    await page.click('button[data-view="installed"]');
    await page.waitForSelector('#installed-list .download-row');
    await page.evaluate(() => { window.__fakeHost.calls.length = 0; });
    await page.click('#installed-list >> text=Remove record');
    assert.equal(await page.textContent('#confirm-dialog-message'), 'Remove this Quillmere record? This does not uninstall the software.');
    await page.keyboard.press('Escape');
    await settle(page);
    assert.deepEqual(await hostCalls(page), [], 'cancel sends nothing');

    await setAnswer(page, 'list_installs', { value: [] });
    await page.click('#installed-list >> text=Remove record');
    await page.click('#confirm-dialog-ok');
    await page.waitForSelector('#installed-list .empty-state');
    assert.deepEqual((await hostCalls(page)).map((call) => [call.command, call.args]),
      [['remove_install_record', { productId: 'r' }], ['list_installs', null]]);

    await setAnswer(page, 'list_installs', { value: [record] });
    await setAnswer(page, 'remove_install_record', { reject: 'The install log could not be written.' });
    await page.click('button[data-view="installed"]');
    await page.click('#installed-list >> text=Remove record');
    await page.click('#confirm-dialog-ok');
    await settle(page);
    assert.equal(await page.textContent('#toast'), 'The install log could not be written.');
    assert.equal(await page.locator('#installed-list .download-row').count(), 1);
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
    assert.equal(await page.textContent('#toast'), 'Installation recorded.');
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
    await page.click('text=Record install');
    await page.waitForSelector('#install-dialog[open]');
    await page.fill('#install-location-input', 'C:\\Somewhere');
    await page.keyboard.press('Escape');
    await page.waitForSelector('#install-dialog', { state: 'hidden' });
    await page.click('text=Record install');
    await page.click('#install-dialog-cancel');
    await page.waitForSelector('#install-dialog', { state: 'hidden' });

    assert.equal(await page.textContent('#install-dialog-intro'),
      'Confirm that this software is already installed. Quillmere will save its name and the current date and time.');

    await page.locator('#download-list').getByRole('button', { name: 'Open', exact: true }).click();
    await settle(page);
    assert.deepEqual(dialogs, []);
    assert.equal(await page.evaluate(() => document.getElementById('install-dialog').open), false);
    assert.deepEqual((await hostCalls(page)).map((call) => call.command).filter((command) => !command.startsWith('get_') && !command.startsWith('list_')),
      ['launch_install']);
    assert.equal(await page.textContent('#toast'), '');
  } finally {
    await shell.close();
  }
});

test('a package that cannot be opened shows the install failure and no dialog', async () => {
  const shell = await openShell(harness, { answers: { list_downloads: { value: [readyDownload] }, launch_install: { reject: 'No application is associated with this file.' } } });
  const { page } = shell;
  page.on('dialog', (dialog) => dialog.accept());
  try {
    await page.click('button[data-view="downloads"]');
    await page.click('text=Install package');
    await settle(page);
    assert.equal(await page.textContent('#toast'), 'The installer could not be opened. No application is associated with this file.');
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
    await page.click('text=Record install');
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
