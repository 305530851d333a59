// End-to-end journeys of the real program under Xvfb, driven through WebKitGTK's WebDriver.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { cpSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { By } from 'selenium-webdriver';

import { makeCertificates, routedPackage, startNginx } from './support/test-servers.mjs';
import { WindowHarness, build, root, sleep, waitForScript } from './support/window-session.mjs';

const harness = new WindowHarness();
before(async () => harness.start());
after(async () => harness.stop());

// Calls a command through the shell page's bridge and answers {ok} or {err}.
function invoke(driver, command, args) {
  return driver.executeAsyncScript(
    `const [command, args, done] = arguments;
     window.__QUILLMERE_IPC__.invoke(command, args).then((ok) => done({ ok }), (err) => done({ err }));`,
    command,
    args,
  );
}

async function enterCatalogFrame(driver) {
  await driver.switchTo().defaultContent();
  await waitForScript(driver, `const f = document.getElementById('catalog-frame');
    return f && f.src && f.contentDocument !== undefined && f.getAttribute('src') !== 'about:blank';`);
  await driver.switchTo().frame(await driver.findElement(By.id('catalog-frame')));
  await waitForScript(driver, "return document.readyState === 'complete' && location.href !== 'about:blank' && !!document.querySelector('main, h1');");
}

async function visibleView(driver) {
  return driver.executeScript(`return [...document.querySelectorAll('section.panel')]
    .filter((panel) => !panel.hidden).map((panel) => panel.dataset.panel);`);
}

test('the shell opens on Browse with the embedded site, each view opens and the locale survives a restart', async () => {
  const { driver, data } = await harness.open();
  try {
    assert.equal(await driver.getCurrentUrl(), 'quillmere://localhost/index.html');
    assert.equal(await driver.getTitle(), 'Quillmere');
    assert.deepEqual(await visibleView(driver), ['browse']);
    await enterCatalogFrame(driver);
    assert.equal(await driver.executeScript('return location.origin + location.pathname'), 'quillmere://localhost/site/index.html');
    assert.match(await driver.executeScript("return document.querySelector('h1').textContent"), /Software you can trust/);
    await driver.switchTo().defaultContent();

    for (const [view, breadcrumb] of [['downloads', 'Downloads'], ['installed', 'Installed'], ['settings', 'Settings'], ['browse', 'Browse software']]) {
      await driver.findElement(By.css(`button[data-view="${view}"]`)).click();
      assert.deepEqual(await visibleView(driver), [view]);
      assert.equal(await driver.executeScript("return document.getElementById('breadcrumb').textContent"), breadcrumb);
    }
    assert.equal(await driver.findElement(By.css('#download-list .empty-state')).isDisplayed(), false);

    // Answers and refusals arrive as the values themselves.
    assert.deepEqual(await invoke(driver, 'get_platform', {}), { ok: 'windows' });
    assert.deepEqual(await invoke(driver, 'list_download', {}), { err: 'Command list_download not found' });
    const wrongType = await invoke(driver, 'remove_download', { id: 'x', deleteFile: 'yes' });
    assert.match(wrongType.err, /^invalid args `deleteFile` for command `remove_download`: /);

    await driver.findElement(By.css('button[data-view="settings"]')).click();
    await driver.executeScript(`const select = document.getElementById('settings-language-select');
      select.value = 'de'; select.dispatchEvent(new Event('change'));`);
    await waitForScript(driver, "return document.documentElement.lang === 'de'");
  } finally {
    await driver.quit();
  }
  // The web view's storage is persistent: the next start comes up in German.
  const again = await harness.open({ data });
  try {
    await waitForScript(again.driver, "return document.documentElement.lang === 'de'");
    assert.equal(await again.driver.findElement(By.id('settings-language-select')).getAttribute('value'), 'de');
  } finally {
    await again.driver.quit();
  }
});

test('package downloads in the web view are cancelled and each refusal reaches the shell as an event', async () => {
  const { driver } = await harness.open();
  try {
    await waitForScript(driver, 'return !!window.__QUILLMERE_IPC__');
    const seen = await driver.executeAsyncScript(`const done = arguments[0];
      const seen = [];
      window.__QUILLMERE_IPC__.listen('downloads:intercept-error', (payload) => seen.push(payload));
      (async () => {
        for (const href of ['/tools/portable.zip', '/tools/Setup.EXE']) {
          const link = Object.assign(document.createElement('a'), { href, download: '' });
          document.body.append(link);
          link.click();
          await new Promise((r) => setTimeout(r, 400));
        }
        setTimeout(() => done(seen), 500);
      })();`);
    const refusal = 'This download URL is not an approved catalog package.';
    assert.deepEqual(seen, [refusal, refusal]);
    assert.ok((await driver.executeScript("return document.getElementById('toast').textContent")).endsWith(refusal));
    assert.deepEqual(await invoke(driver, 'list_downloads', {}), { ok: [] });
  } finally {
    await driver.quit();
  }
});

