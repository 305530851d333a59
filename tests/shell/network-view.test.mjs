// The shell's network wording in the page: a waiting download's row counts down and a machine
// without a network gets one notice; Settings' proxy row shows the host's answer and its refusals.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, openShell, setAnswer, emitHostEvent, waitForCall, settle } from './support/shell-page.mjs';

let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness.close(); });

const clockNow = Date.parse('2026-12-01T09:10:00Z');
const record = (id, fields) => ({
  id, productId: id, name: `App ${id}`, version: '1.0', platform: 'windows', architecture: null, filename: `${id}.exe`,
  state: 'downloading', bytes: 400, totalBytes: 1000, error: null, filePath: null, ...fields
});

test('a waiting row counts down without a new list, and no network is said once', async () => {
  const shell = await openShell(harness, { clock: true });
  try {
    const { page } = shell;
    await page.click('button[data-view="downloads"]');
    // The host's list, as an event and as the answer to the view's own asking.
    const show = async (list) => {
      await setAnswer(page, 'list_downloads', { value: list });
      await emitHostEvent(page, 'downloads:changed', list);
    };
    await show([
      record('a', { retry: { attempt: 2, of: 5, at: clockNow + 8000, reason: 'connection' } }),
      record('b', { state: 'queued', bytes: 0, retry: { attempt: 1, of: 5, at: clockNow + 2000, reason: 'server' } })
    ]);
    const status = (name) => page.textContent(`article[aria-label="App ${name}"] .download-state`);
    assert.equal(await status('a'), 'Connection lost. Trying again in 8 s (2 of 5)');
    assert.equal(await status('b'), 'The server is busy. Trying again in 2 s (1 of 5)');
    assert.equal(await page.isVisible('#offline-notice'), false);
    await page.clock.runFor(3000);
    assert.equal(await status('a'), 'Connection lost. Trying again in 5 s (2 of 5)');
    assert.equal(await status('b'), 'Trying again… (1 of 5)');

    await show([
      record('a', { retry: { attempt: 2, of: 5, at: clockNow + 5000, reason: 'offline' } }),
      record('b', { state: 'queued', bytes: 0, retry: { attempt: 1, of: 5, at: clockNow + 5000, reason: 'offline' } })
    ]);
    assert.equal(await page.textContent('#offline-notice'), 'No network. Downloads continue when it is back.');
    assert.equal(await status('a'), 'Waiting for the network');
    await show([record('a', {}), record('b', { state: 'ready', bytes: 1000 })]);
    assert.equal(await page.isVisible('#offline-notice'), false);
  } finally {
    await shell.close();
  }
});

test('the proxy row shows the routes the host answers and the sentence of a refused proxy', async () => {
  const answer = (mode, address, route) => ({
    value: { proxy: { mode, address }, sampleUrl: 'https://github.com/', route, systemRoute: 'http://proxy.corp:8080' }
  });
  const shell = await openShell(harness, { answers: { get_network_settings: answer('system', null, 'http://proxy.corp:8080') } });
  try {
    const { page } = shell;
    await page.click('button[data-view="settings"]');
    await waitForCall(page, 'get_network_settings');
    await settle(page);
    assert.equal(await page.textContent('#proxy-now'), 'Requests for https://github.com/ go through http://proxy.corp:8080.');
    assert.equal(await page.textContent('#proxy-system'), 'The system answers: through http://proxy.corp:8080.');
    assert.equal(await page.isVisible('#proxy-address'), false);

    await page.selectOption('#proxy-mode', 'manual');
    assert.equal(await page.isVisible('#proxy-address'), true);
    await page.fill('#proxy-address', 'proxy.example.org:99999');
    await setAnswer(page, 'set_proxy', { reject: "The proxy's port must be a number from 1 to 65535." });
    await page.click('#proxy-save');
    await page.waitForSelector('#proxy-error', { state: 'visible' });
    assert.equal(await page.textContent('#proxy-error'), "The proxy's port must be a number from 1 to 65535.");

    await page.fill('#proxy-address', 'proxy.example.org:3128');
    await setAnswer(page, 'set_proxy', answer('manual', 'proxy.example.org:3128', 'http://proxy.example.org:3128'));
    await page.click('#proxy-save');
    await page.waitForSelector('#proxy-error', { state: 'hidden' });
    assert.equal(await page.textContent('#proxy-now'), 'Requests for https://github.com/ go through http://proxy.example.org:3128.');
    const calls = await page.evaluate(() => window.__fakeHost.calls.filter((call) => call.command === 'set_proxy').map((call) => call.args));
    assert.deepEqual(calls.at(-1), { mode: 'manual', address: 'proxy.example.org:3128' });
  } finally {
    await shell.close();
  }
});
