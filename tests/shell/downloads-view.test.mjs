import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, openShell, hostCalls, emitHostEvent, setAnswer, releaseHeld, settle, waitForCall, pressRowButton } from './support/shell-page.mjs';

let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness.close(); });

function record(id, fields) {
  return { id, productId: `product-${id}`, name: `App ${id}`, version: '1.0', platform: 'windows', architecture: 'x64', filename: `${id}.exe`, state: 'ready', bytes: 0, totalBytes: 0, error: null, filePath: null, ...fields };
}

// Reads what a row shows, in the words the user sees, in the host's order: the screen shows the
// newest record, the host's last, on top.
async function readRows(page) {
  return (await readScreenRows(page)).reverse();
}

function readScreenRows(page) {
  return page.$$eval('#download-list .download-row', (rows) => rows.map((row) => {
    const bar = row.querySelector('progress');
    const details = row.querySelector('details.download-error');
    return {
      mark: row.querySelector('.download-mark').textContent,
      title: row.querySelector('.download-title').textContent,
      status: row.querySelector('.download-state').textContent,
      next: row.querySelector('.download-next')?.textContent ?? '',
      statusClass: row.querySelector('.download-state').className,
      progress: bar.position === -1 ? 'indeterminate' : [bar.max, bar.value],
      buttons: Array.from(row.querySelectorAll('.download-actions button'))
        .map((button) => (button.disabled ? `(${button.textContent})` : button.textContent)),
      // Past three actions the rest wait behind More.
      menu: Array.from(row.querySelectorAll('.row-more-menu button')).map((button) => button.textContent),
      details: details ? [details.open, details.querySelector('summary').textContent, details.textContent.replace(details.querySelector('summary').textContent, '')] : null
    };
  }));
}

