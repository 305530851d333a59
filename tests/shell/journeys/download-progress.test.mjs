// Journeys on a product page of the real generated site inside the real shell: the page follows the
// program's download from the click to Install, shows a failed digest as such, offers the update of
// an installed older version, and Browse always brings the catalog back. The fake host answers the
// commands; the test plays the host's change events.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import {
  startHarness, openShell, hostCalls, siteFrame, waitForCall, emitHostEvent, setAnswer, axePath
} from '../support/shell-page.mjs';
import { shippedCatalog } from '../support/generated-site.mjs';

const PRODUCT = 'github-notepad-plus-plus';
let harness;
let listing;
before(async () => {
  let listings;
  [harness, listings] = await Promise.all([
    startHarness({ site: 'generated' }),
    readFile(shippedCatalog, 'utf8').then(JSON.parse)
  ]);
  listing = listings.find((item) => item.id === PRODUCT);
});
after(async () => { await harness.close(); });

function downloadRecord(fields) {
  return {
    id: '5f0c7a54-3f9e-4d55-9a0e-000000000001', productId: PRODUCT, name: listing.name, version: listing.release.version,
    platform: 'windows', architecture: 'x64', filename: 'npp.exe', state: 'queued', bytes: 0, totalBytes: 4000000,
    error: null, filePath: null, ...fields
  };
}

async function openProductPage(page) {
  const home = await siteFrame(page, '/site/index.html');
  await home.locator(`a[href="/site/apps/${PRODUCT}/"]`).first().click();
  return siteFrame(page, `/site/apps/${PRODUCT}/`);
}

// What the product page's control shows: the button, whether it can be pressed, and the line below.
function control(frame) {
  return frame.evaluate(() => {
    const root = document.querySelector('div.download-control');
    const button = root.querySelector('button.primary-button');
    const status = root.querySelector('.download-status');
    const meter = status?.querySelector('progress');
    return {
      button: button.textContent.trim(),
      enabled: !button.disabled && button.getAttribute('aria-disabled') !== 'true',
      status: status && !status.hidden ? status.querySelector('.download-status-text').textContent : '',
      meter: !status || status.hidden || meter.hidden ? null : (meter.position === -1 ? 'indeterminate' : Math.round(meter.position * 100))
    };
  });
}

// The host publishes a change: the event carries the list, and later fetches find the same list.
async function hostPublishes(page, frame, records, expected) {
  await setAnswer(page, 'list_downloads', { value: records });
  await emitHostEvent(page, 'downloads:changed', records);
  await frame.waitForFunction((label) => document.querySelector('div.download-control button.primary-button').textContent.trim() === label,
    expected.button, { timeout: 5000 }).catch(() => {});
  assert.deepEqual(await control(frame), expected, records.map((record) => record.state).join());
}

// The keyboard is on the control's button, in the shell and inside the frame.
function buttonFocused(page, frame) {
  return Promise.all([
    page.evaluate(() => document.activeElement?.id === 'catalog-frame'),
    frame.evaluate(() => document.activeElement === document.querySelector('div.download-control button.primary-button'))
  ]).then(([shell, page]) => shell && page);
}

async function axeViolations(frame) {
  await frame.addScriptTag({ path: axePath });
  return frame.evaluate(async () => (await window.axe.run(document.querySelector('div.download-control'))).violations.map((v) => `${v.id}: ${v.help}`));
}

