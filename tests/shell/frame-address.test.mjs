import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, openShell, hostCalls, releaseHeld, waitForCall, frameAddress, settle } from './support/shell-page.mjs';

let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness.close(); });

const query = (platform = 'windows', architecture = 'x64', catalog = 'current') =>
  `?surface=desktop&platform=${platform}&architecture=${architecture}&catalog=${catalog}`;

function config(overrides) {
  return { value: { mode: 'html', siteUrl: 'https://quillmere.example/', databaseUrl: null, configVersion: null, version: '1.0.0', code: null, refreshSeconds: 3600, edition: null, ...overrides } };
}

test('database mode loads the held catalog\'s site while the refresh runs, and a failed refresh only says so', async () => {
  const siteRoot = `${harness.foreignOrigin}/site/`;
  const shell = await openShell(harness, {
    answers: {
      get_app_config: config({ mode: 'database', configVersion: '2026.12' }),
      refresh_catalog: { hold: true },
      get_site_url: { value: siteRoot }
    }
  });
  try {
    const { page } = shell;
    await waitForCall(page, 'refresh_catalog');
    // A refresh that never answers holds nothing up.
    await page.waitForFunction(() => document.getElementById('catalog-frame').getAttribute('src'));
    assert.equal(await frameAddress(page), `${siteRoot}software/${query('windows', 'x64', '2026.12')}`);

    await releaseHeld(page, 'refresh_catalog', { reject: 'Catalog endpoint is unreachable.' });
    // The toast says why the snapshot is used.
    await page.waitForFunction(() => document.getElementById('toast').textContent.includes('unreachable'));
    assert.equal(await page.textContent('#toast'), 'Using the last catalog snapshot Catalog endpoint is unreachable.');
    assert.equal(await frameAddress(page), `${siteRoot}software/${query('windows', 'x64', '2026.12')}`);
  } finally {
    await shell.close();
  }
});

test('frame address follows mode, locale, edition and configuration version', async () => {
  const site = `${harness.origin}/site/`;
  const remote = `${harness.foreignOrigin}/mirror/catalog/`;
  const cases = [
    { name: 'local English', locale: 'en', cfg: {}, expected: `${site}index.html${query()}` },
    { name: 'local Chinese has its own start page', locale: 'zh', cfg: {}, expected: `${site}zh/index.html${query()}` },
    { name: 'local German opens the English home', locale: 'de', cfg: {}, expected: `${site}index.html${query()}` },
    { name: 'site address without trailing slash', locale: 'en', cfg: {}, siteUrl: `${harness.origin}/site`, expected: `${site}index.html${query()}` },
    { name: 'database German directory', locale: 'de', cfg: { mode: 'database' }, siteUrl: remote, expected: `${remote}de/software/${query()}` },
    { name: 'database English directory with version', locale: 'en', cfg: { mode: 'database', configVersion: 'v7', edition: 'full' }, siteUrl: remote, expected: `${remote}software/${query('windows', 'x64', 'v7')}` },
    { name: 'open-source edition stays English', locale: 'ja', cfg: { mode: 'database', edition: 'open-source' }, siteUrl: remote, expected: `${remote}software/${query('windows', 'x64', 'open-source')}` },
    { name: 'host platform and architecture', locale: 'ko', cfg: {}, platform: 'macos', architecture: 'arm64', expected: `${site}index.html${query('macos', 'arm64')}` }
  ];
  for (const item of cases) {
    const shell = await openShell(harness, {
      locale: item.locale,
      answers: {
        get_app_config: config(item.cfg),
        refresh_catalog: { value: null },
        get_site_url: { value: item.siteUrl || site },
        get_platform: { value: item.platform || 'windows' },
        get_architecture: { value: item.architecture || 'x64' }
      }
    });
    try {
      await shell.page.waitForFunction(() => document.getElementById('catalog-frame').getAttribute('src'));
      assert.equal(await frameAddress(shell.page), item.expected, item.name);
      assert.equal(await shell.page.evaluate(() => sessionStorage.getItem('quillmere.platform')), item.platform || 'windows', item.name);
      assert.equal((await hostCalls(shell.page, 'refresh_catalog')).length, item.cfg.mode === 'database' ? 1 : 0, item.name);
    } finally {
      await shell.close();
    }
  }
});