test('rows show status, size, progress and the actions of each state', async () => {
  const cases = [
    [record('a', { state: 'downloading', bytes: 2500000, totalBytes: 10000000 }),
      { status: 'Downloading · 2.5 MB / 10.0 MB · 25%', progress: [10000000, 2500000], buttons: ['Stop'] }],
    [record('b', { state: 'downloading', bytes: 4500, totalBytes: null }),
      { status: 'Downloading · 4.5 KB', progress: 'indeterminate', buttons: ['Stop'] }],
    [record('c', { state: 'downloading', bytes: 12000000, totalBytes: 10000000 }),
      { status: 'Downloading · 12.0 MB / 10.0 MB · 100%', progress: [10000000, 10000000], buttons: ['Stop'] }],
    [record('d', { state: 'downloading', bytes: 0, totalBytes: 999999 }),
      { status: 'Downloading · 0 B / 1000.0 KB · 0%', progress: [999999, 0], buttons: ['Stop'] }],
    [record('e', { state: 'downloading', bytes: 1, totalBytes: 0 }),
      { status: 'Downloading · 0.0 KB', progress: 'indeterminate', buttons: ['Stop'] }],
    [record('f', { state: 'queued' }), { status: 'Queued', progress: [1, 0], buttons: ['Stop'] }],
    [record('g', { state: 'verifying', bytes: 500, totalBytes: 500 }), { status: 'Verifying package', progress: [500, 500], buttons: ['Stop'] }],
    // "Stopping…" once, in the status line; the Stop button stays, disabled.
    [record('h', { state: 'stopping', bytes: 50, totalBytes: 100 }), { status: 'Stopping…', progress: [100, 50], buttons: ['(Stop)'] }],
    [record('i', { state: 'ready', version: 'v3.5.2', bytes: 300, totalBytes: null }),
      { title: 'App i v3.5.2 · Windows', status: 'SHA-256 verified', progress: [300, 300], buttons: ['Show file', 'Install package', 'More', 'Record install', 'Remove from list', 'Delete file'], menu: ['Record install', 'Remove from list', 'Delete file'] }],
    [record('j', { state: 'ready', platform: 'android', bytes: 0, totalBytes: 0 }),
      { title: 'App j v1.0 · Android', progress: [1, 1], buttons: ['Show file', 'Open', 'More', 'Remove from list', 'Delete file'], menu: ['Remove from list', 'Delete file'] }],
    // A failure says why in plain words and how far it got; the host's words stay under the details.
    [record('k', { state: 'failed', error: 'Package server returned HTTP 503 Service Unavailable', bytes: 2100000, totalBytes: 98000000 }),
      { status: 'Download failed: The server had a problem (HTTP 503) · 2.1 MB / 98.0 MB', progress: [98000000, 2100000],
        next: 'Try again in a few minutes.', buttons: ['Try again', 'Remove from list', 'Delete file'], details: [false, 'Technical details', 'Package server returned HTTP 503 Service Unavailable'] }],
    [record('k2', { state: 'failed', error: 'Could not resolve host: github.com' }),
      { status: 'Download failed: No connection to github.com', next: 'Check your internet connection, then try again.', buttons: ['Try again', 'Remove from list'] }],
    // The server does not have the file: asking again cannot help, so no retry is offered.
    [record('k5', { state: 'failed', error: 'The package server returned HTTP 404 Not Found' }),
      { status: 'Download failed: The server does not have this file (HTTP 404)',
        next: 'Trying again will not help; a newer catalog may list the file’s new address.', buttons: ['Remove from list'] }],
    [record('k3', { state: 'failed', error: 'Recv failure: Connection reset by peer', bytes: 1000000, totalBytes: 2000000 }),
      { status: 'Download failed: The server stopped sending · 1.0 MB / 2.0 MB', buttons: ['Try again', 'Remove from list', 'Delete file'] }],
    // The file that failed its digest is gone: nothing to continue from and nothing to delete.
    [record('k4', { state: 'failed', error: 'SHA-256 verification failed; the partial file was discarded.', bytes: 500, totalBytes: 500 }),
      { status: 'Verification failed: the file did not match the catalog’s SHA-256 and was deleted', progress: [1, 0], buttons: ['Download again', 'Remove from list'] }],
    [record('l', { state: 'failed', error: '' }), { status: 'Download failed', details: null, next: '', buttons: ['Try again', 'Remove from list'] }],
    [record('m', { state: 'canceled', platform: 'macos', bytes: 12000, totalBytes: 70000000 }),
      { title: 'App m v1.0 · macOS', status: 'Stopped · 12.0 KB / 70.0 MB', next: '', buttons: ['Continue', 'Remove from list', 'Delete file'] }],
    [record('m2', { state: 'canceled' }), { status: 'Stopped', buttons: ['Continue', 'Remove from list'] }],
    // Deleted outside the app: nothing to continue from and nothing to delete.
    [record('m3', { state: 'failed', bytes: 0, error: 'The downloaded file is missing. Download it again.' }),
      { status: 'The downloaded file is missing. Download it again.', buttons: ['Download again', 'Remove from list'] }],
    [record('n', { state: 'paused' }), { status: 'Queued', statusClass: 'download-state paused', buttons: ['Remove from list', 'Delete file'] }],
    [record('o', { state: 'ready', name: '<img src=x onerror="window.injected=1">Tool' }),
      { mark: '<img src=x onerror="window.injected=1">Tool', title: '<img src=x onerror="window.injected=1">Tool v1.0 · Windows' }]
  ];
  const shell = await openShell(harness, { clock: true });
  try {
    const { page } = shell;
    await emitHostEvent(page, 'downloads:changed', cases.map(([item]) => item));
    const rows = await readRows(page);
    assert.equal(rows.length, cases.length);
    cases.forEach(([item, expected], index) => {
      const shown = rows[index];
      for (const [field, value] of Object.entries(expected)) assert.deepEqual(shown[field], value, `${item.id}: ${field}`);
    });
    assert.equal(await page.evaluate(() => window.injected), undefined, 'names are text, never markup');

    // The bar of a download of unknown size gets its measure once the total is known.
    const sized = cases.map(([item]) => (item.id === 'b' ? { ...item, bytes: 6000, totalBytes: 8000 } : item));
    await emitHostEvent(page, 'downloads:changed', sized);
    assert.deepEqual((await readRows(page))[1].progress, [8000, 6000]);
    await emitHostEvent(page, 'downloads:changed', cases.map(([item]) => item));
    assert.equal((await readRows(page))[1].progress, 'indeterminate');
    // Active: the five downloading rows, queued, verifying and stopping.
    assert.equal(await page.textContent('#download-count'), '8');
    assert.equal(await page.isHidden('#download-count'), false);

    await emitHostEvent(page, 'downloads:changed', []);
    assert.equal(await page.textContent('#download-list .empty-state-text'), 'No downloads yet.');
    assert.equal(await page.isHidden('#download-count'), true);
    // The empty list leads to the catalog.
    await page.click('button[data-view="downloads"]');
    await page.click('#download-list .empty-state button');
    assert.equal(await page.isHidden('[data-panel="browse"]'), false);
  } finally {
    await shell.close();
  }
});