test('a download runs from the product page\'s button through progress and verification to Install', async () => {
  const shell = await openShell(harness, { answers: { request_download_url: { value: downloadRecord().id } } });
  const { page } = shell;
  try {
    const frame = await openProductPage(page);
    assert.equal(await page.textContent('#breadcrumb'), `Browse software / ${listing.name}`);
    assert.deepEqual(await control(frame), { button: 'Download for Windows', enabled: true, status: '', meter: null });
    // By keyboard: the focus stays on the button through every state it goes through.
    await frame.focus('div.download-control button.primary-button');
    await page.keyboard.press('Enter');
    await waitForCall(page, 'request_download_url');

    await hostPublishes(page, frame, [downloadRecord()], { button: 'Queued…', enabled: false, status: '', meter: 'indeterminate' });
    assert.equal(await buttonFocused(page, frame), true, 'queued');
    await hostPublishes(page, frame, [downloadRecord({ state: 'downloading', bytes: 1800000 })],
      { button: 'Downloading 45%', enabled: false, status: '1.8 MB of 4.0 MB', meter: 45 });
    assert.equal(await buttonFocused(page, frame), true, 'downloading');
    assert.deepEqual(await axeViolations(frame), []);
    // Stop sits beside the busy button and stops the download as its row's Stop would.
    assert.equal(await frame.textContent('div.download-control button.stop-button:not([hidden])'), 'Stop');
    await page.evaluate(() => { window.__fakeHost.calls.length = 0; });
    await frame.click('div.download-control button.stop-button');
    await waitForCall(page, 'cancel_download');
    assert.deepEqual((await hostCalls(page, 'cancel_download')).map((call) => call.args), [{ id: downloadRecord().id }]);
    await frame.focus('div.download-control button.primary-button');
    await hostPublishes(page, frame, [downloadRecord({ state: 'downloading', bytes: 700000, totalBytes: 0 })],
      { button: 'Downloading…', enabled: false, status: '700 KB', meter: 'indeterminate' });
    await hostPublishes(page, frame, [downloadRecord({ state: 'verifying', bytes: 4000000 })],
      { button: 'Verifying…', enabled: false, status: 'Checking the file against the catalog’s SHA-256.', meter: 'indeterminate' });
    await hostPublishes(page, frame, [downloadRecord({ state: 'ready', bytes: 4000000, filePath: '/downloads/npp.exe' })],
      { button: 'Install', enabled: true, status: 'Downloaded and SHA-256 verified.', meter: null });
    assert.equal(await buttonFocused(page, frame), true, 'ready');
    // The shell said so where the user is, too.
    assert.equal(await page.textContent("#toast .toast-text"), `${listing.name} is downloaded and verified.`);

    await page.evaluate(() => { window.__fakeHost.calls.length = 0; });
    await frame.click('div.download-control button.primary-button');
    await waitForCall(page, 'launch_install');
    assert.deepEqual((await hostCalls(page, 'launch_install')).map((call) => call.args), [{ id: downloadRecord().id }]);
    await page.waitForSelector('#install-dialog[open]');
  } finally {
    await shell.close();
  }
});

test('a file that fails its digest is shown as a verification failure, and Download again starts it over', async () => {
  const failed = downloadRecord({ state: 'failed', bytes: 4000000, error: 'SHA-256 verification failed; the partial file was discarded.' });
  const shell = await openShell(harness, { answers: { list_downloads: { value: [downloadRecord({ state: 'verifying', bytes: 4000000 })] } } });
  const { page } = shell;
  try {
    const frame = await openProductPage(page);
    await hostPublishes(page, frame, [failed], {
      button: 'Download again', enabled: true, meter: null,
      status: 'Verification failed: the file did not match the catalog’s SHA-256 and was deleted. Download it again; if it fails again, the file on the server has changed.'
    });
    assert.deepEqual(await axeViolations(frame), []);
    // A network failure reads differently, with the reason in plain words.
    await hostPublishes(page, frame, [{ ...failed, error: 'Could not resolve host: github.com' }],
      { button: 'Try again', enabled: true, meter: null, status: 'Download failed: No connection to github.com. Check your internet connection, then try again.' });
    await hostPublishes(page, frame, [failed], {
      button: 'Download again', enabled: true, meter: null,
      status: 'Verification failed: the file did not match the catalog’s SHA-256 and was deleted. Download it again; if it fails again, the file on the server has changed.'
    });

    await page.evaluate(() => { window.__fakeHost.calls.length = 0; });
    await frame.click('div.download-control button.primary-button');
    await waitForCall(page, 'resume_download');
    assert.deepEqual((await hostCalls(page)).filter((call) => call.command.startsWith('re')).map((call) => [call.command, call.args]),
      [['resume_download', { id: failed.id }]]);
    await hostPublishes(page, frame, [downloadRecord({ state: 'downloading', bytes: 1000000 })],
      { button: 'Downloading 25%', enabled: false, status: '1.0 MB of 4.0 MB', meter: 25 });
    await hostPublishes(page, frame, [downloadRecord({ state: 'ready', bytes: 4000000, filePath: '/downloads/npp.exe' })],
      { button: 'Install', enabled: true, status: 'Downloaded and SHA-256 verified.', meter: null });

    // The Downloads view tells the same story.
    await hostPublishes(page, frame, [failed], { button: 'Download again', enabled: true, meter: null,
      status: 'Verification failed: the file did not match the catalog’s SHA-256 and was deleted. Download it again; if it fails again, the file on the server has changed.' });
    await page.click('button[data-view="downloads"]');
    const row = page.locator('#download-list .download-row');
    assert.equal(await row.locator('.download-state').textContent(), 'Verification failed: the file did not match the catalog’s SHA-256 and was deleted');
    assert.deepEqual(await row.locator('.download-actions button').allTextContents(), ['Download again', 'Remove from list']);
  } finally {
    await shell.close();
  }
});

