// Browse with a configured catalog site that does not come, in the shell framing the real generated
// site with the fake host: a loading line while the frame loads, then the shell's own page saying
// what happened, Try again, and the catalog built into the program, which stays chosen.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import net from 'node:net';
import { startHarness, openShell, hostCalls, siteFrame } from '../support/shell-page.mjs';

let harness;
// Accepts connections and never answers: a site that hangs.
let silent;
const sockets = new Set();
before(async () => {
  harness = await startHarness({ site: 'generated' });
  silent = net.createServer((socket) => { sockets.add(socket); socket.on('error', () => {}); });
  await new Promise((resolve) => silent.listen(0, '127.0.0.1', resolve));
});
after(async () => {
  for (const socket of sockets) socket.destroy();
  silent.close();
  await harness.close();
});

const database = (siteUrl) => ({
  get_app_config: { value: { mode: 'database', siteUrl, databaseUrl: `${siteUrl}data/catalog.json`, configVersion: null, version: '1.0.0', code: null, refreshSeconds: 3600, edition: null } },
  refresh_catalog: { value: 'updated' },
  get_catalog_freshness: { value: { expired: false, expires: null, updatedAt: null } },
  get_site_url: { value: siteUrl }
});

const FALLBACK = () => {
  const fallback = document.getElementById('frame-fallback');
  return {
    fallback: !fallback.hidden,
    frameShown: getComputedStyle(document.getElementById('catalog-frame')).display !== 'none',
    loading: !document.getElementById('frame-loading').hidden,
    title: document.getElementById('frame-fallback-title').textContent,
    reason: document.getElementById('frame-fallback-reason').textContent,
    actions: [...fallback.querySelectorAll('button')].filter((button) => !button.hidden).map((button) => button.textContent)
  };
};

test('a site that cannot be reached gives way to the shell\'s own page, and the built-in catalog takes its place', async () => {
  // Nothing listens on port 9 of loopback.
  const shell = await openShell(harness, { answers: database('https://127.0.0.1:9/') });
  const { page } = shell;
  try {
    await page.waitForFunction(() => document.getElementById('catalog-frame').getAttribute('src'));
    await page.waitForFunction(() => !document.getElementById('frame-fallback').hidden, null, { timeout: 20000 });
    assert.deepEqual(await page.evaluate(FALLBACK), {
      fallback: true, frameShown: false, loading: false, title: 'The catalog site could not be loaded',
      reason: 'It could not be reached, or it answered with an error. Check your internet connection and try again, or browse the catalog built into Quillmere.',
      actions: ['Try again', 'Browse the catalog in this program']
    });

    // Try again loads the same address, with the loading line, and ends where it was.
    const address = await page.getAttribute('#catalog-frame', 'src');
    await page.click('#frame-retry');
    assert.equal((await page.evaluate(FALLBACK)).loading, true);
    await page.waitForFunction(() => !document.getElementById('frame-fallback').hidden, null, { timeout: 20000 });
    assert.equal(await page.getAttribute('#catalog-frame', 'src'), address);

    // In Chinese the page says the same in Chinese.
    await page.evaluate(() => window.quillmereLocaleRuntime.set('zh'));
    assert.equal((await page.evaluate(FALLBACK)).title, '无法加载目录网站');
    await page.evaluate(() => window.quillmereLocaleRuntime.set('en'));

    await page.click('#frame-built-in');
    // Until the error page has gone, the frame's document is out of the test's reach.
    await page.waitForFunction((origin) => {
      try {
        return document.getElementById('catalog-frame').contentWindow.location.origin === origin;
      } catch (_) {
        return false;
      }
    }, harness.origin);
    const frame = await siteFrame(page, '/site/index.html');
    assert.ok(await frame.$('.app-card'), 'the built-in catalog shows its apps');
    assert.deepEqual(await page.evaluate(() => [document.getElementById('frame-fallback').hidden, document.getElementById('frame-loading').hidden,
      getComputedStyle(document.getElementById('catalog-frame')).opacity]), [true, true, '1']);
    // Chosen for the session: a language change keeps the built-in catalog.
    await page.evaluate(() => window.quillmereLocaleRuntime.set('zh'));
    await page.click('button[data-view="settings"]');
    await page.selectOption('#settings-language-select', 'zh');
    await page.click('button[data-view="browse"]');
    await siteFrame(page, '/site/zh/index.html');
    assert.equal(new URL(await page.getAttribute('#catalog-frame', 'src')).origin, harness.origin);
    assert.deepEqual((await hostCalls(page)).filter((call) => call.command === 'request_download'), []);
  } finally {
    await shell.close();
  }
});

test('a site that does not answer shows the loading line, then says it did not answer in time', async () => {
  const shell = await openShell(harness, { clock: true, answers: database(`http://127.0.0.1:${silent.address().port}/`) });
  const { page } = shell;
  try {
    await page.waitForFunction(() => document.getElementById('catalog-frame').getAttribute('src'));
    const loading = await page.evaluate(FALLBACK);
    assert.deepEqual([loading.loading, loading.fallback], [true, false]);
    // The loading line stands alone: the frame shows nothing of its own until the page is there.
    assert.equal(await page.evaluate(() => getComputedStyle(document.getElementById('catalog-frame')).opacity), '0');
    assert.equal((await page.textContent('#frame-loading')).trim(), 'Loading the catalog…');
    await page.clock.runFor(9000);
    assert.equal((await page.evaluate(FALLBACK)).fallback, false, 'still within its time');
    await page.clock.runFor(1500);
    const said = await page.evaluate(FALLBACK);
    assert.deepEqual([said.fallback, said.loading, said.reason], [true, false,
      'It did not answer within 10 seconds. Check your internet connection and try again, or browse the catalog built into Quillmere.']);
  } finally {
    await shell.close();
  }
});

test('the catalog built into the program is not offered as a way out of itself', async () => {
  const shell = await openShell(harness);
  const { page } = shell;
  try {
    await siteFrame(page, '/site/index.html');
    assert.deepEqual(await page.evaluate(() => [document.getElementById('frame-loading').hidden, document.getElementById('frame-built-in').hidden]), [true, true]);
  } finally {
    await shell.close();
  }
});
