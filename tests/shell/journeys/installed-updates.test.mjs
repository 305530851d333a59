// Journeys in the Installed view with apps found on this PC: an older detected version offers its
// update and the sidebar counts it from the start, Update all downloads every update to ready and
// opens each as the user confirms, an installer that wrote its entry is recorded without the
// dialog, and Skip this version hides one update, also after a restart. The fake host answers the
// commands; the catalog's versions come from the real generated site.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { startHarness, openShell, hostCalls, waitForCall, emitHostEvent, setAnswer, axePath, siteFrame, pressRowButton } from '../support/shell-page.mjs';
import { shippedCatalog } from '../support/generated-site.mjs';

const NOTEPAD = 'github-notepad-plus-plus';
const HANDBRAKE = 'github-handbrake';
const detected = [
  { productId: NOTEPAD, name: 'Notepad++ (64-bit x64)', version: '8.6', publisher: 'Notepad++ Team', installLocation: 'C:\\Program Files\\Notepad++', scope: 'machine' },
  { productId: HANDBRAKE, name: 'HandBrake 1.9.0', version: '1.9.0', publisher: 'HandBrake Team', installLocation: null, scope: 'machine' },
  // As new as the catalog, in Windows' four-part form: no update, ever.
  { productId: 'github-obs-studio', name: 'OBS Studio', version: '32.1.2.0', publisher: 'OBS Project', installLocation: null, scope: 'machine' },
];

let harness;
let versions;
before(async () => {
  let listings;
  [harness, listings] = await Promise.all([startHarness({ site: 'generated' }), readFile(shippedCatalog, 'utf8').then(JSON.parse)]);
  versions = Object.fromEntries(listings.map((listing) => [listing.id, listing.release?.version]));
});
after(async () => { await harness.close(); });

function update(productId, fields = {}) {
  return {
    id: `update-${productId}`, productId, name: productId, version: versions[productId], platform: 'windows', architecture: 'x64',
    filename: `${productId}.exe`, state: 'queued', bytes: 0, totalBytes: 1000, error: null, filePath: null, ...fields
  };
}

function rowText(page, productId) {
  return page.locator(`#installed-list [data-row-key="${productId}"]`).innerText();
}

async function hostPublishes(page, records) {
  await setAnswer(page, 'list_downloads', { value: records });
  await emitHostEvent(page, 'downloads:changed', records);
}