test('an installed older version is offered its update, which downloads through the verified path', async () => {
  const installed = {
    id: 'a5a1d1e0-0000-4000-8000-000000000001', productId: PRODUCT, name: listing.name, version: '8.7', platform: 'windows',
    packagePath: '/downloads/npp-8.7.exe', installLocation: '/apps/npp', uninstallerPath: null, installedAt: '1765000000'
  };
  const oldReady = downloadRecord({ id: '5f0c7a54-3f9e-4d55-9a0e-000000000009', version: '8.7', state: 'ready', bytes: 10, totalBytes: 10, filePath: '/downloads/npp-8.7.exe' });
  const shell = await openShell(harness, {
    answers: { list_installs: { value: [installed] }, list_downloads: { value: [oldReady] }, request_download_url: { value: downloadRecord().id } }
  });
  const { page } = shell;
  try {
    const frame = await openProductPage(page);
    await frame.waitForFunction(() => document.querySelector('div.download-control button.primary-button').textContent.includes('Update'));
    assert.deepEqual(await control(frame), { button: `Update to v${listing.release.version}`, enabled: true, status: 'Installed v8.7', meter: null });
    // The installed older version can be uninstalled from here too.
    assert.equal(await frame.textContent('div.download-control button.uninstall-button:not([hidden])'), 'Uninstall');

    await page.click('button[data-view="installed"]');
    await page.waitForSelector('#installed-list .install-update');
    assert.equal(await page.textContent('#installed-list .install-update'), `Update available: v8.7 → v${listing.release.version}`);
    await page.click('button[data-view="browse"]');
    // The catalog's card says so too.
    const home = await siteFrame(page, '/site/index.html');
    assert.equal(await home.textContent(`.app-card[data-product-id="${PRODUCT}"] .install-badge`), 'Update');
    const again = await openProductPage(page);

    // The old version's download makes way, then the new one is asked for by its package link.
    await page.evaluate(() => { window.__fakeHost.calls.length = 0; });
    await setAnswer(page, 'list_downloads', { value: [] });
    await again.click('div.download-control button.primary-button');
    await waitForCall(page, 'request_download_url');
    const calls = (await hostCalls(page)).filter((call) => call.command === 'remove_download' || call.command === 'request_download_url');
    assert.deepEqual(calls.map((call) => call.command), ['remove_download', 'request_download_url']);
    assert.deepEqual(calls[0].args, { id: oldReady.id, deleteFile: false });

    await hostPublishes(page, again, [downloadRecord({ state: 'downloading', bytes: 2000000 })],
      { button: 'Downloading 50%', enabled: false, status: '2.0 MB of 4.0 MB', meter: 50 });
    await hostPublishes(page, again, [downloadRecord({ state: 'ready', bytes: 4000000, filePath: '/downloads/npp.exe' })],
      { button: 'Install', enabled: true, status: 'Downloaded and SHA-256 verified.', meter: null });

    // Once the new version is recorded, the page says it is installed.
    await setAnswer(page, 'list_installs', { value: [{ ...installed, version: listing.release.version }] });
    await page.click('button[data-view="installed"]');
    await page.waitForFunction(() => !document.querySelector('#installed-list .install-update'));
    await page.click('button[data-view="browse"]');
    const homeAgain = await siteFrame(page, '/site/index.html');
    await homeAgain.waitForSelector(`.app-card[data-product-id="${PRODUCT}"] .install-badge[data-kind="installed"]`);
    assert.equal(await homeAgain.textContent(`.app-card[data-product-id="${PRODUCT}"] .install-badge`), 'Installed');
    const updated = await openProductPage(page);
    await updated.waitForFunction(() => document.querySelector('div.download-control button.primary-button').textContent.includes('Open folder'));
    assert.deepEqual(await control(updated), { button: 'Open folder', enabled: true, status: `Installed v${listing.release.version}`, meter: null });
    await installedPageActions(page, updated);
  } finally {
    await shell.close();
  }
});

