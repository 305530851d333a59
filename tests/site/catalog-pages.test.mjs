// The home and directory grids, the carousel, the Chinese pages and accessibility.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startSite, launchBrowser, waitForSite, seriousAxeViolations } from './support/site-fixture.mjs';

let site;
let browser;
let page;

before(async () => {
  site = await startSite();
  browser = await launchBrowser();
  page = await browser.newPage({ viewport: { width: 1280, height: 900 } });
});

after(async () => {
  await browser?.close();
  await site?.close();
});

async function open(route) {
  await page.goto(`${site.origin}/site/${route}`);
  await waitForSite(page);
}

// Filtering may wait for the search engine; read the cards once the grid has settled.
const visibleCards = async (selector = '[data-catalog-grid]') => {
  await page.waitForSelector(`${selector} .app-grid:not([aria-busy])`, { state: 'attached' });
  return page.$$eval(`${selector} .app-card:not([hidden])`, (cards) => cards.map((c) => c.dataset.productId));
};

test('the English directory filters by category, platform and search, and clears an empty result', async () => {
  await page.evaluate(() => sessionStorage.clear()).catch(() => {});
  await open('software/');
  assert.equal((await visibleCards()).length, 7);

  await page.click('button[data-category="Design"]');
  assert.deepEqual(await visibleCards(), ['github-inkwell', 'ostrel-sketch-board']);
  assert.equal(await page.getAttribute('button[data-category="Design"]', 'aria-pressed'), 'true');

  await page.selectOption('select[data-filter="platform"]', 'macos');
  assert.deepEqual(await visibleCards(), ['github-inkwell', 'ostrel-sketch-board']);
  await page.click('button[data-category="All apps"]');
  assert.deepEqual(await visibleCards(), ['github-inkwell', 'github-pocket-notes', 'github-wide-player', 'ostrel-sketch-board', 'quillmere-ledger'],
    'macOS shows the listings with an Android package too');

  await page.fill('input[data-filter="search"]', '  INKWELL ');
  assert.deepEqual(await visibleCards(), ['github-inkwell']);
  assert.equal(await page.textContent('[data-grid-count]'), '1 app for macOS');

  await page.fill('input[data-filter="search"]', 'qqqzzzxxx');
  assert.deepEqual(await visibleCards(), []);
  assert.equal(await page.isVisible('text=No apps match those filters.'), true);
  // Nonsense suggests nothing: no names that merely share letters with it.
  assert.equal(await page.isHidden('[data-grid-suggest]'), true);
  // A kind of app the catalog has no listing for offers its category, through the synonyms.
  await page.fill('input[data-filter="search"]', 'paint');
  assert.deepEqual(await visibleCards(), []);
  assert.equal(await page.isVisible('[data-grid-suggest]'), true);
  assert.equal(await page.textContent('[data-suggest-category]'), 'Show all Design apps');
  await page.click('[data-suggest-category]');
  assert.equal(await page.inputValue('input[data-filter="search"]'), '');
  assert.equal(await page.getAttribute('button[data-category="Design"]', 'aria-pressed'), 'true');
  // A misspelt name is offered.
  await page.click('button[data-category="All apps"]');
  await page.fill('input[data-filter="search"]', 'inkvvelll');
  assert.deepEqual(await visibleCards(), []);
  assert.equal(await page.textContent('[data-suggest-names] button >> nth=0'), 'Inkwell');
  await page.click('[data-suggest-names] button >> nth=0');
  assert.deepEqual(await visibleCards(), ['github-inkwell']);
  await page.fill('input[data-filter="search"]', 'qqqzzzxxx');
  await visibleCards();
  await page.click('button[data-clear-filters]');
  assert.equal((await visibleCards()).length, 7);
  assert.deepEqual([await page.inputValue('select[data-filter="platform"]'), await page.inputValue('input[data-filter="search"]')], ['all', '']);
  assert.equal(await page.isHidden('[data-grid-empty]'), true);
});