test('a running download shows its smoothed speed and time left once there is enough to say', async () => {
  // Polls never answer here, so only the updates the test sends reach the view.
  const shell = await openShell(harness, { clock: true, answers: { list_downloads: { hold: true } } });
  const { page } = shell;
  const rateOf = (id) => page.evaluate((name) => {
    const rate = Array.from(document.querySelectorAll('#download-list .download-row'))
      .find((row) => row.getAttribute('aria-label') === name)?.querySelector('.download-rate');
    return rate && !rate.hidden ? rate.textContent : '';
  }, `App ${id}`);
  try {
    // Updates a second apart: 1 MB each second, then half a megabyte.
    const steps = [
      { sized: 0, unsized: 0, shown: ['', ''] },
      { sized: 1000000, unsized: 1000000, shown: ['', ''] },
      { sized: 2000000, unsized: 2000000, shown: ['1.0 MB/s · 8 sec left', '1.0 MB/s'] },
      // Smoothed: one slower second moves the speed only part of the way.
      { sized: 2500000, unsized: 2500000, shown: ['896.9 KB/s · 9 sec left', '896.9 KB/s'] }
    ];
    for (const [index, step] of steps.entries()) {
      if (index) await page.clock.runFor(1000);
      await emitHostEvent(page, 'downloads:changed', [
        record('r1', { state: 'downloading', bytes: step.sized, totalBytes: 10000000 }),
        record('r2', { state: 'downloading', bytes: step.unsized, totalBytes: null })
      ]);
      assert.deepEqual([await rateOf('r1'), await rateOf('r2')], step.shown, `step ${index}`);
    }

    // Another language words it its own way, digits included, without taking a new measure.
    await page.evaluate(() => window.quillmereLocaleRuntime.set('de'));
    assert.equal(await rateOf('r1'), '896,9 KB/s · noch 9 Sek.');
    await page.evaluate(() => window.quillmereLocaleRuntime.set('en'));

    // A transfer that starts over, or leaves the downloading state, says nothing until measured again.
    await page.clock.runFor(1000);
    await emitHostEvent(page, 'downloads:changed', [
      record('r1', { state: 'downloading', bytes: 100, totalBytes: 10000000 }),
      record('r2', { state: 'verifying', bytes: 3000000, totalBytes: null })
    ]);
    assert.deepEqual([await rateOf('r1'), await rateOf('r2')], ['', '']);
  } finally {
    await shell.close();
  }
});