// The calls a page can try; none of them may reach the host from anywhere but the shell page.
const TRY_TO_CALL = `
  const done = arguments[arguments.length - 1];
  const seen = { ipc: typeof window.__QUILLMERE_IPC__, handler: typeof (window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.quillmere) };
  let answered = false;
  document.addEventListener('quillmere-ipc:answer', () => { answered = true; });
  document.dispatchEvent(new CustomEvent('quillmere-ipc:call', { detail: JSON.stringify({ id: 1, cmd: 'get_platform', args: {} }) }));
  try { seen.parent = typeof window.parent.__QUILLMERE_IPC__; } catch (error) { seen.parent = error.name; }
  setTimeout(() => { seen.answered = answered; done(seen); }, 700);`;

async function waitForHandle(driver, known) {
  for (let i = 0; i < 100; i++) {
    const other = (await driver.getAllWindowHandles()).find((handle) => handle !== known);
    if (other) return other;
    await sleep(100);
  }
  throw new Error('no second window opened');
}

test('no frame of the shell, no window it opens and no foreign page reaches a command', async () => {
  const { driver } = await harness.open();
  try {
    await enterCatalogFrame(driver);
    const frame = await driver.executeAsyncScript(TRY_TO_CALL);
    // The frame's own window has no bridge and its call event reaches nothing; the shell page
    // above it is of the same origin, which is why only our own code may run there.
    assert.deepEqual({ ...frame, parent: undefined }, { ipc: 'undefined', handler: 'undefined', answered: false, parent: undefined });

    // A window the shell page opens, even on our own origin, is a plain window without the bridge.
    await driver.switchTo().defaultContent();
    const main = await driver.getWindowHandle();
    await driver.executeScript(`const link = Object.assign(document.createElement('a'),
      { id: 'open-plain', href: '/index.html?opened', target: '_blank', textContent: 'open' });
      link.style = 'position: fixed; top: 0; left: 0; z-index: 99; background: #fff; padding: 20px';
      document.body.append(link);`);
    await driver.findElement(By.id('open-plain')).click();
    const opened = await waitForHandle(driver, main);
    await driver.switchTo().window(opened);
    await waitForScript(driver, "return location.search === '?opened' && document.readyState === 'complete'");
    const plain = await driver.executeAsyncScript(TRY_TO_CALL);
    assert.deepEqual([plain.ipc, plain.handler, plain.answered], ['undefined', 'undefined', false]);
    await driver.switchTo().window(main);

    // The main window navigated away from the asset-host origin has no bridge either.
    await driver.get('data:text/html,<title>foreign</title><p>foreign page</p>');
    const foreign = await driver.executeAsyncScript(TRY_TO_CALL);
    assert.equal(foreign.ipc, 'undefined');
    assert.equal(foreign.handler, 'undefined');
    assert.equal(foreign.answered, false);
  } finally {
    await driver.quit();
  }
});