test('on the desktop surface the home grid follows the machine’s platform and architecture', async () => {
  await open('index.html?surface=desktop&platform=windows&architecture=arm64');
  assert.equal(await page.inputValue('select[data-filter="platform"]'), 'windows');
  assert.deepEqual(await visibleCards(), ['github-inkwell', 'github-pocket-notes', 'github-wide-player', 'github-sheet-runner'],
    'the listings the host downloads for arm64 (an EXE fits any machine, an x64 package runs emulated), and every listing with an Android package');
  // The listing shown only for its Android package says so, is not counted as an app for
  // Windows, and the grid says how its file reaches a phone.
  assert.equal(await page.textContent('[data-grid-count]'), '3 apps for Windows');
  assert.deepEqual(await page.$$eval('.app-card:not([hidden]) [data-android-only]:not([hidden])', (notes) => notes.map((n) => n.closest('.app-card').dataset.productId)),
    ['github-pocket-notes'], 'a listing shown only for its Android package says so');
  assert.match(await page.textContent('[data-android-note]'), /copy it to your phone/);
  assert.equal(await page.isVisible('[data-android-note]'), true);
  assert.deepEqual(await page.evaluate(() => [sessionStorage.getItem('quillmere.surface'), sessionStorage.getItem('quillmere.platform')]), ['desktop', 'windows']);
  await page.selectOption('select[data-filter="platform"]', 'all');
  assert.equal((await visibleCards()).length, 7);
  // Clear filters goes back to the machine's platform, not to every platform.
  await page.fill('input[data-filter="search"]', 'qqqzzzxxx');
  await visibleCards();
  await page.click('button[data-clear-filters]');
  assert.equal(await page.inputValue('select[data-filter="platform"]'), 'windows');
  assert.equal((await visibleCards()).length, 4);
  await page.evaluate(() => sessionStorage.clear());
});

test('the carousel moves through its items and wraps at both ends', async () => {
  await open('index.html');
  const shown = () => page.evaluate(() => {
    const root = document.querySelector('.hero-carousel');
    return {
      name: root.querySelector('[data-hero-name]').textContent,
      counter: root.querySelector('[data-hero-counter]').textContent,
      version: root.querySelector('[data-hero-version]').textContent,
      link: root.querySelector('[data-hero-link]').getAttribute('href'),
      image: root.querySelector('[data-hero-image]').src,
      active: [...root.querySelectorAll('[data-hero-dot]')].findIndex((d) => d.getAttribute('aria-current') === 'true'),
    };
  });
  assert.deepEqual(await shown(), { name: 'Inkwell', counter: '01', version: 'v3.5.2', link: `${site.origin}/site/apps/github-inkwell/`,
    image: `${site.origin}/site/assets/apps/github-inkwell/cover.svg`, active: 0 });
  await page.click('[data-hero-prev]');
  assert.deepEqual(await shown().then((s) => [s.name, s.counter, s.active, s.link]), ['Sketch Board', '06', 5, `${site.origin}/site/apps/ostrel-sketch-board/`]);
  assert.equal((await shown()).image, `${site.origin}/site/assets/apps/ostrel-sketch-board/cover.svg`);
  await page.click('[data-hero-next]');
  await page.click('[data-hero-next]');
  assert.deepEqual(await shown().then((s) => [s.name, s.counter, s.version]), ['Pocket Notes', '02', 'v2.0']);
  await page.click('[data-hero-dot="4"]');
  assert.deepEqual(await shown().then((s) => [s.name, s.active]), ['Sheet Runner', 4]);

  // Bound once; an empty or broken list is left untouched.
  const rebound = await page.evaluate(() => {
    const broken = document.createElement('div');
    broken.className = 'hero-carousel';
    broken.setAttribute('data-hero-items', '{not json');
    const empty = broken.cloneNode();
    empty.setAttribute('data-hero-items', '[]');
    document.body.append(broken, empty);
    window.quillmereHeroCarousel.bindAll();
    document.querySelector('[data-hero-next]').click();
    return [broken.dataset.heroBound, empty.dataset.heroBound, document.querySelector('[data-hero-counter]').textContent];
  });
  assert.deepEqual(rebound, [undefined, undefined, '06']);
});