// Each action: the record it acts on, the button, the host call it makes, whether it fetches the
// list afterwards, and what a refusal shows: on the row itself when it is about that download's
// file (it stays there until the next action), in a toast otherwise.
const actions = [
  { name: 'Stop', item: record('s1', { state: 'downloading', bytes: 1, totalBytes: 2 }), button: 'Stop', command: 'cancel_download', args: { id: 's1' }, fetches: true,
    refusal: 'Download is not active.', toast: 'Download could not be started. Download is not active.' },
  { name: 'Show file', onRow: true, item: record('s2'), button: 'Show file', command: 'reveal_download', args: { id: 's2' }, fetches: false,
    refusal: 'The file was not found.', toast: 'The file could not be shown. The file was not found.' },
  { name: 'Open (Android)', onRow: true, item: record('s3', { platform: 'android' }), button: 'Open', command: 'launch_install', args: { id: 's3' }, fetches: false,
    refusal: 'The package could not be opened.', toast: 'The installer could not be opened. The package could not be opened.' },
  { name: 'Try again', onRow: true, item: record('s4', { state: 'failed', error: 'x' }), button: 'Try again', command: 'resume_download', args: { id: 's4' }, fetches: false,
    refusal: 'Download cannot be resumed.', toast: 'Download could not be started. Download cannot be resumed.' },
  { name: 'Download again', onRow: true, item: record('s8', { state: 'failed', error: 'SHA-256 verification failed; the partial file was discarded.' }), button: 'Download again',
    command: 'resume_download', args: { id: 's8' }, fetches: false, refusal: 'This listing is no longer available.', toast: 'Download could not be started. This listing is no longer available.' },
  { name: 'Remove', item: record('s5', { state: 'canceled' }), button: 'Remove', command: 'remove_download', args: { id: 's5', deleteFile: false }, fetches: true,
    refusal: 'Download record was not found.', toast: 'Could not remove the download record. Download record was not found.' },
  { name: 'Remove, error without text', item: record('s6', { state: 'canceled' }), button: 'Remove', command: 'remove_download', args: { id: 's6', deleteFile: false }, fetches: true,
    refusal: { code: 5 }, toast: 'Could not remove the download record.' },
  { name: 'Delete file', item: record('s7'), button: 'Delete file', confirm: true, command: 'remove_download', args: { id: 's7', deleteFile: true }, fetches: true,
    refusal: 'Access is denied. (os error 5)', toast: 'Could not delete the local file. Access is denied. (os error 5)' }
];

test('each action calls its command, then fetches or not, and shows its toast when refused', async () => {
  const shell = await openShell(harness, { clock: true });
  const { page } = shell;
  await page.click('button[data-view="downloads"]');
  const dialogs = [];
  page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.accept(); });
  const confirmOpen = () => page.evaluate(() => document.getElementById('confirm-dialog').open);
  try {
    for (const action of actions) {
      for (const outcome of ['success', 'refusal']) {
        const label = `${action.name} (${outcome})`;
        await setAnswer(page, 'list_downloads', { value: [action.item] });
        await setAnswer(page, action.command, outcome === 'success' ? { value: null } : { reject: action.refusal });
        await emitHostEvent(page, 'downloads:changed', [action.item]);
        await page.evaluate(() => {
          window.__fakeHost.calls.length = 0;
          document.getElementById('toast').textContent = '';
        });
        dialogs.length = 0;
        await pressRowButton(page, '#download-list', action.button);
        assert.equal(await confirmOpen(), Boolean(action.confirm), `${label}: the app's own confirmation`);
        if (action.confirm) await page.click('#confirm-dialog-ok');
        await settle(page);
        const calls = await hostCalls(page);
        assert.deepEqual(calls[0] && { command: calls[0].command, args: calls[0].args }, { command: action.command, args: action.args }, label);
        assert.equal(dialogs.length, 0, `${label}: no window dialogs`);
        if (outcome === 'success') {
          assert.deepEqual(calls.slice(1).map((call) => call.command), action.fetches ? ['list_downloads'] : [], label);
          assert.equal(await page.textContent('#toast'), '', label);
          assert.equal(await page.locator('#download-list .row-error').count(), 0, `${label}: the last refusal is gone`);
        } else {
          assert.equal(calls.length, 1, `${label}: nothing fetched after a refusal`);
          const rowError = await page.evaluate(() => document.querySelector('#download-list .row-error')?.textContent ?? '');
          assert.deepEqual([await page.textContent('#toast'), rowError], action.onRow ? ['', action.toast] : [action.toast, ''], label);
        }
      }
    }
  } finally {
    await shell.close();
  }
});

