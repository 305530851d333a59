import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, openShell, emitHostEvent, axePath, pressRowButton } from './support/shell-page.mjs';
import { sampleDownloads, sampleInstalls } from './support/sample-data.mjs';

let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness.close(); });

async function seriousViolations(page) {
  const results = await page.evaluate(() => window.axe.run(document, { iframes: false }));
  return results.violations
    .filter((violation) => violation.impact === 'serious' || violation.impact === 'critical')
    .map((violation) => `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`);
}

const WIDE = { width: 1280, height: 820 };
for (const [viewport, media] of [[WIDE, {}], [{ width: 540, height: 700 }, {}], [WIDE, { colorScheme: 'dark' }], [WIDE, { forcedColors: 'active' }]]) {
  test(`every view passes axe at ${viewport.width}×${viewport.height} ${JSON.stringify(media)}`, async () => {
    const shell = await openShell(harness, {
      viewport,
      answers: { list_downloads: { value: sampleDownloads }, list_installs: { value: sampleInstalls } }
    });
    const { page } = shell;
    await page.emulateMedia(media);
    page.on('dialog', (dialog) => dialog.accept());
    try {
      await page.waitForSelector('#installed-list .download-row', { state: 'attached' });
      await page.addScriptTag({ path: axePath });
      for (const view of ['browse', 'downloads', 'installed', 'settings']) {
        await page.click(`button[data-view="${view}"]`);
        if (view === 'downloads') await page.click('details.download-error summary');
        assert.deepEqual(await seriousViolations(page), [], view);
      }
      await page.click('button[data-view="downloads"]');
      await pressRowButton(page, '#download-list', 'Record install');
      await page.waitForSelector('#install-dialog[open]');
      assert.deepEqual(await seriousViolations(page), [], 'install dialog');
      await page.keyboard.press('Escape');
      await pressRowButton(page, '#download-list', 'Delete file');
      await page.waitForSelector('#confirm-dialog[open]');
      assert.deepEqual(await seriousViolations(page), [], 'confirmation dialog');
    } finally {
      await shell.close();
    }
  });
}

test('a skip link leads past the sidebar, every view has one main heading, and German readers learn the catalog languages', async () => {
  const shell = await openShell(harness, { locale: 'de' });
  const { page } = shell;
  try {
    assert.equal(await page.textContent('#catalog-languages:visible'), 'Der Katalog ist auf Englisch und Chinesisch verfügbar.');
    // On Browse it leads into the catalog (the journeys check its search); elsewhere to the view.
    assert.equal(await page.textContent('.skip-link'), 'Zur Suche springen');
    await page.click('button[data-view="downloads"]');
    assert.equal(await page.textContent('.skip-link'), 'Zum Inhalt springen');
    await page.focus('.skip-link');
    await page.keyboard.press('Enter');
    assert.equal(await page.evaluate(() => document.activeElement.id), 'main-content');
    for (const view of ['browse', 'downloads', 'installed', 'settings']) {
      await page.click(`button[data-view="${view}"]`);
      assert.equal(await page.$$eval('h1', (headings) => headings.filter((h) => !h.closest('[hidden]')).length), 1, view);
    }
    await page.selectOption('#settings-language-select', 'zh');
    assert.equal(await page.isHidden('#catalog-languages'), true, 'Chinese has its own catalog pages');
  } finally {
    await shell.close();
  }
});

