// The product page inside a stand-in shell page, as the desktop program frames it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import path from 'node:path';
import { startSite, launchBrowser, waitForSite, fixtureCatalog, FIXTURES } from './support/site-fixture.mjs';

const SHELL_PAGE = `<!doctype html><html lang="en"><title>Shell</title>
<iframe id="catalog-frame" title="Catalog" style="width:1200px;height:760px"></iframe>
<iframe id="other" title="Other" srcdoc="<p>other</p>"></iframe>
<script>
  window.received = [];
  // Every page names itself once it is ready; kept apart from the messages the tests follow.
  window.pagesShown = [];
  const frame = document.getElementById('catalog-frame');
  addEventListener('message', (event) => {
    if (event.source !== frame.contentWindow) return;
    (event.data && event.data.type === 'page-shown' ? pagesShown : received).push(event.data);
  });
  window.sendState = (productId, platform, state) =>
    frame.contentWindow.postMessage({ namespace: 'quillmere', type: 'download-state', productId, platform, state }, '*');
  // As the shell does: every known state once when the frame has loaded.
  window.statesOnLoad = [];
  frame.addEventListener('load', () => { for (const s of statesOnLoad) sendState(s.productId, s.platform, s.state); });
</script></html>`;

let site;
let browser;
let page;

function catalogWithHostileReadme() {
  const catalog = fixtureCatalog();
  const hostile = structuredClone(catalog.find((e) => e.id === 'github-sheet-runner'));
  Object.assign(hostile, { id: 'github-hostile', slug: 'github-hostile', name: 'Hostile' });
  hostile.logo.src = '/assets/apps/github-hostile/wordmark.svg';
  hostile.source.readme = readFileSync(path.join(FIXTURES, 'hostile-readme.md'), 'utf8');
  return [...catalog, hostile];
}

before(async () => {
  site = await startSite({ catalog: catalogWithHostileReadme(), pages: { '/shell.html': SHELL_PAGE } });
  browser = await launchBrowser();
  page = await browser.newPage();
  // Package links never leave the machine: record and answer them here.
  await page.route(/^https:\/\/downloads\.fixture-packages\.org\//, (route) => {
    route.fulfill({ status: 204, body: '' });
  });
  await page.goto(`${site.origin}/shell.html`);
});

after(async () => {
  await browser?.close();
  await site?.close();
});

const frame = () => page.frame({ url: (u) => u.pathname.startsWith('/site/') });

async function openInFrame(route) {
  await page.evaluate(() => {
    window.received = [];
  });
  await page.evaluate((src) => new Promise((resolve) => {
    const element = document.getElementById('catalog-frame');
    element.addEventListener('load', resolve, { once: true });
    element.src = src;
  }), `${site.origin}/site/${route}`);
  await page.waitForFunction(() => document.getElementById('catalog-frame').contentDocument.documentElement.dataset.siteReady === 'true');
  return frame();
}

async function control(target) {
  return target.evaluate(() => {
    const root = document.querySelector('div.download-control');
    const button = root.querySelector('button.primary-button');
    return {
      platform: root.dataset.selectedPlatform,
      url: button.dataset.downloadUrl,
      buttonPlatform: button.dataset.downloadPlatform,
      label: button.textContent.trim(),
      disabled: button.disabled,
      selectDisabled: root.querySelector('select').disabled,
      icon: button.querySelector('.button-icon')?.dataset.icon ?? 'download',
      feedback: root.querySelector('span.download-feedback[role="status"]').textContent,
    };
  });
}

const URL_BASE = 'https://downloads.fixture-packages.org/';

