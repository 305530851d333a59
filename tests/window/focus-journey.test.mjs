// The keyboard in the real window under Xvfb: from the window's start one Tab and Enter reach the
// catalog's search, F6 moves between the sidebar and the content (also from inside the catalog
// frame), the product page's button keeps the keyboard from Download through progress to Install,
// and an Installed row rebuilt by its update's progress keeps the keyboard on its actions.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { By, Key } from 'selenium-webdriver';

import { followControl, openProductPage, productPackage, writeInstalledNotepad } from './support/product-page.mjs';
import { WindowHarness, sleep, waitForScript } from './support/window-session.mjs';

const PRODUCT = 'github-notepad-plus-plus';
const harness = new WindowHarness();
before(async () => harness.start());
after(async () => harness.stop());

const press = (driver, ...keys) => driver.actions().sendKeys(...keys).perform();

// Where the keyboard is, read from the shell page: the shell's focused element, and inside the
// catalog frame the frame's own.
const FOCUS = `const active = document.activeElement;
  const describe = (node) => node ? { tag: node.tagName.toLowerCase(), id: node.id, view: node.dataset.view ?? '',
    action: node.dataset.action ?? '', filter: node.dataset.filter ?? '', text: node.textContent.trim() } : null;
  const frame = document.getElementById('catalog-frame');
  return { shell: describe(active), frame: active === frame ? describe(frame.contentDocument.activeElement) : null };`;

const packageSetup = (t, name, body, serverOptions) =>
  productPackage(t, join(harness.folder, name), PRODUCT, body, body, serverOptions);

test('from the window\'s start one Tab and Enter put the keyboard in the catalog\'s search, and F6 moves between the sidebar and the catalog, also from inside it', async () => {
  const { driver } = await harness.open();
  try {
    // Read from the shell page: entering the frame through WebDriver would move the focus.
    await waitForScript(driver, `const doc = document.getElementById('catalog-frame').contentDocument;
      return doc && doc.documentElement.dataset.siteReady === 'true' && !!doc.querySelector('input[data-filter="search"]')
        && document.activeElement === document.body;`);

    await press(driver, Key.TAB);
    const skip = (await driver.executeScript(FOCUS)).shell;
    assert.deepEqual([skip.tag, skip.text], ['a', 'Skip to search']);
    await press(driver, Key.ENTER);
    const inSearch = await waitForScript(driver, `const focus = (() => { ${FOCUS} })(); return focus.frame && focus.frame.filter === 'search' && focus;`);
    assert.equal(inSearch.shell.id, 'catalog-frame');
    // Typing goes into the box.
    await press(driver, 'editor');
    assert.equal(await driver.executeScript("return document.getElementById('catalog-frame').contentDocument.querySelector('input[data-filter=\"search\"]').value"), 'editor');

    // F6 in the frame's search box: to the sidebar's current view; again: back into the catalog.
    await press(driver, Key.F6);
    const sidebar = await waitForScript(driver, `const focus = (() => { ${FOCUS} })(); return focus.shell.view && focus;`);
    assert.deepEqual([sidebar.shell.tag, sidebar.shell.view], ['button', 'browse']);
    await press(driver, Key.F6);
    assert.equal((await waitForScript(driver, `const focus = (() => { ${FOCUS} })(); return focus.shell.id === 'catalog-frame' && focus;`)).shell.tag, 'iframe');
    await press(driver, Key.F6);
    await waitForScript(driver, `return (() => { ${FOCUS} })().shell.view === 'browse';`);

    // In another view F6 reaches the view's first control and comes back to its sidebar entry.
    await driver.findElement(By.css('button[data-view="settings"]')).sendKeys(Key.ENTER);
    await waitForScript(driver, "return !document.querySelector('[data-panel=\"settings\"]').hidden;");
    await press(driver, Key.F6);
    const content = await waitForScript(driver, `const focus = (() => { ${FOCUS} })();
      return document.querySelector('[data-panel="settings"]').contains(document.activeElement) && focus;`);
    assert.notEqual(content.shell.view, 'settings');
    await press(driver, Key.F6);
    await waitForScript(driver, `return (() => { ${FOCUS} })().shell.view === 'settings';`);
  } finally {
    await driver.quit();
  }
});