test('detected apps offer their updates, Update all brings both to ready and opens each as the user confirms', async () => {
  const recorded = {
    id: 'r-1', productId: NOTEPAD, name: 'Notepad++', version: versions[NOTEPAD], platform: 'windows', packagePath: 'C:\\d\\n.exe',
    installLocation: 'C:\\Program Files\\Notepad++', uninstallerPath: 'C:\\Program Files\\Notepad++\\uninstall.exe', installedAt: '1765000000'
  };
  const shell = await openShell(harness, {
    answers: {
      detect_installs: { value: detected },
      request_download: [{ value: `update-${NOTEPAD}` }, { value: `update-${HANDBRAKE}` }],
      record_detected_install: { value: { record: recorded, installLocation: recorded.installLocation, uninstallerPath: recorded.uninstallerPath } },
    }
  });
  const { page } = shell;
  try {
    // At start, before the view is opened, the sidebar counts the updates.
    await page.waitForFunction(() => document.getElementById('installed-count')?.textContent === '2');
    assert.equal(await page.isVisible('#installed-count'), true);
    await page.click('button[data-view="installed"]');
    await page.waitForSelector(`#installed-list [data-row-key="${HANDBRAKE}"]`);
    const notepad = await rowText(page, NOTEPAD);
    assert.match(notepad, /Found on this PC/);
    assert.match(notepad, new RegExp(`Update available: v8\\.6 → v${versions[NOTEPAD].replace(/\./g, '\\.')}`));
    assert.doesNotMatch(await rowText(page, 'github-obs-studio'), /Update/);

    await page.click('#update-all');
    await waitForCall(page, 'request_download', 2);
    assert.deepEqual((await hostCalls(page, 'request_download')).map((call) => call.args.productId), [NOTEPAD, HANDBRAKE]);
    await hostPublishes(page, [update(NOTEPAD, { state: 'downloading', bytes: 500 }), update(HANDBRAKE)]);
    await page.waitForFunction(() => document.getElementById('update-all-status')?.textContent === '0 of 2 updates ready');
    assert.equal(await page.isHidden('#update-all'), true);
    // A failed update brings Update all back, which goes on with that download.
    await hostPublishes(page, [update(NOTEPAD, { state: 'failed', bytes: 500, error: 'Recv failure: Connection reset by peer' }), update(HANDBRAKE)]);
    await page.waitForSelector('#update-all:not([hidden])');
    await page.click('#update-all');
    await waitForCall(page, 'resume_download');
    assert.deepEqual((await hostCalls(page, 'resume_download')).map((call) => call.args), [{ id: `update-${NOTEPAD}` }]);
    assert.equal((await hostCalls(page, 'request_download')).length, 2);
    const ready = [update(NOTEPAD, { state: 'ready', bytes: 1000, filePath: 'C:\\d\\n.exe' }),
      update(HANDBRAKE, { state: 'ready', bytes: 1000, filePath: 'C:\\d\\h.exe' })];
    await hostPublishes(page, ready);
    await page.waitForFunction(() => document.getElementById('update-all-status')?.textContent === '2 of 2 updates ready');
    // Asked of the row's button, not its rendered text: the first confirmation may already be open,
    // and Chromium reads rows that skip off-screen work (content-visibility) under a modal dialog as
    // empty text.
    assert.equal(await page.locator(`#installed-list [data-row-key="${HANDBRAKE}"] [data-action="installUpdate"]`).count(), 1);
    // Both are downloaded: nothing is left for Update all until one fails.
    assert.equal(await page.isHidden('#update-all'), true);

    // Each ready update is opened once the user says so, one after another.
    await page.waitForSelector('#confirm-dialog[open]');
    assert.equal(await page.textContent('#confirm-dialog-message'), 'Install the update of Notepad++ (64-bit x64) now?');
    await page.click('#confirm-dialog-ok');
    await waitForCall(page, 'record_detected_install');
    // The installer wrote its entry: recorded without the dialog.
    await page.waitForFunction(() => document.querySelector('#toast')?.textContent.includes('Installation found and recorded.'));
    assert.equal(await page.evaluate(() => document.getElementById('install-dialog').open), false);
    await page.waitForFunction(() => document.getElementById('confirm-dialog-message')?.textContent.includes('HandBrake'));
    await page.click('#confirm-dialog-cancel');
    assert.deepEqual((await hostCalls(page, 'launch_install')).map((call) => call.args), [{ id: `update-${NOTEPAD}` }]);

    await page.addScriptTag({ path: axePath });
    const violations = await page.evaluate(async () => (await window.axe.run(document.querySelector('[data-panel="installed"]'))).violations.map((v) => v.id));
    assert.deepEqual(violations, []);
  } finally {
    await shell.close();
  }
});

