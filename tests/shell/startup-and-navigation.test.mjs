import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  startHarness, openShell, setAnswer, hostCalls, waitForCall, frameAddress, emitHostEvent, catalogFrame, settle
} from './support/shell-page.mjs';

let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness.close(); });

test('a failed platform answer leaves the frame empty while both lists still load', async () => {
  const shell = await openShell(harness, {
    answers: {
      get_platform: { reject: 'Platform unavailable.' },
      list_downloads: { value: [{ id: 'd1', productId: 'tool', name: 'Tool', version: '1.0', platform: 'windows', state: 'ready', bytes: 10, totalBytes: 10, error: null }] },
      list_installs: { value: [{ id: 'i1', productId: 'tool', name: 'Tool', version: '1.0', platform: 'windows', installLocation: 'C:\\Tool', uninstallerPath: null, installedAt: '1765000000' }] }
    }
  });
  try {
    const { page } = shell;
    await waitForCall(page, 'get_site_url');
    await page.waitForSelector('#download-list .download-row', { state: 'attached' });
    await page.waitForSelector('#installed-list .download-row', { state: 'attached' });
    await settle(page);
    assert.equal(await frameAddress(page), null);
    assert.equal(await page.textContent('#toast'), '');
  } finally {
    await shell.close();
  }
});

test('without the host API there is no bridge, yet the page renders and navigates', async () => {
  const shell = await openShell(harness, { withoutHost: true });
  const errors = [];
  shell.page.on('pageerror', (error) => errors.push(error.message));
  try {
    const { page } = shell;
    await page.reload();
    assert.equal(await page.evaluate(() => typeof window.quillmere), 'undefined');
    await page.click('button[data-view="settings"]');
    assert.equal(await page.textContent('#breadcrumb'), 'Settings');
    assert.equal(await frameAddress(page), null);
    assert.deepEqual(errors, []);
  } finally {
    await shell.close();
  }
});

test('before the host answers the badge is hidden and both lists show their empty texts', async () => {
  const shell = await openShell(harness, { answers: { list_downloads: { hold: true }, list_installs: { hold: true } } });
  try {
    const { page } = shell;
    assert.equal(await page.isHidden('#download-count'), true);
    assert.equal(await page.textContent('#download-list .empty-state-text'), 'No downloads yet.');
    assert.equal(await page.textContent('#installed-list .empty-state-text'), 'No installations recorded yet.');
  } finally {
    await shell.close();
  }
});

test('navigation shows one panel, sets the breadcrumb and reloads the frame on every Browse click', async () => {
  const shell = await openShell(harness);
  try {
    const { page } = shell;
    await page.waitForFunction(() => document.getElementById('catalog-frame').getAttribute('src'));
    const start = await frameAddress(page);

    const views = [['downloads', 'Downloads'], ['installed', 'Installed'], ['settings', 'Settings'], ['browse', 'Browse software']];
    for (const [view, crumb] of views) {
      await page.click(`button[data-view="${view}"]`);
      const state = await page.evaluate(() => ({
        shown: Array.from(document.querySelectorAll('[data-panel]')).filter((panel) => !panel.hidden).map((panel) => panel.dataset.panel),
        selected: Array.from(document.querySelectorAll('button.selected')).map((button) => button.dataset.view),
        crumb: document.getElementById('breadcrumb').textContent
      }));
      assert.deepEqual(state, { shown: [view], selected: [view], crumb }, view);
    }
    assert.equal((await hostCalls(page, 'list_installs')).length, 2, 'the Installed button reloads the install list');

    // Browse while Browse is shown: the frame goes back to its start page as a fresh document.
    const frame = await catalogFrame(page);
    await frame.waitForLoadState();
    await frame.evaluate(() => { window.visited = true; history.pushState(null, '', 'elsewhere.html'); });
    await page.click('button[data-view="browse"]');
    await page.waitForFunction(() => {
      const current = document.getElementById('catalog-frame').contentWindow;
      return current.location.href !== 'about:blank' && current.document.readyState === 'complete' && !current.visited;
    });
    assert.equal(await frameAddress(page), start);
    assert.equal(await page.evaluate(() => document.getElementById('catalog-frame').contentWindow.location.href), start);

    await page.click('a.brand');
    assert.equal(await page.evaluate(() => location.hash), '#browse');
    assert.equal(await page.isVisible('[data-panel="browse"]'), true);
  } finally {
    await shell.close();
  }
});

test('toasts replace each other and hide 2600 ms after the latest one', async () => {
  const shell = await openShell(harness, { clock: true });
  try {
    const { page } = shell;
    const toast = () => page.evaluate(() => {
      const node = document.getElementById('toast');
      return { text: node.textContent, title: node.title, visible: node.classList.contains('visible') };
    });
    await emitHostEvent(page, 'downloads:intercept-error', 'The package source is not trusted.');
    assert.deepEqual(await toast(), {
      text: 'Download could not be started. The package source is not trusted.',
      title: 'The package source is not trusted.',
      visible: true
    });
    await page.clock.runFor(2000);
    await emitHostEvent(page, 'downloads:intercept-error', '');
    assert.deepEqual(await toast(), { text: 'Download could not be started.', title: '', visible: true });
    await page.clock.runFor(2000);
    assert.equal((await toast()).visible, true, 'the second toast restarted the timer');
    await page.clock.runFor(599);
    assert.equal((await toast()).visible, true);
    await page.clock.runFor(2);
    assert.equal((await toast()).visible, false);
  } finally {
    await shell.close();
  }
});

test('settings buttons open the downloads folder and the notices', async () => {
  const shell = await openShell(harness, { answers: { open_downloads_folder: { reject: 'Folder missing.' } } });
  try {
    const { page } = shell;
    await page.click('button[data-view="settings"]');
    await page.click('#settings-open-folder');
    await page.click('#settings-open-source-notices');
    await page.click('button[data-view="downloads"]');
    await page.click('#open-downloads');
    await settle(page);
    const commands = (await hostCalls(page)).map((call) => call.command)
      .filter((command) => command.startsWith('open_'));
    assert.deepEqual(commands, ['open_downloads_folder', 'open_open_source_notices', 'open_downloads_folder']);
    assert.equal(await page.textContent('#toast'), 'The downloads folder could not be opened. Folder missing.', 'a failure says so and why');
    await setAnswer(page, 'open_open_source_notices', { reject: 'The notices file is missing.' });
    await page.click('button[data-view="settings"]');
    await page.click('#settings-open-source-notices');
    await settle(page);
    assert.equal(await page.textContent('#toast'), 'The notices could not be opened. The notices file is missing.');
    assert.equal(await page.getAttribute('a.secondary-button', 'href'), 'mailto:support@quillmere.app');
  } finally {
    await shell.close();
  }
});