test('Chinese pages show the Chinese taglines and say which listings have no Chinese text', async () => {
  await open('zh/software/');
  const cards = await page.$$eval('.app-card', (all) => Object.fromEntries(all.map((card) => {
    const line = card.querySelector('.app-card-line');
    return [card.dataset.productId, [line.textContent, line.lang, card.querySelector('[data-english-only]')?.textContent ?? null]];
  })));
  assert.deepEqual(cards['ostrel-sketch-board'], ['一句话介绍速写板。', '', null]);
  assert.deepEqual(cards['quillmere-ledger'], ['Quillmere Ledger in one line.', 'en', '暂无中文介绍'], 'a translation without a tagline');
  assert.deepEqual(cards['github-inkwell'], ['Inkwell in one line.', 'en', '暂无中文介绍'], 'no translation at all');
  await open('zh/apps/github-inkwell/');
  assert.equal(await page.textContent('[data-english-only]'), '此应用暂无中文介绍，以下介绍为英文。');
  await open('zh/apps/ostrel-sketch-board/');
  assert.equal(await page.textContent('.product-line'), '一句话介绍速写板。');
  assert.equal(await page.$('[data-english-only]'), null);
  await open('software/');
  assert.equal(await page.$('[data-english-only]'), null, 'English pages have nothing to mark');
});

test('the Chinese pages show translations, Chinese labels and the same filters', async () => {
  await open('zh/index.html?surface=desktop&platform=windows&architecture=arm64');
  assert.equal(await page.getAttribute('html', 'lang'), 'zh-CN');
  assert.equal(await page.inputValue('select[data-filter="platform"]'), 'windows');
  assert.equal((await visibleCards()).length, 4, 'the platform and architecture filter as in English');
  assert.equal(await page.textContent('[data-grid-count]'), '3 个适用于 Windows 的应用');
  assert.deepEqual(await page.evaluate(() => [sessionStorage.getItem('quillmere.surface'), sessionStorage.getItem('quillmere.architecture')]), ['desktop', 'arm64'],
    'the surface lasts to the next page');
  await page.selectOption('select[data-filter="platform"]', 'all');
  await page.fill('input[data-filter="search"]', '速写');
  assert.deepEqual(await visibleCards(), ['ostrel-sketch-board']);
  await page.fill('input[data-filter="search"]', '笔记');
  assert.ok((await visibleCards()).includes('github-pocket-notes'), 'the translated category');
  await page.click('button[data-clear-filters]').catch(() => {});
  await page.fill('input[data-filter="search"]', '');

  await open('zh/apps/github-inkwell/');
  assert.deepEqual(await page.$eval('.download-control', (c) => [c.querySelector('button').textContent.trim(), c.querySelector('label span').textContent, c.querySelector('button').dataset.downloadUrl]),
    ['下载 Windows 版', '选择平台', 'https://downloads.fixture-packages.org/Inkwell-3.5.2-arm64.zip'], 'still on the desktop surface, with its architecture');
  await page.evaluate(() => sessionStorage.clear());
  await open('zh/apps/quillmere-ledger/');
  assert.equal(await page.textContent('h1'), '羽溪账本');
  assert.equal(await page.textContent('.download-control button'), '仅预览');
});

test('home, directory and product pages have no serious accessibility violations in either language and any theme', async () => {
  for (const media of [{ colorScheme: 'light', forcedColors: 'none' }, { colorScheme: 'dark', forcedColors: 'none' }, { colorScheme: 'light', forcedColors: 'active' }]) {
    await page.emulateMedia(media);
    for (const route of ['index.html', 'software/', 'apps/github-inkwell/', 'zh/index.html', 'zh/software/', 'zh/apps/ostrel-sketch-board/']) {
      await open(route);
      assert.deepEqual(await seriousAxeViolations(page), [], `${route} ${JSON.stringify(media)}`);
    }
  }
  await page.emulateMedia({ colorScheme: 'light', forcedColors: 'none' });
});