// An installed product's page offers its folder and its uninstall, not a dead button.
async function installedPageActions(page, frame) {
  await page.evaluate(() => { window.__fakeHost.calls.length = 0; });
  await frame.click('div.download-control button.primary-button');
  await waitForCall(page, 'open_install_folder');
  assert.deepEqual((await hostCalls(page, 'open_install_folder')).map((call) => call.args), [{ productId: PRODUCT }]);
  const uninstall = frame.locator('div.download-control button.uninstall-button');
  assert.equal(await uninstall.textContent(), 'Uninstall');
  await uninstall.focus();
  await page.keyboard.press('Enter');
  // With no uninstaller known, the app's row takes over and says where the uninstall is done,
  // with the keyboard on its Uninstall.
  await page.waitForFunction(() => !document.querySelector('[data-panel="installed"]').hidden
    && document.activeElement?.dataset.action === 'uninstall');
  assert.equal(await page.evaluate(() => document.activeElement.closest('[data-row-key]').dataset.rowKey), PRODUCT);
  assert.match(await page.textContent('#installed-list .install-note'), /^Quillmere does not know this app’s uninstaller\./);
}

test('an installed app with an uninstaller is uninstalled from its product page through its row', async () => {
  const installed = {
    id: 'a5a1d1e0-0000-4000-8000-000000000002', productId: PRODUCT, name: listing.name, version: listing.release.version, platform: 'windows',
    packagePath: '/downloads/npp.exe', installLocation: '/apps/npp', uninstallerPath: '/apps/npp/uninstall.exe', installedAt: '1765000000'
  };
  const shell = await openShell(harness, {
    answers: {
      list_installs: [{ value: [installed] }, { value: [installed] }, { value: [] }],
      open_uninstaller: { value: { finished: true, uninstalled: true } },
      open_install_folder: { reject: 'The recorded installation location no longer exists.' }
    }
  });
  const { page } = shell;
  try {
    const frame = await openProductPage(page);
    await frame.waitForFunction(() => document.querySelector('div.download-control button.primary-button').textContent.includes('Open folder'));
    await frame.click('div.download-control button.primary-button');
    await page.waitForFunction(() => document.getElementById('toast').classList.contains('visible'));
    assert.equal(await page.textContent('#toast'), 'The app’s folder could not be opened. The recorded installation location no longer exists.');
    await frame.click('div.download-control button.uninstall-button');
    await waitForCall(page, 'open_uninstaller');
    assert.deepEqual((await hostCalls(page, 'open_uninstaller')).map((call) => call.args), [{ productId: PRODUCT }]);
    await page.waitForSelector('#installed-list .empty-state');
    assert.equal(await page.textContent('#toast'), 'Uninstallation recorded.');
  } finally {
    await shell.close();
  }
});

// The catalog's visible cards. Browse on the catalog's home loads it again, so the page found
// ready may still be the one going away: read the new one then.
async function visibleCards(page) {
  for (let attempt = 0; ; attempt += 1) {
    const home = await siteFrame(page, '/site/index.html');
    try {
      return await home.evaluate(() => Array.from(document.querySelectorAll('.app-card')).filter((card) => card.getClientRects().length > 0).length);
    } catch (error) {
      if (attempt >= 5 || !/Execution context was destroyed/.test(error.message)) throw error;
    }
  }
}

test('Browse brings the catalog back every time, also from a product page', async () => {
  const shell = await openShell(harness);
  const { page } = shell;
  try {
    await openProductPage(page);
    for (let round = 0; round < 20; round += 1) {
      await page.click('button[data-view="browse"]');
      const cards = await visibleCards(page);
      assert.ok(cards > 0, `round ${round}: the catalog shows its cards`);
      assert.equal(await page.textContent('#breadcrumb'), 'Browse software', `round ${round}`);
      if (round % 2 === 0) await openProductPage(page);
    }
  } finally {
    await shell.close();
  }
});
