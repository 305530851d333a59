import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, openShell, waitForCall, settle, hostCalls } from './support/shell-page.mjs';

let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness.close(); });

const database = { value: { mode: 'database', siteUrl: 'https://quillmere.example/', databaseUrl: 'https://quillmere.example/data/catalog.json', configVersion: null, version: '1.0.0', code: null, refreshSeconds: 3600, edition: null } };
const stale = { value: { expired: true, expires: '2026-11-20T00:00:00Z', updatedAt: '2026-10-21T12:00:00Z' } };

test('an expired catalog leaves a lasting notice with the day it was last updated, in the chosen language', async () => {
  const shell = await openShell(harness, {
    answers: { get_app_config: database, refresh_catalog: { reject: 'Catalog has expired.' }, get_catalog_freshness: stale }
  });
  try {
    const { page } = shell;
    await page.waitForSelector('#catalog-notice');
    assert.equal(await page.textContent('#catalog-notice .catalog-notice-text'),
      'The catalog has not been updated since October 21, 2026. Updates for your apps may be missing.');
    assert.equal(await page.getAttribute('#catalog-notice .catalog-notice-text', 'role'), 'status');
    const expected = {
      zh: '目录自 2026年10月21日 起未再更新。您的应用可能缺少更新。',
      de: 'Der Katalog wurde seit dem 21. Oktober 2026 nicht aktualisiert. Updates für Ihre Apps fehlen möglicherweise.',
      fr: 'Le catalogue n\'a pas été mis à jour depuis le 21 octobre 2026. Des mises à jour de vos applications peuvent manquer.',
      ja: 'カタログは 2026年10月21日 以降更新されていません。アプリの更新が反映されていない可能性があります。',
      ko: '카탈로그가 2026년 10월 21일 이후 업데이트되지 않았습니다. 앱 업데이트가 누락되었을 수 있습니다.'
    };
    for (const [locale, text] of Object.entries(expected)) {
      await page.evaluate((code) => window.quillmereLocaleRuntime.set(code), locale);
      assert.equal(await page.textContent('#catalog-notice .catalog-notice-text'), text, locale);
    }
    // Lasting: it stays through navigation, unlike the toast.
    await page.click('button[data-view="downloads"]');
    assert.equal(await page.isVisible('#catalog-notice'), true);
  } finally {
    await shell.close();
  }
});

test('Check for a new catalog refreshes it and says what came of it: a failure, nothing newer, then a new catalog that takes the notice away', async () => {
  const fresh = { value: { expired: false, expires: '2099-01-01T00:00:00Z', updatedAt: '2026-12-01T09:00:00Z' } };
  const shell = await openShell(harness, {
    answers: {
      get_app_config: database,
      refresh_catalog: [{ reject: 'Catalog has expired.' }, { reject: 'Could not resolve host: quillmere.example' }, { value: 'updated' }, { value: 'updated' }],
      get_catalog_freshness: [stale, stale, stale, fresh]
    }
  });
  try {
    const { page } = shell;
    const outcome = () => page.textContent('#catalog-notice .catalog-notice-outcome');
    await page.waitForSelector('#catalog-notice #catalog-check');
    assert.equal(await page.textContent('#catalog-check'), 'Check for a new catalog');
    await page.focus('#catalog-check');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('#catalog-notice .catalog-notice-outcome').textContent !== '');
    assert.equal(await outcome(), 'No new catalog could be fetched. Check your internet connection and try again later. Could not resolve host: quillmere.example');
    await page.click('#catalog-check');
    await page.waitForFunction(() => document.querySelector('#catalog-notice .catalog-notice-outcome').textContent.startsWith('No newer'));
    assert.equal(await outcome(), 'No newer catalog is available yet. Downloads still work from this one.');
    await page.click('#catalog-check');
    await page.waitForSelector('#catalog-notice', { state: 'detached' });
    assert.equal(await page.textContent('#toast'), 'A new catalog is in use.');
    assert.equal((await hostCalls(page, 'refresh_catalog')).length, 4);
  } finally {
    await shell.close();
  }
});

test('a catalog within its expiry, or local mode, shows no notice', async () => {
  for (const answers of [
    { get_app_config: database, refresh_catalog: { value: 'updated' }, get_catalog_freshness: { value: { expired: false, expires: '2099-01-01T00:00:00Z', updatedAt: null } } },
    { get_catalog_freshness: stale }
  ]) {
    const shell = await openShell(harness, { answers });
    try {
      const { page } = shell;
      await waitForCall(page, 'get_site_url');
      await settle(page);
      assert.equal(await page.$('#catalog-notice'), null);
    } finally {
      await shell.close();
    }
  }
});

test('a program that cannot save its files says so in a lasting notice, with the system\'s reason', async () => {
  const shell = await openShell(harness, {
    answers: { get_save_health: { value: { canSave: false, reason: 'No space left on device' } } }
  });
  try {
    const { page } = shell;
    await page.waitForSelector('#save-notice');
    assert.equal(await page.textContent('#save-notice'),
      'Quillmere cannot save its files (No space left on device). Changes you make now may be lost. Free some disk space or check the data folder.');
    await page.evaluate(() => window.quillmereLocaleRuntime.set('de'));
    assert.match(await page.textContent('#save-notice'), /^Quillmere kann seine Dateien nicht speichern \(No space left on device\)/);
    await page.click('button[data-view="downloads"]');
    assert.equal(await page.isVisible('#save-notice'), true);
  } finally {
    await shell.close();
  }
  const saving = await openShell(harness, { answers: { get_save_health: { value: { canSave: true, reason: null } } } });
  try {
    await waitForCall(saving.page, 'get_save_health');
    await settle(saving.page);
    assert.equal(await saving.page.$('#save-notice'), null);
  } finally {
    await saving.close();
  }
});