test('the carousel is one tab stop whose arrow keys move through the items', async () => {
  await open('index.html');
  await page.focus('.hero-carousel');
  const stops = await page.$$eval('.hero-carousel a, .hero-carousel button', (els) => els.filter((el) => el.tabIndex >= 0).length);
  assert.equal(stops, 0, 'nothing inside it takes a tab stop of its own');
  await page.keyboard.press('ArrowRight');
  assert.equal(await page.textContent('[data-hero-counter]'), '02');
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowLeft');
  assert.equal(await page.textContent('[data-hero-counter]'), '06');
  await page.keyboard.press('Home');
  assert.equal(await page.textContent('[data-hero-counter]'), '01');
  await page.keyboard.press('Enter');
  await page.waitForURL(/\/apps\/github-inkwell\/$/);
});

test('category chips wider than a narrow page fade at the edge they continue past, and the search box shows its whole hint', async () => {
  const narrow = await browser.newPage({ viewport: { width: 420, height: 700 } });
  try {
    await narrow.goto(`${site.origin}/site/software/`);
    const edges = () => narrow.$eval('.category-tabs', (row) => [row.hasAttribute('data-more-before'), row.hasAttribute('data-more-after'),
      getComputedStyle(row).maskImage !== 'none' || getComputedStyle(row).webkitMaskImage !== 'none']);
    await narrow.waitForFunction(() => document.querySelector('.category-tabs').scrollWidth > document.querySelector('.category-tabs').clientWidth);
    await narrow.waitForFunction(() => document.querySelector('.category-tabs').hasAttribute('data-more-after'));
    assert.deepEqual(await edges(), [false, true, true]);
    await narrow.$eval('.category-tabs', (row) => { row.scrollLeft = row.scrollWidth; });
    await narrow.waitForFunction(() => !document.querySelector('.category-tabs').hasAttribute('data-more-after'));
    assert.deepEqual(await edges(), [true, false, true]);
    for (const width of [1280, 1366, 760]) {
      await narrow.setViewportSize({ width: width - 220, height: 700 });
      const fits = await narrow.$eval('input[data-filter="search"]', (input) => {
        const probe = document.createElement('span');
        probe.style.cssText = `position:absolute;visibility:hidden;white-space:nowrap;font:${getComputedStyle(input).font}`;
        probe.textContent = input.placeholder;
        document.body.append(probe);
        const room = input.clientWidth - parseFloat(getComputedStyle(input).paddingLeft) - parseFloat(getComputedStyle(input).paddingRight);
        const fit = probe.getBoundingClientRect().width <= room;
        probe.remove();
        return fit;
      });
      assert.ok(fits, `the placeholder is cut in a ${width} px window`);
    }
  } finally {
    await narrow.close();
  }
});

test('the notices page never scrolls sideways in a narrow window, and every page names an icon that loads', async () => {
  const narrow = await browser.newPage();
  const failed = [];
  narrow.on('response', (response) => { if (response.status() >= 400) failed.push(`${response.status()} ${response.url()}`); });
  try {
    for (const width of [760, 540]) {
      await narrow.setViewportSize({ width, height: 700 });
      await narrow.goto(`${site.origin}/site/open-source-notices.html`);
      assert.equal(await narrow.evaluate(() => document.documentElement.scrollWidth - window.innerWidth), 0, `${width} px`);
    }
    for (const route of ['index.html', 'software/', 'apps/github-inkwell/', 'zh/index.html', '404.html', 'open-source-notices.html']) {
      await narrow.goto(`${site.origin}/site/${route}`);
      const icons = await narrow.$$eval('link[rel~="icon"]', (links) => links.map((l) => l.href));
      assert.ok(icons.length > 0, route);
      for (const href of icons) {
        const status = await narrow.evaluate((u) => fetch(u).then((r) => r.status), href);
        assert.equal(status, 200, `${route}: ${href.slice(0, 80)}`);
      }
    }
    assert.deepEqual(failed, []);
  } finally {
    await narrow.close();
  }
});