test('the layout adapts to wide, medium and narrow windows', async () => {
  // German has the longest labels.
  const shell = await openShell(harness, { clock: true, locale: 'de', answers: { list_downloads: { value: sampleDownloads } } });
  const { page } = shell;
  try {
    await page.waitForSelector('#download-list .download-row', { state: 'attached' });
    await emitHostEvent(page, 'downloads:intercept-error', 'The package source is not trusted.');
    const measure = async () => {
      await page.click('button[data-view="downloads"]');
      const rows = await page.evaluate(() => {
        const lines = (node) => {
          const range = document.createRange();
          range.selectNodeContents(node);
          return new Set(Array.from(range.getClientRects(), (rect) => Math.round(rect.top))).size;
        };
        const list = document.getElementById('download-list');
        return {
          mark: Math.round(document.querySelector('.download-mark').getBoundingClientRect().width),
          // The status text keeps one line, each button label too, and every name fits its tile whole.
          statusLines: Math.max(...Array.from(list.querySelectorAll('.download-state'), lines)),
          buttonLines: Math.max(...Array.from(list.querySelectorAll('.download-actions button'), lines)),
          tilesOverflowing: Array.from(list.querySelectorAll('.download-mark-text'))
            .filter((tile) => tile.scrollWidth > tile.clientWidth || tile.scrollHeight > tile.clientHeight).map((tile) => tile.textContent),
          // Red is kept for the one action that destroys something.
          redButtons: [...new Set(Array.from(list.querySelectorAll('button')).filter((button) => {
            const style = getComputedStyle(button);
            return [style.color, style.backgroundColor, style.borderColor].includes('rgb(180, 35, 24)');
          }).map((button) => button.textContent))]
        };
      });
      await page.click('button[data-view="browse"]');
      return { ...rows, ...(await measureShell()) };
    };
    const measureShell = () => page.evaluate(() => {
      const box = (selector) => document.querySelector(selector).getBoundingClientRect();
      const toast = box('#toast');
      return {
        sidebar: [Math.round(box('.sidebar').width), Math.round(box('.sidebar').height)],
        main: Math.round(box('.main-panel').height),
        topbar: Math.round(box('.topbar').height),
        footer: box('.shell-footer').height >= 40,
        labelShown: getComputedStyle(document.querySelector('.sidebar-label')).display !== 'none',
        toastCentre: Math.round(toast.left + toast.width / 2),
        toastBottom: Math.round(innerHeight - toast.bottom),
        // In German the line about the catalog's languages sits above the frame.
        frameFills: Math.round(box('#catalog-frame').height + box('#catalog-languages').height) === Math.round(box('.view-browse').height)
      };
    });

    await page.setViewportSize({ width: 1280, height: 820 });
    const wide = await measure();
    assert.deepEqual(
      [wide.sidebar, wide.main, wide.topbar, wide.footer, wide.labelShown, wide.toastCentre, wide.toastBottom, wide.frameFills, wide.mark],
      [[220, 820], 820, 60, true, true, 740, 52, true, 84]);
    assert.deepEqual([wide.statusLines, wide.buttonLines, wide.tilesOverflowing, wide.redButtons], [1, 1, [], ['Datei löschen']]);

    await page.setViewportSize({ width: 760, height: 700 });
    const medium = await measure();
    assert.deepEqual([medium.sidebar[0], medium.toastCentre, medium.frameFills, medium.mark], [170, 480, true, 70]);
    assert.deepEqual([medium.statusLines, medium.buttonLines, medium.tilesOverflowing], [1, 1, []]);
    // A short window gives the catalog the height the bars above and below it leave.
    assert.deepEqual([medium.topbar, medium.footer], [44, false]);

    await page.setViewportSize({ width: 540, height: 700 });
    const narrow = await measure();
    assert.deepEqual([narrow.sidebar, narrow.main, narrow.topbar, narrow.labelShown, narrow.toastCentre, narrow.frameFills],
      [[540, 52], 648, 34, false, 270, true]);
    // At 540 px a long German status may take a second line beside its Stop button, never a third.
    assert.deepEqual([narrow.statusLines <= 2, narrow.buttonLines, narrow.tilesOverflowing], [true, 1, []]);
  } finally {
    await shell.close();
  }
});

test('F6 moves the keyboard between the sidebar and the catalog and back', async () => {
  const shell = await openShell(harness);
  const { page } = shell;
  const where = () => page.evaluate(() => (document.activeElement.closest('.sidebar') ? 'sidebar' : document.activeElement.id || document.activeElement.tagName));
  try {
    // The frame's keys are the shell's once its load handler ran.
    await page.waitForFunction(() => document.getElementById('catalog-frame').contentDocument?.__quillmereDownloadInterceptor === true);
    await page.focus('button[data-view="browse"]');
    await page.keyboard.press('F6');
    assert.equal(await where(), 'catalog-frame');
    await page.keyboard.press('F6');
    assert.equal(await where(), 'sidebar');
    await page.click('button[data-view="settings"]');
    await page.keyboard.press('F6');
    assert.equal(await page.evaluate(() => Boolean(document.activeElement.closest('[data-panel="settings"]'))), true);
  } finally {
    await shell.close();
  }
});
