// The keyboard in the shell framing the real generated site, with the fake host: a focused catalog
// card shows its ring whole in light, dark and forced colours, a toast that has faded is out of the
// Tab order and a shown one follows a language change, and a dialog opened from a product page
// gives the keyboard back to the page's own control.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { startHarness, openShell, siteFrame, emitHostEvent, setAnswer, waitForCall } from '../support/shell-page.mjs';
import { shippedCatalog } from '../support/generated-site.mjs';

const PRODUCT = 'github-notepad-plus-plus';
let harness;
let listing;
before(async () => {
  let listings;
  [harness, listings] = await Promise.all([startHarness({ site: 'generated' }), readFile(shippedCatalog, 'utf8').then(JSON.parse)]);
  listing = listings.find((entry) => entry.id === PRODUCT);
});
after(async () => { await harness.close(); });

function record(fields) {
  return {
    id: '5f0c7a54-3f9e-4d55-9a0e-0000000000aa', productId: PRODUCT, name: listing.name, version: listing.release.version,
    platform: 'windows', architecture: 'x64', filename: 'npp.exe', state: 'queued', bytes: 0, totalBytes: 4000, error: null, filePath: null, ...fields
  };
}

// The focused card's ring: its outline, and whether any ancestor up to the grid would clip it.
const CARD_RING = () => {
  const link = document.activeElement;
  const card = link.closest('.app-card');
  const style = getComputedStyle(card);
  const own = getComputedStyle(link);
  let clipped = false;
  for (let node = card.parentElement; node && node !== document.body; node = node.parentElement) {
    const overflow = getComputedStyle(node);
    if (overflow.overflowX !== 'visible' || overflow.overflowY !== 'visible') {
      const box = node.getBoundingClientRect();
      const ring = card.getBoundingClientRect();
      const reach = parseFloat(style.outlineWidth) + parseFloat(style.outlineOffset);
      if (ring.left - reach < box.left || ring.right + reach > box.right) clipped = true;
    }
  }
  return { card: `${style.outlineStyle} ${style.outlineWidth}`, link: own.outlineStyle, clipped };
};

test('a catalog card taken by the keyboard shows its whole ring in light, dark and forced colours', async () => {
  for (const media of [{ colorScheme: 'light' }, { colorScheme: 'dark' }, { forcedColors: 'active' }]) {
    const shell = await openShell(harness);
    const { page } = shell;
    try {
      await page.emulateMedia(media);
      const home = await siteFrame(page, '/site/index.html');
      await home.focus('.app-card-link');
      const ring = await home.evaluate(CARD_RING);
      assert.deepEqual(ring, { card: 'solid 3px', link: 'none', clipped: false }, JSON.stringify(media));
    } finally {
      await shell.close();
    }
  }
});

test('a faded toast leaves the Tab order, and a shown one is said again in the new language', async () => {
  const shell = await openShell(harness, { clock: true });
  const { page } = shell;
  try {
    await emitHostEvent(page, 'downloads:changed', [record({ state: 'downloading', bytes: 10 })]);
    await emitHostEvent(page, 'downloads:changed', [record({ state: 'ready', bytes: 4000, filePath: '/d/npp.exe' })]);
    await page.waitForSelector('#toast.visible .toast-action');
    assert.equal(await page.textContent('#toast .toast-action'), 'Install package');
    await page.evaluate(() => window.quillmereLocaleRuntime.set('zh'));
    assert.deepEqual(await page.evaluate(() => [document.querySelector('#toast .toast-text').textContent,
      document.querySelector('#toast .toast-action').textContent]), [`${listing.name} 已下载并通过校验。`, '安装']);

    // Faded: still in the page for its fade, but no key reaches it.
    await page.clock.runFor(9000);
    await page.waitForFunction(() => !document.getElementById('toast').classList.contains('visible'));
    assert.equal(await page.evaluate(() => document.getElementById('toast').inert), true);
    const reached = [];
    await page.focus('button[data-view="settings"]');
    for (let i = 0; i < 40; i += 1) {
      await page.keyboard.press('Tab');
      reached.push(await page.evaluate(() => document.activeElement.className));
    }
    assert.ok(!reached.includes('toast-action'), 'the faded button was reached');
  } finally {
    await shell.close();
  }
});

test('a dialog opened from a product page gives the keyboard back to the page\'s control when it closes', async () => {
  const ready = record({ state: 'ready', bytes: 4000, filePath: '/d/npp.exe' });
  const shell = await openShell(harness, { answers: { list_downloads: { value: [ready] }, launch_install: { value: null } } });
  const { page } = shell;
  try {
    const home = await siteFrame(page, '/site/index.html');
    await home.locator(`a[href="/site/apps/${PRODUCT}/"]`).first().click();
    const frame = await siteFrame(page, `/site/apps/${PRODUCT}/`);
    await frame.waitForFunction(() => document.querySelector('div.download-control button.primary-button').textContent.trim() === 'Install');
    await frame.focus('div.download-control button.primary-button');
    await page.keyboard.press('Enter');
    await waitForCall(page, 'launch_install');
    await page.waitForSelector('#install-dialog[open]');
    // The page rebuilds its control while the dialog is open.
    await setAnswer(page, 'list_downloads', { value: [{ ...ready }] });
    await frame.evaluate(() => {
      const button = document.querySelector('div.download-control button.primary-button');
      button.replaceWith(button.cloneNode(true));
    });
    await page.keyboard.press('Escape');
    await page.waitForFunction(() => !document.getElementById('install-dialog').open);
    const whereFocusIs = () => {
      const inner = document.getElementById('catalog-frame').contentDocument.activeElement;
      return { shell: document.activeElement.id, inner: Boolean(inner && inner.matches('div.download-control button.primary-button')) };
    };
    // The keyboard goes back once the dialog has finished closing: wait for it, then say where it is.
    await page.waitForFunction(() => {
      const inner = document.getElementById('catalog-frame').contentDocument.activeElement;
      return document.activeElement.id === 'catalog-frame' && Boolean(inner && inner.matches('div.download-control button.primary-button'));
    }, null, { timeout: 5000 }).catch(() => {});
    assert.deepEqual(await page.evaluate(whereFocusIs), { shell: 'catalog-frame', inner: true });
  } finally {
    await shell.close();
  }
});