test('Clear finished takes every download that is no longer running off the list, and leaves the files', async () => {
  const shell = await openShell(harness, { clock: true });
  try {
    const { page } = shell;
    await page.click('button[data-view="downloads"]');
    const running = record('c1', { state: 'downloading', bytes: 1, totalBytes: 2 });
    const finished = [record('c2'), record('c3', { state: 'failed', error: 'x' }), record('c4', { state: 'canceled' })];
    await emitHostEvent(page, 'downloads:changed', [running]);
    assert.equal(await page.isHidden('#clear-finished'), true, 'nothing finished yet');
    await setAnswer(page, 'list_downloads', { value: [running] });
    await emitHostEvent(page, 'downloads:changed', [running, ...finished]);
    assert.equal(await page.textContent('#clear-finished'), 'Clear finished');
    await page.evaluate(() => { window.__fakeHost.calls.length = 0; });
    await page.click('#clear-finished');
    await waitForCall(page, 'list_downloads');
    assert.deepEqual((await hostCalls(page, 'remove_download')).map((call) => call.args),
      finished.map((item) => ({ id: item.id, deleteFile: false })));
    assert.equal(await page.locator('#download-list .download-row').count(), 1);
    assert.equal(await page.isHidden('#clear-finished'), true);
  } finally {
    await shell.close();
  }
});

test('Stop disables its button until the host answers and enables it again on refusal', async () => {
  const shell = await openShell(harness, { clock: true, answers: { cancel_download: { hold: true } } });
  try {
    const { page } = shell;
    await page.click('button[data-view="downloads"]');
    await emitHostEvent(page, 'downloads:changed', [record('x', { state: 'queued' })]);
    const stop = page.locator('#download-list button', { hasText: 'Stop' });
    await stop.click();
    assert.equal(await stop.isDisabled(), true);
    await releaseHeld(page, 'cancel_download', { reject: 'Download is not active.' });
    await settle(page);
    assert.equal(await stop.isDisabled(), false);
  } finally {
    await shell.close();
  }
});

test('the confirmations are the app\'s own dialogs: translated, focus kept inside, Escape and Cancel call no command', async () => {
  const shell = await openShell(harness, { clock: true, locale: 'de' });
  const { page } = shell;
  const windowDialogs = [];
  page.on('dialog', (dialog) => { windowDialogs.push(dialog.message()); dialog.dismiss(); });
  const focused = () => page.evaluate(() => document.activeElement.id || document.activeElement.textContent);
  try {
    await page.click('button[data-view="downloads"]');
    await emitHostEvent(page, 'downloads:changed', [record('r')]);
    await page.evaluate(() => { window.__fakeHost.calls.length = 0; });

    await pressRowButton(page, '#download-list', 'Datei löschen');
    assert.deepEqual(await page.evaluate(() => [document.getElementById('confirm-dialog-title').textContent,
      document.getElementById('confirm-dialog-message').textContent, document.getElementById('confirm-dialog-cancel').textContent,
      document.getElementById('confirm-dialog-ok').textContent]),
    ['App r', 'Diesen Download-Eintrag und das lokale Paket oder die Teildatei löschen?', 'Abbrechen', 'Datei löschen']);
    // A destructive question starts on Cancel; Tab and Shift+Tab stay within the dialog.
    assert.equal(await focused(), 'confirm-dialog-cancel');
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'confirm-dialog-ok');
    await page.keyboard.press('Tab');
    assert.equal(await focused(), 'confirm-dialog-cancel');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focused(), 'confirm-dialog-ok');
    await page.keyboard.press('Escape');
    assert.equal(await page.evaluate(() => document.getElementById('confirm-dialog').open), false);

    await pressRowButton(page, '#download-list', 'Datei löschen');
    await page.click('#confirm-dialog-cancel');
    // Record install asks for the location at once; Escape closes it without a call.
    await pressRowButton(page, '#download-list', 'Installation erfassen');
    assert.equal(await page.evaluate(() => document.getElementById('install-dialog').open), true);
    await page.keyboard.press('Escape');
    await settle(page);
    assert.deepEqual(await hostCalls(page), []);
    assert.deepEqual(windowDialogs, []);
    assert.equal(await page.evaluate(() => document.getElementById('install-dialog').open), false);
    assert.equal(await page.evaluate(() => document.getElementById('confirm-dialog').open), false);
  } finally {
    await shell.close();
  }
});

