import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, openShell } from './support/shell-page.mjs';

let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness.close(); });

// Texts that read the same in another language: the product name, the German words for downloads, update and
// details, OK, and the joint of a failure and its next step where the language uses the same full stop.
const SAME_AS_ENGLISH = { zh: ['app'], de: ['downloads', 'app', 'withNextStep', 'updateBadge', 'details', 'ok', 'labelValue'], fr: ['app', 'withNextStep', 'ok'], ja: ['app', 'ok'], ko: ['app', 'withNextStep', 'labelValue'] };

function shown(page) {
  return page.evaluate(() => ({
    lang: document.documentElement.lang,
    stored: localStorage.getItem('quillmere.locale'),
    select: document.getElementById('settings-language-select').value,
    browse: document.querySelector('button[data-view="browse"] span').textContent
  }));
}

test('the first start picks the system language, later starts keep the stored choice', async () => {
  const cases = [
    { languages: ['es-ES', 'de-AT'], browserLocale: 'es-ES', expected: 'de', browse: 'Entdecken' },
    { languages: ['zh-TW', 'en-US'], browserLocale: 'zh-TW', expected: 'zh', browse: '浏览' },
    { languages: ['pt-BR'], browserLocale: 'pt-BR', expected: 'en', browse: 'Browse' },
    { languages: [], browserLocale: 'ko-KR', expected: 'ko', browse: '둘러보기' },
    { languages: ['FR-ca'], browserLocale: 'en-US', expected: 'fr', browse: 'Découvrir' }
  ];
  for (const item of cases) {
    const shell = await openShell(harness, { languages: item.languages, browserLocale: item.browserLocale });
    try {
      assert.deepEqual(await shown(shell.page), { lang: item.expected, stored: item.expected, select: item.expected, browse: item.browse },
        item.languages.join(','));
    } finally {
      await shell.close();
    }
  }

  const shell = await openShell(harness, { languages: ['de-DE'], locale: 'ja' });
  try {
    const { page } = shell;
    assert.equal((await shown(page)).lang, 'ja', 'a stored choice wins over the system language');
    await page.reload();
    assert.equal((await shown(page)).lang, 'ja', 'and survives a restart');
    await page.evaluate(() => localStorage.clear());
    await page.reload();
    assert.deepEqual(await shown(page), { lang: 'de', stored: 'de', select: 'de', browse: 'Entdecken' }, 'cleared storage detects again');
  } finally {
    await shell.close();
  }
});

test('German shows its own texts, the install log included', async () => {
  const shell = await openShell(harness, { locale: 'de' });
  try {
    const { page } = shell;
    const texts = await page.evaluate(() => ({
      downloadsText: document.querySelector('[data-panel="downloads"] .page-heading p:not(.eyebrow)').textContent,
      installedHeading: document.querySelector('[data-panel="installed"] h1').textContent,
      installedText: document.querySelector('[data-panel="installed"] .page-heading p:not(.eyebrow)').textContent,
      settingsHeading: document.querySelector('[data-panel="settings"] h1').textContent,
      footer: document.querySelector('.shell-footer span').textContent
    }));
    assert.deepEqual(texts, {
      downloadsText: 'Geprüfte Pakete werden in Ihrem Quillmere-Downloadordner gespeichert.',
      installedHeading: 'Installiert',
      installedText: 'Von Quillmere erfasste Apps und die Apps des Katalogs, die auf diesem PC gefunden wurden.',
      settingsHeading: 'Einstellungen',
      footer: 'Downloads werden geprüft, bevor Sie sie öffnen.'
    });
  } finally {
    await shell.close();
  }
});

test('every locale has its own text for every key', async () => {
  const shell = await openShell(harness);
  try {
    const report = await shell.page.evaluate(() => {
      // A text about a number has its plural forms, each with the same slots.
      const text = (value) => (value && typeof value === 'object' ? Object.values(value).join(' ') : String(value));
      const slots = (value) => [...new Set(text(value).match(/\{\w+\}/g) || [])].sort().join(' ');
      const tables = window.quillmereLocales;
      const english = tables.en;
      const result = {};
      for (const [code, table] of Object.entries(tables)) {
        result[code] = {
          missing: Object.keys(english).filter((key) => !table[key]),
          sameAsEnglish: Object.keys(english).filter((key) => table[key] === english[key]),
          placeholders: Object.keys(english).filter((key) => slots(english[key]) !== slots(table[key]))
        };
      }
      // Words from the code's side ("native downloads") have no place in what users read.
      const jargon = Object.values(english).filter((value) => /\bnative\b/i.test(value));
      return { keys: Object.keys(english).length, locales: Object.keys(tables), result, jargon };
    });
    assert.deepEqual(report.jargon, []);
    assert.equal(report.keys, 207);
    assert.deepEqual(report.locales, ['en', 'zh', 'de', 'fr', 'ja', 'ko']);
    for (const code of ['zh', 'de', 'fr', 'ja', 'ko']) {
      assert.deepEqual(report.result[code], { missing: [], sameAsEnglish: SAME_AS_ENGLISH[code], placeholders: [] }, code);
    }
  } finally {
    await shell.close();
  }
});

test('the runtime ignores unknown locales and falls back to English, then to the key', async () => {
  const shell = await openShell(harness, { locale: 'fr' });
  try {
    const result = await shell.page.evaluate(() => {
      const runtime = window.quillmereLocaleRuntime;
      let events = 0;
      document.addEventListener('quillmere:locale-changed', () => { events += 1; });
      runtime.set('pt');
      const afterUnknown = [runtime.locale, events];
      window.quillmereLocales.fr.technicalDetails = '';
      delete window.quillmereLocales.fr.location;
      const texts = [runtime.text('verified'), runtime.text('location'), runtime.text('technicalDetails'), runtime.text('noSuchKey')];
      runtime.set('ko');
      return { afterUnknown, texts, afterKnown: [runtime.locale, events, document.documentElement.lang] };
    });
    assert.deepEqual(result, {
      afterUnknown: ['fr', 0],
      texts: ['SHA-256 vérifié', 'Location', 'Technical details', 'noSuchKey'],
      afterKnown: ['ko', 1, 'ko']
    });
  } finally {
    await shell.close();
  }
});

test('choosing a language in Settings re-renders the page and moves the frame', async () => {
  const shell = await openShell(harness);
  try {
    const { page } = shell;
    await page.waitForFunction(() => document.getElementById('catalog-frame').getAttribute('src'));
    await page.click('button[data-view="settings"]');
    await page.selectOption('#settings-language-select', 'zh');
    assert.deepEqual(await page.evaluate(() => ({
      crumb: document.getElementById('breadcrumb').textContent,
      heading: document.querySelector('[data-panel="settings"] h1').textContent,
      frame: new URL(document.getElementById('catalog-frame').src).pathname
    })), { crumb: '设置', heading: '设置', frame: '/site/zh/index.html' });
    assert.equal((await shown(page)).stored, 'zh');
  } finally {
    await shell.close();
  }
});
