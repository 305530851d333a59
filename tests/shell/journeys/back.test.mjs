// Back in the shell framing the real generated site, with the fake host: the breadcrumb's Back,
// Alt+Left and the mouse's back button return from a product page to the catalog page before it,
// with its search, filters and scroll as they were.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, openShell, siteFrame } from '../support/shell-page.mjs';

let harness;
before(async () => { harness = await startHarness({ site: 'generated' }); });
after(async () => { await harness.close(); });

const GRID = () => ({
  search: document.querySelector('input[data-filter="search"]').value,
  category: document.querySelector('button[data-category][aria-pressed="true"]')?.dataset.category ?? '',
  sort: document.querySelector('select[data-filter="sort"]').value,
  scroll: Math.round(window.scrollY),
});

// On the home page: a search, a sort and a scroll, then into the first product shown.
async function leaveHome(page) {
  const home = await siteFrame(page, '/site/index.html');
  await home.fill('input[data-filter="search"]', 'editor');
  await home.selectOption('select[data-filter="sort"]', 'name');
  await home.waitForFunction(() => document.querySelector('.app-grid').getAttribute('aria-busy') !== 'true');
  await home.evaluate(() => window.scrollTo(0, 300));
  // The scroll is kept once it has settled.
  await home.waitForTimeout(400);
  const before = await home.evaluate(GRID);
  assert.ok(before.scroll > 0, 'the page scrolled');
  const link = await home.evaluate(() => [...document.querySelectorAll('.app-card:not([hidden]) a.app-card-link')][0].getAttribute('href'));
  await home.click(`a.app-card-link[href="${link}"]`);
  await siteFrame(page, link);
  return before;
}

async function cameBack(page, before) {
  const home = await siteFrame(page, '/site/index.html');
  await home.waitForFunction((wanted) => window.scrollY > 0 && Math.round(window.scrollY) === wanted, before.scroll);
  assert.deepEqual(await home.evaluate(GRID), before);
  assert.equal(await page.isHidden('#frame-back'), true, 'no Back on the start page');
}

test('the breadcrumb\'s Back returns to the catalog page with its search, sort and scroll', async () => {
  const shell = await openShell(harness);
  const { page } = shell;
  try {
    assert.equal(await page.isHidden('#frame-back'), true);
    const before = await leaveHome(page);
    await page.waitForSelector('#frame-back:not([hidden])');
    assert.equal((await page.textContent('#frame-back')).trim(), 'Back');
    await page.focus('#frame-back');
    await page.keyboard.press('Enter');
    await cameBack(page, before);
    // The keyboard went on into the catalog with the button gone.
    assert.equal(await page.evaluate(() => document.activeElement.id), 'catalog-frame');
  } finally {
    await shell.close();
  }
});

test('Alt+Left in the catalog and the mouse\'s back button go back too', async () => {
  const shell = await openShell(harness);
  const { page } = shell;
  try {
    let before = await leaveHome(page);
    await page.keyboard.press('Alt+ArrowLeft');
    await cameBack(page, before);

    before = await leaveHome(page);
    const product = await siteFrame(page, await page.evaluate(() => document.getElementById('catalog-frame').contentWindow.location.pathname));
    await product.evaluate(() => document.body.dispatchEvent(new MouseEvent('mouseup', { button: 3, bubbles: true })));
    await cameBack(page, before);

    // From the shell's own controls too.
    before = await leaveHome(page);
    await page.focus('button[data-view="browse"]');
    await page.keyboard.press('Alt+ArrowLeft');
    await cameBack(page, before);
  } finally {
    await shell.close();
  }
});