test('Skip this version hides one update, lasts after a restart and is undone', async () => {
  const shell = await openShell(harness, { answers: { detect_installs: { value: detected } } });
  const { page } = shell;
  try {
    await page.waitForFunction(() => document.getElementById('installed-count')?.textContent === '2');
    await page.click('button[data-view="installed"]');
    await page.waitForSelector(`#installed-list [data-row-key="${HANDBRAKE}"]`);
    // A full row keeps Skip this version behind More.
    await pressRowButton(page, `#installed-list [data-row-key="${HANDBRAKE}"]`, 'Skip this version');
    assert.match(await rowText(page, HANDBRAKE), new RegExp(`Version v${versions[HANDBRAKE].replace(/\./g, '\\.')} skipped\\.`));
    assert.doesNotMatch(await rowText(page, HANDBRAKE), /Update available/);
    assert.equal(await page.textContent('#installed-count'), '1');
    // The badge counts updates, and says so in the words of each language's plural rules.
    const badge = () => page.evaluate(() => [document.getElementById('installed-count').title,
      document.getElementById('installed-count-label').textContent,
      document.querySelector('button[data-view="installed"]').textContent.replace(/\s+/g, ' ').trim()]);
    assert.deepEqual(await badge(), ['1 update available', '1 update available', 'Installed 1 1 update available']);
    assert.equal(await page.getByRole('button', { name: 'Installed 1 update available' }).count(), 1);
    for (const [locale, expected] of [['fr', '1 mise à jour disponible'], ['de', '1 Update verfügbar'], ['zh', '有 1 个可用更新']]) {
      await page.evaluate((code) => window.quillmereLocaleRuntime.set(code), locale);
      await page.waitForFunction((text) => document.getElementById('installed-count').title === text, expected);
    }
    await page.evaluate(() => window.quillmereLocaleRuntime.set('en'));

    // A restart: the same storage, a new page.
    await page.reload({ waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => document.getElementById('installed-count')?.textContent === '1');
    await page.click('button[data-view="installed"]');
    await page.waitForSelector(`#installed-list [data-row-key="${HANDBRAKE}"] .install-skipped`);
    assert.match(await rowText(page, NOTEPAD), /Update available/);
    await page.locator(`#installed-list [data-row-key="${HANDBRAKE}"]`).getByRole('button', { name: 'Undo' }).click();
    assert.match(await rowText(page, HANDBRAKE), /Update available/);
    assert.equal(await page.textContent('#installed-count'), '2');
    assert.equal(await page.getAttribute('#installed-count', 'title'), '2 updates available');
    assert.equal(await page.evaluate(() => localStorage.getItem('quillmere.updateChoices')), '{}');
  } finally {
    await shell.close();
  }
});

test('an app found on this PC shows as installed on its product page and its card, as a recorded install does', async () => {
  const shell = await openShell(harness, { answers: { detect_installs: { value: detected }, open_install_folder: { value: null } } });
  const { page } = shell;
  try {
    const home = await siteFrame(page, '/site/index.html');
    // Cards: an older version found on this PC is an update, one as new as the catalog is installed.
    await home.waitForFunction(() => document.querySelectorAll('.app-card .install-badge').length >= 2);
    const badges = await home.evaluate(() => Object.fromEntries([...document.querySelectorAll('.app-card')]
      .filter((card) => card.querySelector('.install-badge'))
      .map((card) => [card.dataset.productId, card.querySelector('.install-badge').textContent])));
    assert.equal(badges[NOTEPAD], 'Update');
    if (badges['github-obs-studio'] !== undefined) assert.equal(badges['github-obs-studio'], 'Installed');

    await home.locator(`a[href="/site/apps/${NOTEPAD}/"]`).first().click();
    const product = await siteFrame(page, `/site/apps/${NOTEPAD}/`);
    await product.waitForFunction((label) => document.querySelector('div.download-control button.primary-button').textContent.trim() === label,
      `Update to v${versions[NOTEPAD]}`);
    assert.equal((await product.textContent('div.download-control .download-status-text')).trim(), 'Installed v8.6');

    // One as new as the catalog: Open folder and Uninstall, and Open folder reaches the host.
    await product.evaluate(() => { location.href = '/site/apps/github-obs-studio/?surface=desktop&platform=windows&architecture=x64'; });
    const obs = await siteFrame(page, '/site/apps/github-obs-studio/');
    await obs.waitForFunction(() => document.querySelector('div.download-control button.primary-button').textContent.trim() === 'Open folder');
    assert.equal((await obs.textContent('div.download-control .download-status-text')).trim(), 'Installed v32.1.2.0');
    assert.equal(await obs.evaluate(() => document.querySelector('div.download-control button.uninstall-button:not([hidden])')?.textContent), 'Uninstall');
    await obs.click('div.download-control button.primary-button');
    await waitForCall(page, 'open_install_folder');
    assert.deepEqual((await hostCalls(page, 'open_install_folder')).map((call) => call.args), [{ productId: 'github-obs-studio' }]);
  } finally {
    await shell.close();
  }
});
