import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, openShell, emitHostEvent, axePath } from './support/shell-page.mjs';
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

for (const viewport of [{ width: 1280, height: 820 }, { width: 540, height: 700 }]) {
  test(`every view passes axe at ${viewport.width}×${viewport.height}`, async () => {
    const shell = await openShell(harness, {
      viewport,
      answers: { list_downloads: { value: sampleDownloads }, list_installs: { value: sampleInstalls } }
    });
    const { page } = shell;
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
      await page.locator('#download-list button', { hasText: 'Record install' }).click();
      await page.waitForSelector('#install-dialog[open]');
      assert.deepEqual(await seriousViolations(page), [], 'install dialog');
    } finally {
      await shell.close();
    }
  });
}

test('the layout adapts to wide, medium and narrow windows', async () => {
  const shell = await openShell(harness, { clock: true, answers: { list_downloads: { value: sampleDownloads } } });
  const { page } = shell;
  try {
    await page.waitForSelector('#download-list .download-row', { state: 'attached' });
    await emitHostEvent(page, 'downloads:intercept-error', 'The package source is not trusted.');
    const measure = async () => {
      await page.click('button[data-view="downloads"]');
      const rows = await page.evaluate(() => ({
        mark: Math.round(document.querySelector('.download-mark').getBoundingClientRect().width),
        actions: getComputedStyle(document.querySelector('.download-actions')).gridTemplateColumns
      }));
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
        frameFills: Math.round(box('#catalog-frame').height) === Math.round(box('.view-browse').height)
      };
    });

    await page.setViewportSize({ width: 1280, height: 820 });
    const wide = await measure();
    assert.deepEqual(
      [wide.sidebar, wide.main, wide.topbar, wide.footer, wide.labelShown, wide.toastCentre, wide.toastBottom, wide.frameFills, wide.mark, wide.actions],
      [[220, 820], 820, 60, true, true, 740, 52, true, 84, '96px 96px 70px 70px']);

    await page.setViewportSize({ width: 760, height: 700 });
    const medium = await measure();
    assert.deepEqual([medium.sidebar[0], medium.toastCentre, medium.frameFills, medium.mark, medium.actions], [170, 480, true, 70, '84px 84px 62px 62px']);

    await page.setViewportSize({ width: 540, height: 700 });
    const narrow = await measure();
    assert.deepEqual([narrow.sidebar, narrow.main, narrow.topbar, narrow.labelShown, narrow.toastCentre, narrow.frameFills],
      [[540, 79], 621, 60, false, 270, true]);
  } finally {
    await shell.close();
  }
});