test('database mode frames its published site at once, refreshes the catalog from nginx, and the site cannot call the host', async (t) => {
  const folder = join(harness.folder, 'database');
  const certificates = makeCertificates(join(folder, 'tls'), ['localhost']);
  const published = join(folder, 'published');
  cpSync(join(build, 'assets', 'site'), join(published, 'site'), { recursive: true });
  const software = join(published, 'site', 'software', 'index.html');
  writeFileSync(software, readFileSync(software, 'utf8').replace('<body', '<body data-mirror="nginx"'));
  const catalog = JSON.parse(readFileSync(join(root, 'resources', 'catalog.json'), 'utf8'));
  catalog[0].name = `${catalog[0].name} (published)`;
  writeFileSync(join(published, 'catalog.json'), JSON.stringify(catalog));

  const nginx = await startNginx(join(folder, 'nginx'), published, certificates);
  t.after(() => nginx.stop());
  const origin = `https://127.0.0.1:${nginx.port}`;
  const resources = join(folder, 'resources');
  mkdirSync(resources, { recursive: true });
  cpSync(join(root, 'resources', 'catalog.json'), join(resources, 'catalog.json'));
  const config = JSON.parse(readFileSync(join(root, 'resources', 'app-config.json'), 'utf8'));
  writeFileSync(join(resources, 'app-config.json'),
    JSON.stringify({ ...config, mode: 'database', siteUrl: `${origin}/site/`, databaseUrl: `${origin}/catalog.json` }));

  const { driver, data } = await harness.open({
    resources,
    args: ['--ca-file', certificates.ca, '--web-certificate', certificates.cert],
  });
  try {
    await waitForScript(driver, `return (document.getElementById('catalog-frame').getAttribute('src') || '').startsWith(${JSON.stringify(origin)});`);
    // The frame got its address without waiting for the refresh, which replaces the snapshot.
    const refreshed = () => {
      try {
        return JSON.parse(readFileSync(join(data, 'catalog.json'), 'utf8'))[0].name;
      } catch (_) {
        return null;
      }
    };
    for (const until = Date.now() + 30000; refreshed() !== catalog[0].name && Date.now() < until;) {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
    assert.equal(refreshed(), catalog[0].name);

    await driver.executeScript(`const frame = document.getElementById('catalog-frame');
      frame.src = ${JSON.stringify(`${origin}/site/software/?surface=desktop&platform=windows`)};`);
    await driver.switchTo().frame(await driver.findElement(By.id('catalog-frame')));
    await waitForScript(driver, "return document.body && document.body.dataset.mirror === 'nginx' && document.readyState === 'complete';");
    const seen = await driver.executeAsyncScript(TRY_TO_CALL);
    assert.deepEqual(seen, { ipc: 'undefined', handler: 'undefined', answered: false, parent: 'SecurityError' });
  } finally {
    await driver.quit();
  }
});

// From a product page's Download button to a verified "ready" row, for an installer (EXE) and a
// Windows Installer package (MSI) alike.
async function downloadFromProductPage(t, productId, rowName) {
  // The embedded site's button names the listed package URL; its host is routed to a local
  // server with a test authority, and the listing's digest and size are those of our bytes.
  const body = randomBytes(300 * 1024);
  const { server, entry, resources, args } = await routedPackage(join(harness.folder, `download-${productId}`), root, productId, body, body);
  const packageUrl = new URL(entry.release.packages.windows.url);
  t.after(() => server.stop());
  const { driver, data } = await harness.open({ resources, args });
  try {
    await enterCatalogFrame(driver);
    await driver.executeScript(`location.href = '/site/apps/${productId}/?surface=desktop&platform=windows&architecture=x64'`);
    await waitForScript(driver, "return document.readyState === 'complete' && !!document.querySelector('button.primary-button[data-download-url]');");
    await driver.findElement(By.css('button.primary-button[data-download-url]')).click();

    await driver.switchTo().defaultContent();
    await driver.findElement(By.css('button[data-view="downloads"]')).click();
    const list = await waitForScript(driver, `return window.quillmere.listDownloads().then((list) =>
      list.length === 1 && list[0].state === 'ready' ? list : null);`, 30000);
    assert.equal(list[0].productId, productId);
    assert.equal(list[0].filePath.split('.').pop(), packageUrl.pathname.split('.').pop());
    assert.deepEqual(readFileSync(list[0].filePath), body);
    assert.equal(server.requests.length, 1);
    await waitForScript(driver, `return [...document.querySelectorAll('#download-list > *')].some((row) => row.textContent.includes(${JSON.stringify(rowName)}));`);
    assert.ok(existsSync(join(data, 'download-history.json')));
    return driver;
  } catch (error) {
    await driver.quit();
    throw error;
  }
}

test('a product page download becomes a verified ready row in Downloads', async (t) => {
  const driver = await downloadFromProductPage(t, 'github-notepad-plus-plus', 'Notepad++');
  try {
    // Kept for a look: the Downloads view with the verified row.
    writeFileSync(join(build, 'window-downloads.png'), await driver.takeScreenshot(), 'base64');
  } finally {
    await driver.quit();
  }
});

test('an MSI package from a product page is downloaded and verified by the host, not the web view', async (t) => {
  const driver = await downloadFromProductPage(t, 'github-keepassxc', 'KeePassXC');
  await driver.quit();
});