test('the poll fetches once a second while a record is active, one fetch at a time', async () => {
  const active = [record('p', { state: 'downloading', bytes: 1, totalBytes: 10 })];
  const shell = await openShell(harness, { clock: true, answers: { list_downloads: { value: active } } });
  try {
    const { page } = shell;
    const fetches = async () => (await hostCalls(page, 'list_downloads')).length;
    await page.waitForSelector('#download-list .download-row', { state: 'attached' });
    const atStart = await fetches();

    await setAnswer(page, 'list_downloads', { hold: true });
    await page.clock.runFor(1000);
    assert.equal(await fetches(), atStart + 1);
    await page.clock.runFor(3000);
    assert.equal(await fetches(), atStart + 1, 'no second fetch while one is outstanding');

    await releaseHeld(page, 'list_downloads', { reject: 'History is busy.' });
    await settle(page);
    assert.equal(await page.textContent('#toast'), '', 'a failed poll shows nothing');
    await setAnswer(page, 'list_downloads', { value: [record('p', { state: 'ready', bytes: 10, totalBytes: 10 })] });
    await page.clock.runFor(1000);
    await settle(page);
    assert.equal(await fetches(), atStart + 2, 'the next tick tries again');
    assert.equal(await page.textContent('#download-list .download-state'), 'SHA-256 verified');

    await page.clock.runFor(5000);
    assert.equal(await fetches(), atStart + 2, 'nothing active, nothing fetched');
  } finally {
    await shell.close();
  }
});

test('long lists render completely and in order, and unchanged rows keep their open details', async () => {
  const many = Array.from({ length: 250 }, (_, index) => record(`m${index}`, { state: 'downloading', bytes: index, totalBytes: 1000 }));
  many[3] = record('m3', { state: 'failed', error: 'Connection reset by peer.', bytes: 5, totalBytes: 1000 });
  const shell = await openShell(harness, { answers: { list_downloads: { hold: true } } });
  try {
    const { page } = shell;
    await page.click('button[data-view="downloads"]');
    const names = () => page.$$eval('#download-list .download-row .download-title b', (nodes) => nodes.map((node) => node.textContent));
    await emitHostEvent(page, 'downloads:changed', many);
    await page.waitForFunction(() => document.querySelectorAll('#download-list .download-row').length === 250);
    assert.deepEqual(await names(), many.map((item) => item.name).reverse());
    await page.click('details.download-error summary');
    assert.equal(await page.evaluate(() => document.querySelector('details.download-error').open), true, 'opened');

    const reordered = [...many].reverse().map((item) => (item.id === 'm10' ? { ...item, state: 'ready' } : { ...item, bytes: item.bytes + 1 }));
    await emitHostEvent(page, 'downloads:changed', reordered);
    await page.waitForFunction(() => document.querySelectorAll('#download-list .download-row').length === 250);
    assert.deepEqual(await names(), reordered.map((item) => item.name).reverse());
    assert.equal(await page.evaluate(() => document.querySelector('details.download-error').open), true);
    const row = (name) => page.locator('#download-list .download-row', { has: page.locator('b', { hasText: new RegExp(`^${name}$`) }) });
    assert.equal(await row('App m10').locator('.download-state').textContent(), 'SHA-256 verified');
    assert.equal(await row('App m20').locator('.download-state').textContent(), 'Downloading · 0.0 KB / 1.0 KB · 2%');

    await emitHostEvent(page, 'downloads:changed', many.slice(0, 2));
    assert.deepEqual(await names(), ['App m1', 'App m0']);
  } finally {
    await shell.close();
  }
});