test('the product page offers the package that fits the framed machine', async () => {
  const cases = [
    ['github-inkwell', 'windows', 'arm64', { platform: 'windows', url: `${URL_BASE}Inkwell-3.5.2-arm64.zip`, label: 'Download for Windows', disabled: false }],
    ['github-inkwell', 'windows', 'x64', { platform: 'windows', url: `${URL_BASE}Inkwell-3.5.2-x64.zip`, label: 'Download for Windows', disabled: false }],
    ['github-inkwell', 'macos', 'arm64', { platform: 'macos', url: `${URL_BASE}Inkwell-3.5.2.dmg`, label: 'Download for macOS', disabled: false }],
    ['github-plain-tool', 'windows', 'arm64', { platform: 'windows', url: `${URL_BASE}plain-tool-setup.zip`, label: 'Download for Windows', disabled: false }],
    // Only x64 packages: ARM64 runs them emulated.
    ['github-wide-player', 'windows', 'arm64', { platform: 'windows', url: `${URL_BASE}wide-player-5.1-x64.zip`, label: 'Download for Windows', disabled: false }],
    ['github-sheet-runner', 'windows', 'arm64', { platform: 'windows', url: `${URL_BASE}sheet-runner-0.9-win64-setup.exe`, label: 'Download for Windows', disabled: false }],
    ['quillmere-ledger', 'macos', null, { platform: 'windows', url: '', label: 'Preview only', disabled: true }],
    ['github-pocket-notes', 'windows', 'x64', { platform: 'android', url: `${URL_BASE}pocket-notes-2.0.apk`, label: 'Download for Android', disabled: false, selectDisabled: true }],
    ['quillmere-ledger', 'windows', 'x64', { platform: 'windows', url: '', label: 'Not available for this device', disabled: true }],
  ];
  for (const [slug, platform, architecture, expected] of cases) {
    const query = `surface=desktop&platform=${platform}${architecture ? `&architecture=${architecture}` : ''}`;
    await page.evaluate(() => sessionStorage.clear());
    const target = await openInFrame(`apps/${slug}/?${query}`);
    const shown = await control(target);
    const subset = Object.fromEntries(Object.keys(expected).map((k) => [k, shown[k]]));
    assert.deepEqual(subset, expected, `${slug} ${query}`);
    assert.equal(shown.buttonPlatform, expected.platform);
    assert.equal(await target.evaluate(() => sessionStorage.getItem('quillmere.surface')), 'desktop');
  }
});

test('the platform select reports desktop platforms to the shell and keeps Android to itself', async () => {
  const target = await openInFrame('apps/github-wide-player/?surface=desktop&platform=windows&architecture=x64');
  await target.selectOption('select.platform-select', 'android');
  assert.equal((await control(target)).url, `${URL_BASE}wide-player-5.1.apk`);
  assert.equal(new URL(target.url()).searchParams.get('platform'), 'windows');
  await page.evaluate(() => new Promise((resolve) => {
    addEventListener('message', function flushed(event) {
      if (event.data !== 'flush') return;
      removeEventListener('message', flushed);
      resolve();
    });
    postMessage('flush', '*');
  }));
  assert.deepEqual(await page.evaluate(() => window.received), [], 'Android is not reported to the shell');
  assert.deepEqual((await page.evaluate(() => window.pagesShown)).at(-1), { namespace: 'quillmere', type: 'page-shown', productId: 'github-wide-player', title: 'Wide Player', path: '/site/apps/github-wide-player/' });

  const inkwell = await openInFrame('apps/github-inkwell/?surface=desktop&platform=windows&architecture=x64');
  await inkwell.selectOption('select.platform-select', 'macos');
  await page.waitForFunction(() => window.received.length > 0);
  assert.deepEqual(await page.evaluate(() => window.received), [{ namespace: 'quillmere', type: 'platform-changed', platform: 'macos' }]);
  assert.equal(await inkwell.evaluate(() => sessionStorage.getItem('quillmere.platform')), 'macos');
  assert.equal(new URL(inkwell.url()).searchParams.get('platform'), 'macos');
  assert.deepEqual(await control(inkwell).then((c) => [c.platform, c.url]), ['macos', `${URL_BASE}Inkwell-3.5.2.dmg`]);
});

test('a ready package turns the button into Install, which asks the shell to install', async () => {
  const target = await openInFrame('apps/github-inkwell/?surface=desktop&platform=windows&architecture=arm64');
  await page.evaluate(() => window.sendState('github-inkwell', 'macos', 'ready'));
  await page.evaluate(() => window.sendState('github-sheet-runner', 'windows', 'ready'));
  await page.frames().find((f) => f.url() === 'about:srcdoc').evaluate(() => {
    window.parent.document.getElementById('catalog-frame').contentWindow.postMessage(
      { namespace: 'quillmere', type: 'download-state', productId: 'github-inkwell', platform: 'windows', state: 'ready' }, '*');
  });
  // Messages already posted are handled before one the frame posts to itself now.
  await target.evaluate(() => new Promise((resolve) => {
    addEventListener('message', function flushed(event) {
      if (event.data !== 'flush') return;
      removeEventListener('message', flushed);
      resolve();
    });
    postMessage('flush', '*');
  }));
  assert.equal((await control(target)).label, 'Download for Windows', 'other products, other platforms and other windows change nothing');

  await page.evaluate(() => {
    window.sendState('github-inkwell', 'windows', 'verifying');
    window.sendState('github-inkwell', 'windows', 'ready');
  });
  await target.waitForFunction(() => document.querySelector('.download-control button').textContent.includes('Install'));
  assert.deepEqual(await control(target).then((c) => [c.label, c.icon, c.disabled]), ['Install', 'package-check', false]);
  await target.click('button.primary-button');
  await page.waitForFunction(() => window.received.length > 0);
  assert.deepEqual(await page.evaluate(() => window.received), [{ namespace: 'quillmere', type: 'request-install', productId: 'github-inkwell', platform: 'windows' }]);

  await page.evaluate(() => window.sendState('github-inkwell', 'windows', 'failed'));
  await target.waitForFunction(() => !document.querySelector('.download-control button').textContent.includes('Install'));
});

