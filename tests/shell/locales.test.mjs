import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, openShell } from './support/shell-page.mjs';

let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness.close(); });

// The keys that German, French, Japanese and Korean leave to English.
const ENGLISH_ONLY = ['installed', 'nativeInstalled', 'installLogOnly', 'noInstalls', 'install', 'confirmInstalled',
  'installStarted', 'installRecorded', 'installFailed', 'recorded', 'removeRecord', 'confirmRemoveRecord',
  'installLocationPrompt', 'uninstallerPathPrompt', 'location', 'notRecorded', 'openUninstaller', 'uninstallerFailed',
  'confirmUninstalled', 'uninstallRecorded', 'removeFailed', 'deleteFailed'];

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

test('German shows its own texts and English for the install log', async () => {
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
      installedHeading: 'Installed',
      installedText: 'This list contains only installations recorded by Quillmere.',
      settingsHeading: 'Einstellungen',
      footer: 'Downloads werden geprüft, bevor Sie sie öffnen.'
    });
  } finally {
    await shell.close();
  }
});

test('every locale resolves every key, and four of them leave the install-log texts to English', async () => {
  const shell = await openShell(harness);
  try {
    const report = await shell.page.evaluate((englishOnly) => {
      const tables = window.quillmereLocales;
      const english = tables.en;
      const result = {};
      for (const [code, table] of Object.entries(tables)) {
        result[code] = {
          missing: Object.keys(english).filter((key) => !table[key]),
          englishOnlyTranslated: englishOnly.filter((key) => table[key] !== english[key]),
          sameAsEnglish: Object.keys(english).filter((key) => !englishOnly.includes(key) && table[key] === english[key]).length
        };
      }
      return { keys: Object.keys(english).length, locales: Object.keys(tables), result };
    }, ENGLISH_ONLY);
    assert.equal(report.keys, 79);
    assert.deepEqual(report.locales, ['en', 'zh', 'de', 'fr', 'ja', 'ko']);
    for (const code of ['zh', 'de', 'fr', 'ja', 'ko']) {
      assert.deepEqual(report.result[code].missing, [], code);
    }
    for (const code of ['de', 'fr', 'ja', 'ko']) {
      assert.deepEqual(report.result[code].englishOnlyTranslated, [], code);
    }
    assert.equal(report.result.zh.englishOnlyTranslated.length, ENGLISH_ONLY.length, 'Chinese translates the install log too');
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
      const texts = [runtime.text('verified'), runtime.text('installed'), runtime.text('technicalDetails'), runtime.text('noSuchKey')];
      runtime.set('ko');
      return { afterUnknown, texts, afterKnown: [runtime.locale, events, document.documentElement.lang] };
    });
    assert.deepEqual(result, {
      afterUnknown: ['fr', 0],
      texts: ['SHA-256 vérifié', 'Installed', 'Technical details', 'noSuchKey'],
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