test('a download that ends while the user is elsewhere is announced with its next step, and a failure keeps a mark on Downloads', async () => {
  const shell = await openShell(harness, { clock: true });
  const { page } = shell;
  // The notice's words and its button, apart.
  const toastText = () => page.evaluate(() => {
    const toast = document.getElementById('toast');
    const action = toast.querySelector('.toast-action');
    return action ? [toast.querySelector('.toast-text').textContent, action.textContent] : toast.textContent;
  });
  try {
    await emitHostEvent(page, 'downloads:changed', [record('a', { state: 'downloading', bytes: 1, totalBytes: 2 })]);
    await emitHostEvent(page, 'downloads:changed', [record('a', { state: 'ready', bytes: 2, totalBytes: 2 })]);
    assert.deepEqual(await toastText(), ['App a is downloaded and verified.', 'Install package']);
    await page.click('#toast .toast-action');
    await settle(page);
    assert.deepEqual((await hostCalls(page, 'launch_install')).map((call) => call.args), [{ id: 'a' }]);
    assert.equal(await page.evaluate(() => document.getElementById('install-dialog').open), true);
    await page.keyboard.press('Escape');

    const failing = record('b', { state: 'downloading', bytes: 1, totalBytes: 2 });
    await emitHostEvent(page, 'downloads:changed', [failing]);
    await emitHostEvent(page, 'downloads:changed', [{ ...failing, state: 'failed', error: 'Could not resolve host: github.com' }]);
    assert.deepEqual(await toastText(), ['App b could not be downloaded. No connection to github.com. Check your internet connection, then try again.', 'Details']);
    // No download is active, but the failure is not silently dropped from the badge.
    assert.deepEqual([await page.isHidden('#download-count'), await page.textContent('#download-count')], [false, '!']);
    await page.click('#toast .toast-action');
    assert.equal(await page.isHidden('[data-panel="downloads"]'), false);
    assert.equal(await page.isHidden('#download-count'), true);
    // Opening Downloads any way puts a notice away: the rows say the same.
    await page.click('button[data-view="settings"]');
    await emitHostEvent(page, 'downloads:changed', [failing]);
    await emitHostEvent(page, 'downloads:changed', [{ ...failing, state: 'ready' }]);
    assert.equal(await page.evaluate(() => document.getElementById('toast').classList.contains('visible')), true);
    await page.click('button[data-view="downloads"]');
    assert.equal(await page.evaluate(() => document.getElementById('toast').classList.contains('visible')), false);

    // The Downloads view shows the end itself: no toast, no mark.
    await page.evaluate(() => { document.getElementById('toast').textContent = ''; });
    const checking = record('c', { state: 'verifying', bytes: 2, totalBytes: 2 });
    await emitHostEvent(page, 'downloads:changed', [checking]);
    await emitHostEvent(page, 'downloads:changed', [{ ...checking, state: 'failed', error: 'SHA-256 verification failed; the partial file was discarded.' }]);
    assert.equal(await toastText(), '');
    assert.equal(await page.isHidden('#download-count'), true);
    // A failed digest elsewhere says so, not "could not be downloaded".
    await page.click('button[data-view="settings"]');
    await emitHostEvent(page, 'downloads:changed', [checking]);
    await emitHostEvent(page, 'downloads:changed', [{ ...checking, state: 'failed', error: 'SHA-256 verification failed; the partial file was discarded.' }]);
    assert.deepEqual(await toastText(), ['App c failed verification and was deleted. Download it again; if it fails again, the file on the server has changed.', 'Details']);
  } finally {
    await shell.close();
  }
});