test('states posted when the frame loads reach the control even when the page script arrives later', async () => {
  await page.route('**/site/js/site.js', async (route) => {
    await new Promise((resolve) => setTimeout(resolve, 400));
    await route.continue();
  });
  try {
    await page.evaluate(() => {
      window.statesOnLoad = [{ productId: 'github-inkwell', platform: 'windows', state: 'ready' }];
    });
    const target = await openInFrame('apps/github-inkwell/?surface=desktop&platform=windows&architecture=x64');
    const shown = await target.evaluate(() => {
      const button = document.querySelector('div.download-control button.primary-button');
      return {
        label: button.textContent.trim(),
        state: button.dataset.downloadState,
        hasUrl: button.hasAttribute('data-download-url'),
        // What the shell's package-link interceptor looks for around a click.
        asLink: button.closest('a[href], area[href], [data-download-url]') !== null,
      };
    });
    assert.deepEqual(shown, { label: 'Install', state: 'ready', hasUrl: false, asLink: false });

    await target.selectOption('select.platform-select', 'macos');
    assert.deepEqual(await control(target).then((c) => [c.label, c.url]), ['Download for macOS', `${URL_BASE}Inkwell-3.5.2.dmg`]);
    assert.equal(await target.evaluate(() => document.querySelector('button.primary-button').dataset.downloadState), undefined);
    await target.selectOption('select.platform-select', 'windows');
    assert.equal((await control(target)).label, 'Install', 'the last state heard for a platform comes back with it');

    await page.evaluate(() => { window.received = []; });
    await target.click('button.primary-button');
    await page.waitForFunction(() => window.received.length > 0);
    assert.deepEqual(await page.evaluate(() => window.received), [{ namespace: 'quillmere', type: 'request-install', productId: 'github-inkwell', platform: 'windows' }]);
  } finally {
    await page.unroute('**/site/js/site.js');
    await page.evaluate(() => { window.statesOnLoad = []; });
  }
});