test('Enter on the product page\'s Download keeps the keyboard on the button through its progress to Install', async (t) => {
  const body = randomBytes(640 * 1024);
  // Held after its first slice, so the running button is read however slow the machine is.
  const setup = await packageSetup(t, 'download', body, { slices: 16, pauseMs: 20, holdAfter: 1 });
  const { driver } = await harness.open({ resources: setup.resources, data: setup.data, args: setup.args });
  try {
    await openProductPage(driver, PRODUCT);
    await driver.executeScript("document.querySelector('div.download-control button.primary-button').focus();");
    await press(driver, Key.ENTER);
    const states = [];
    const lost = [];
    const { shown } = await followControl(driver, (control) => control.button === 'Install', 30000, async (control) => {
      const focus = await driver.executeScript(`const button = document.querySelector('div.download-control button.primary-button');
        return { onButton: document.activeElement === button, frameFocused: window.parent.document.activeElement === window.frameElement,
          busy: button.getAttribute('aria-disabled') === 'true', disabled: button.disabled };`);
      if (!focus.onButton || !focus.frameFocused || focus.disabled) lost.push({ control, focus });
      const state = `${control.button}${focus.busy ? ' (busy)' : ''}`;
      if (states.at(-1) !== state) states.push(state);
      if (/^Downloading \d+%/.test(control.button)) setup.server.release();
    });
    assert.deepEqual(lost, [], 'the keyboard left the button');
    assert.ok(states.filter((state) => state.startsWith('Downloading')).every((state) => state.endsWith('(busy)')),
      `the running button is marked busy: ${JSON.stringify(states)}`);
    assert.ok(states.some((state) => state.startsWith('Downloading')), `the download was seen running: ${JSON.stringify(states)}`);
    assert.equal(states.at(-1), 'Install');
    assert.equal(shown.enabled, true);
  } finally {
    await driver.quit();
  }
});

test('an Installed row rebuilt as its update downloads keeps the keyboard on its actions', async (t) => {
  const body = randomBytes(600 * 1024);
  const setup = await packageSetup(t, 'rebuild', body, { slices: 12, pauseMs: 20, holdAfter: 1 });
  mkdirSync(join(setup.data, 'installed-npp'));
  writeInstalledNotepad(setup.data);
  const { driver } = await harness.open({ resources: setup.resources, data: setup.data, args: setup.args });
  try {
    await driver.findElement(By.css('button[data-view="installed"]')).sendKeys(Key.ENTER);
    await waitForScript(driver, `return document.querySelector('#installed-list [data-row-key="${PRODUCT}"] [data-action="update"]');`);
    await driver.executeScript(`document.querySelector('#installed-list [data-row-key="${PRODUCT}"] [data-action="update"]').focus();`);
    await press(driver, Key.ENTER);
    // Each reading tags the focused control, so a control met untagged is a rebuilt one. However
    // many rebuilds a slow machine lets pass between two readings, every reading must find the
    // keyboard on one of the row's actions.
    const actions = [];
    let rebuilt = 0;
    for (let started = Date.now(); ; await sleep(40)) {
      const reading = await driver.executeScript(`const active = document.activeElement;
        const row = active.closest('#installed-list [data-row-key="${PRODUCT}"]');
        const fresh = !active.__seen;
        active.__seen = true;
        return { inRow: Boolean(row), action: active.dataset.action ?? '', fresh,
          running: Boolean(document.querySelector('#installed-list .install-update.downloading')),
          ready: Boolean(document.querySelector('#installed-list [data-action="installUpdate"]')) };`);
      assert.ok(reading.inRow && reading.action, `the keyboard left the row: ${JSON.stringify({ actions, reading })}`);
      if (reading.fresh) rebuilt += 1;
      if (actions.at(-1) !== reading.action) actions.push(reading.action);
      if (reading.running) setup.server.release();
      if (reading.ready) break;
      assert.ok(Date.now() - started < 30000, 'the update never became ready');
    }
    assert.ok(rebuilt >= 2, `the row was rebuilt ${rebuilt} times`);
    // Update gave way to the download's row, whose first action took its place and kept it.
    assert.ok(actions.every((action) => ['update', 'uninstall'].includes(action)), JSON.stringify(actions));
    assert.equal(actions.at(-1), 'uninstall');
  } finally {
    await driver.quit();
  }
});
