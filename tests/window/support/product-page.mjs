// What the window journeys set up for one product and read of it: its package on loopback, an
// install record, its Installed row, the catalog frame and the product page's download control.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { By } from 'selenium-webdriver';

import { routedPackage } from './test-servers.mjs';
import { clickSettled, root, sleep, waitForScript } from './window-session.mjs';

// The product's package served from loopback with the digest of `good` in the catalog (see
// routedPackage), and a data folder of the test's own in `folder`; the server stops with test `t`.
export async function productPackage(t, folder, productId, good, bodies, serverOptions) {
  const routed = await routedPackage(folder, root, productId, good, bodies, serverOptions);
  t.after(() => routed.server.stop());
  const data = join(folder, 'data');
  mkdirSync(data, { recursive: true });
  return { ...routed, folder, data };
}

// Notepad++ 8.7 recorded as installed in the data folder, with `fields` over the record's own.
export function writeInstalledNotepad(data, fields) {
  writeFileSync(join(data, 'installed-apps.json'), JSON.stringify([{
    id: '3f2b1c4d-5e6f-4a1b-8c2d-3e4f5a6b7c8d', productId: 'github-notepad-plus-plus', name: 'Notepad++', version: '8.7', platform: 'windows',
    packagePath: join(data, 'npp-8.7.exe'), installLocation: join(data, 'installed-npp'), uninstallerPath: null, installedAt: '1765000000', ...fields,
  }], null, 2));
}

export const productPage = (productId) => `/site/apps/${productId}/?surface=desktop&platform=windows&architecture=x64`;

// The sidebar's Installed entry, clicked again until the product's row shows (the shell may still
// be starting and choose its first view after the click).
export async function openInstalled(driver, productId) {
  await driver.switchTo().defaultContent();
  for (let attempt = 0; ; attempt += 1) {
    await driver.findElement(By.css('button[data-view="installed"]')).click();
    const shown = await driver.executeScript(`const row = document.querySelector('#installed-list [data-row-key="${productId}"]');
      return row !== null && row.getClientRects().length > 0;`);
    if (shown) return;
    if (attempt === 100) throw new Error(`the Installed view never showed ${productId}`);
    await sleep(150);
  }
}

export async function enterCatalogFrame(driver) {
  await driver.switchTo().defaultContent();
  await waitForScript(driver, `const f = document.getElementById('catalog-frame');
    return f && f.getAttribute('src') && f.getAttribute('src') !== 'about:blank';`);
  await driver.switchTo().frame(await driver.findElement(By.id('catalog-frame')));
}

// Leaves the driver inside the frame, on the product's page.
export async function openProductPage(driver, productId) {
  await enterCatalogFrame(driver);
  await waitForScript(driver, "return document.readyState === 'complete' && document.documentElement.dataset.siteReady === 'true';");
  await driver.executeScript(`location.href = ${JSON.stringify(productPage(productId))}`);
  await waitForScript(driver, `return location.pathname === '/site/apps/${productId}/' && document.documentElement.dataset.siteReady === 'true';`);
}

// The product page's button and the line under it, from inside the frame.
export const CONTROL = `const root = document.querySelector('div.download-control');
  const button = root && root.querySelector('button.primary-button');
  const status = root && root.querySelector('.download-status');
  return button ? { button: button.textContent.trim(), enabled: !button.disabled && button.getAttribute('aria-disabled') !== 'true',
    status: status && !status.hidden ? status.querySelector('.download-status-text').textContent : '' } : null;`;

// Watches the control until `done` holds, collecting every distinct button text on the way;
// `each` is called with every reading.
export async function followControl(driver, done, timeoutMs = 30000, each = () => {}) {
  const seen = [];
  const started = Date.now();
  for (;;) {
    let shown = null;
    try {
      shown = await driver.executeScript(CONTROL);
    } catch {}
    if (shown) await each(shown);
    if (shown && seen.at(-1) !== shown.button) seen.push(shown.button);
    if (shown && done(shown)) return { shown, seen };
    if (Date.now() - started > timeoutMs) throw new Error(`the control never got there; it showed ${JSON.stringify(seen)}`);
    await sleep(40);
  }
}

// Presses the button with this text in the rows under `scope` as a user reaches it: an action kept
// behind its row's More is reached by opening More first.
export async function pressRowButton(driver, scope, text) {
  const find = `return [...document.querySelectorAll(${JSON.stringify(`${scope} button`)})].find((b) => b.textContent === ${JSON.stringify(text)});`;
  const button = await waitForScript(driver, find);
  const hidden = await driver.executeScript('return arguments[0].getClientRects().length === 0;', button);
  if (hidden) {
    await clickSettled(driver, await driver.executeScript(`return arguments[0].closest('.row-more').querySelector('[data-action="moreActions"]');`, button));
    await waitForScript(driver, `const b = (() => { ${find} })(); return b && b.getClientRects().length > 0;`);
  }
  await clickSettled(driver, await waitForScript(driver, find));
}