test('an ARM64 machine keeps its architecture across links inside the frame', async () => {
  // A Windows web view names x64 in its user agent even on ARM64.
  const context = await browser.newContext({ userAgent: 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Safari/537.36 Edg/120.0' });
  try {
    const shell = await context.newPage();
    await shell.goto(`${site.origin}/shell.html`);
    const inFrame = () => shell.frame({ url: (u) => u.pathname.startsWith('/site/') });
    const follow = async (pathname, act) => {
      await act();
      await shell.waitForFunction((p) => document.getElementById('catalog-frame').contentDocument?.location.pathname === p
        && document.getElementById('catalog-frame').contentDocument.documentElement?.dataset.siteReady === 'true', pathname);
      return inFrame();
    };
    let target = await follow('/site/software/', () => shell.evaluate((src) => { document.getElementById('catalog-frame').src = src; },
      `${site.origin}/site/software/?surface=desktop&platform=windows&architecture=arm64`));
    assert.equal(await target.evaluate(() => sessionStorage.getItem('quillmere.architecture')), 'arm64');
    target = await follow('/site/apps/github-inkwell/', () => target.click('.app-card[data-product-id="github-inkwell"] a'));
    assert.equal(new URL(target.url()).search, '');
    assert.equal((await control(target)).url, `${URL_BASE}Inkwell-3.5.2-arm64.zip`);
  } finally {
    await context.close();
  }
});

test('a click that is not an install opens the package address', async () => {
  const target = await openInFrame('apps/github-inkwell/?surface=desktop&platform=windows&architecture=arm64');
  const request = page.waitForRequest((r) => r.url().startsWith(URL_BASE));
  await target.click('button.primary-button');
  assert.equal((await request).url(), `${URL_BASE}Inkwell-3.5.2-arm64.zip`);
  assert.deepEqual(await page.evaluate(() => window.received), [], 'the site never sends request-download');
});

test('the desktop surface survives a link inside the frame', async () => {
  await page.evaluate(() => sessionStorage.clear());
  let target = await openInFrame('apps/github-inkwell/?surface=desktop&platform=windows&architecture=x64');
  await page.evaluate(() => sessionStorage.setItem('quillmere.platform', 'windows'));
  await target.click('.product-heading .eyebrow a');
  await page.waitForFunction(() => document.getElementById('catalog-frame').contentDocument?.location.pathname === '/site/software/'
    && document.getElementById('catalog-frame').contentDocument.documentElement?.dataset.siteReady === 'true');
  target = frame();
  assert.equal(new URL(target.url()).search, '');
  assert.equal(await target.inputValue('select[data-filter="platform"]'), 'windows', 'the stored platform preselects the filter');
  await target.click('.app-card[data-product-id="github-wide-player"] a');
  await page.waitForFunction(() => document.getElementById('catalog-frame').contentDocument?.location.pathname === '/site/apps/github-wide-player/'
    && document.getElementById('catalog-frame').contentDocument.documentElement?.dataset.siteReady === 'true');
  target = frame();
  await page.evaluate(() => window.sendState('github-wide-player', 'windows', 'ready'));
  await target.waitForFunction(() => document.querySelector('.download-control button').textContent.includes('Install'));
});

test('outside a frame, Install cannot reach a shell and a missing package says so', async () => {
  const top = await browser.newPage();
  try {
    await top.goto(`${site.origin}/site/apps/github-inkwell/?surface=desktop&platform=macos`);
    await waitForSite(top);
    await top.evaluate(() => window.postMessage({ namespace: 'quillmere', type: 'download-state', productId: 'github-inkwell', platform: 'macos', state: 'ready' }, '*'));
    await top.waitForFunction(() => document.querySelector('.download-control button').textContent.includes('Install'));
    await top.click('button.primary-button');
    assert.equal((await control(top)).feedback, 'No package is published for this platform.');

    await top.evaluate(() => sessionStorage.clear());
    await top.goto(`${site.origin}/site/apps/ostrel-sketch-board/`);
    await waitForSite(top);
    assert.deepEqual(await control(top).then((c) => [c.platform, c.url, c.disabled]), ['windows', '', false]);
    await top.click('button.primary-button');
    assert.equal((await control(top)).feedback, 'No package is published for this platform.');
    assert.equal(await top.evaluate(() => sessionStorage.getItem('quillmere.surface')), null, 'an ordinary visit is not the desktop surface');
  } finally {
    await top.close();
  }
});

test('a README cannot run script, and no page downloads the catalog', async () => {
  const top = await browser.newPage();
  const errors = [];
  top.on('pageerror', (error) => errors.push(error.message));
  let dialogs = 0;
  top.on('dialog', (dialog) => {
    dialogs += 1;
    dialog.dismiss();
  });
  try {
    await top.goto(`${site.origin}/site/apps/github-hostile/`);
    await waitForSite(top);
    await top.hover('.readme table');
    await top.click('.readme summary');
    assert.deepEqual(await top.evaluate(() => [window.__pwned, document.querySelectorAll('.readme script, .readme iframe, .readme form, .readme [style]').length]), [undefined, 0]);
    assert.equal(dialogs, 0);
    assert.deepEqual(errors, []);

    // The page carries its own listing: no catalog download, whatever the page.
    const requested = [];
    top.on('request', (request) => requested.push(new URL(request.url()).pathname));
    await top.goto(`${site.origin}/site/apps/github-inkwell/`);
    await waitForSite(top);
    await top.goto(`${site.origin}/site/software/`);
    await waitForSite(top);
    assert.deepEqual(requested.filter((p) => p.endsWith('.json')), []);
  } finally {
    await top.close();
  }
});

test('inside the program the language switch opens the page in the other language and tells the shell', async () => {
  const target = await openInFrame('apps/github-inkwell/?surface=desktop&platform=windows&architecture=x64');
  await target.click('a.language-switch');
  await page.waitForFunction(() => window.received.length > 0);
  assert.deepEqual(await page.evaluate(() => window.received), [{ namespace: 'quillmere', type: 'locale-changed', locale: 'zh' }]);
  await page.waitForFunction(() => document.getElementById('catalog-frame').contentWindow.location.pathname === '/site/zh/apps/github-inkwell/');
  await page.evaluate(() => sessionStorage.clear());
});