test('the product page lists every package with its facts and a digest that copies', async () => {
  const context = await browser.newContext();
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: site.origin });
  const product = await context.newPage();
  try {
    await product.goto(`${site.origin}/site/apps/github-inkwell/`);
    await waitForSite(product);
    const rows = await product.$$eval('.package-item', (items) => items.map((item) => [
      item.querySelector('.package-file').textContent,
      ...[...item.querySelectorAll('.package-facts dd')].map((dd) => dd.textContent),
      item.querySelector('.digest-value').textContent,
    ]));
    const a = 'a'.repeat(64);
    assert.deepEqual(rows, [
      ['Inkwell-3.5.2-x64.zip', 'Windows', 'x64', 'ZIP', '1.0 MB', a],
      ['Inkwell-3.5.2-x64.msi', 'Windows', 'x64', 'MSI', '1.0 MB', a],
      ['Inkwell-3.5.2-arm64.zip', 'Windows', 'ARM64', 'ZIP', '1.0 MB', a],
      ['Inkwell-3.5.2-arm64.msi', 'Windows', 'ARM64', 'MSI', '73.4 MB', 'c1'.repeat(32)],
      ['Inkwell-3.5.2.dmg', 'macOS', 'Not stated', 'DMG', 'Not stated', 'abcdef0123456789'.repeat(4)],
    ]);
    assert.equal(await product.getAttribute('.link-list a:text("Release notes")', 'href'), 'https://github.com/fixture/inkwell/releases/tag/v3.5.2');

    const copy = product.locator('.package-item', { hasText: 'Inkwell-3.5.2.dmg' }).locator('button.copy-button');
    await copy.click();
    assert.equal(await product.evaluate(() => navigator.clipboard.readText()), 'abcdef0123456789'.repeat(4));
    assert.equal(await copy.textContent(), 'Copied');

    await product.goto(`${site.origin}/site/apps/github-pocket-notes/`);
    assert.equal(await product.locator('.link-list a:text("Release notes")').count(), 0, 'no release address, no link');
  } finally {
    await context.close();
  }
});

test('inside the program the header offers no browser-only pages, and versions carry one "v"', async () => {
  const navigation = () => page.$$eval('.main-nav > ul > li', (items) => items.filter((li) => li.offsetParent !== null).map((li) => li.querySelector('a, summary').textContent.trim()));
  await page.evaluate(() => sessionStorage.clear()).catch(() => {});
  await open('apps/github-pocket-notes/');
  assert.deepEqual(await navigation(), ['Software', 'Collections', 'Publishers', 'Membership', 'Desktop app']);
  assert.equal(await page.textContent('.fact:has(dt:text("Version")) dd'), 'v2.0');
  await open('zh/apps/github-inkwell/?surface=desktop');
  assert.deepEqual(await navigation(), ['软件', '合集', '发布者']);
  await open('software/publishers/', 'a page opened by a link keeps the desktop surface');
  assert.deepEqual(await navigation(), ['Software', 'Collections', 'Publishers']);
  await open('apps/github-inkwell/');
  assert.equal(await page.textContent('.fact:has(dt:text("Version")) dd'), 'v3.5.2');
  await page.evaluate(() => sessionStorage.clear());
});

test('inside the program the home page opens on applications, each card with its own art', async () => {
  // The frame's size in a 1280 × 820 window, and in a 540 px one.
  for (const [width, height, least] of [[1060, 720, 4], [540, 480, 1]]) {
    const framed = await browser.newPage({ viewport: { width, height } });
    try {
      await framed.goto(`${site.origin}/site/index.html?surface=desktop&platform=windows&architecture=x64`);
      await waitForSite(framed);
      const shown = await framed.$$eval('.app-card:not([hidden])', (cards) => cards.filter((card) => {
        const box = card.getBoundingClientRect();
        return box.top >= 0 && box.bottom <= window.innerHeight;
      }).length);
      assert.ok(shown >= least, `${width} × ${height}: ${shown} cards in the first screen`);
    } finally {
      await framed.close();
    }
  }
  await open('index.html');
  const arts = await page.$$eval('.app-card-art svg', (svgs) => svgs.map((svg) => svg.innerHTML));
  assert.equal(new Set(arts).size, arts.length, 'no two cards share a picture');
  await page.evaluate(() => sessionStorage.clear());
});
