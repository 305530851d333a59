// The Installed view in the real window with apps found on this PC: the program reads a stand-in
// installed-programs list holding two catalog apps at older versions, offers both updates, Update
// all downloads both from loopback to ready, and Skip this version hides one update, also after
// the window is started again on the same data folder.
import assert from 'node:assert/strict';
import { randomBytes } from 'node:crypto';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { By } from 'selenium-webdriver';

import { openInstalled } from './support/product-page.mjs';
import { routedPackages } from './support/test-servers.mjs';
import { WindowHarness, clickSettled, root, sleep, waitForScript } from './support/window-session.mjs';

const NOTEPAD = 'github-notepad-plus-plus';
const HANDBRAKE = 'github-handbrake';
const harness = new WindowHarness();
before(async () => harness.start());
after(async () => harness.stop());

const rowText = (productId) => `const row = document.querySelector('#installed-list [data-row-key="${productId}"]');
  return row ? row.textContent : '';`;

test('detected older versions offer their updates, Update all brings both to ready, and a skipped version stays skipped after a restart', async (t) => {
  const folder = join(harness.folder, 'detected');
  const notepad = randomBytes(120 * 1024);
  const handbrake = randomBytes(90 * 1024);
  const setup = await routedPackages(folder, root, [
    { productId: NOTEPAD, good: notepad, bodies: notepad },
    { productId: HANDBRAKE, good: handbrake, bodies: handbrake },
  ], { slices: 2, pauseMs: 50 });
  t.after(() => setup.server.stop());
  const [notepadEntry, handbrakeEntry] = setup.entries;
  const data = join(folder, 'data');
  mkdirSync(data, { recursive: true });
  const listFile = join(folder, 'installed-programs.json');
  writeFileSync(listFile, JSON.stringify([
    { displayName: 'Notepad++ (64-bit x64)', displayVersion: '8.6', publisher: 'Notepad++ Team',
      installLocation: 'C:\\Program Files\\Notepad++', uninstallString: null, scope: 'machine' },
    { displayName: 'HandBrake 1.9.0', displayVersion: '1.9.0', publisher: 'HandBrake Team',
      installLocation: null, uninstallString: null, scope: 'user' },
  ]));
  const args = [...setup.args, '--installed-programs', listFile];

  let { driver } = await harness.open({ resources: setup.resources, data, args });
  try {
    await openInstalled(driver, HANDBRAKE);
    // The rows follow the detection's answer: wait until both offer their update.
    await waitForScript(driver, `return [...document.querySelectorAll('#installed-list .install-update')].length === 2
      && !document.getElementById('update-all').hidden;`);
    assert.match(await driver.executeScript(rowText(NOTEPAD)), new RegExp(`Update available: v8\\.6 → v${notepadEntry.release.version.replaceAll('.', '\\.')}`));
    assert.match(await driver.executeScript(rowText(HANDBRAKE)), new RegExp(`Update available: v1\\.9\\.0 → v${handbrakeEntry.release.version.replaceAll('.', '\\.')}`));
    assert.equal(await driver.executeScript("return document.getElementById('installed-count').textContent"), '2');

    await clickSettled(driver, await driver.findElement(By.id('update-all')));
    await waitForScript(driver, "return document.getElementById('update-all-status').textContent === '2 of 2 updates ready';", 30000);
    assert.deepEqual(setup.server.requests.map((request) => request.url).sort(),
      [new URL(handbrakeEntry.release.packages.windows.url).pathname, new URL(notepadEntry.release.packages.windows.url).pathname].sort());
    // Each ready update asks before it opens: the user says not now to both.
    const asked = [];
    for (const name of ['Notepad++', 'HandBrake']) {
      asked.push(await waitForScript(driver, `const message = document.getElementById('confirm-dialog-message').textContent;
        return document.getElementById('confirm-dialog').open && message.includes(${JSON.stringify(name)}) && message;`));
      await clickSettled(driver, await driver.findElement(By.id('confirm-dialog-cancel')));
    }
    assert.deepEqual(asked, ['Install the update of Notepad++ (64-bit x64) now?', 'Install the update of HandBrake 1.9.0 now?']);
    await waitForScript(driver, "return !document.getElementById('confirm-dialog').open;");

    // The downloaded update is taken back, so HandBrake offers its update again, and the user skips it.
    await driver.findElement(By.css('button[data-view="downloads"]')).click();
    // Delete file waits behind the row's More.
    const handbrakeRow = `[...document.querySelectorAll('#download-list .download-row')].find((r) => r.textContent.includes('HandBrake'))`;
    await clickSettled(driver, await waitForScript(driver, `const row = ${handbrakeRow}; return row && row.querySelector('[data-action="moreActions"]');`));
    const remove = await waitForScript(driver, `const row = ${handbrakeRow};
      const button = row && [...row.querySelectorAll('button')].find((b) => b.textContent === 'Delete file');
      return button && button.getClientRects().length > 0 && button;`);
    await clickSettled(driver, remove);
    await waitForScript(driver, "return document.getElementById('confirm-dialog').open;");
    await driver.findElement(By.id('confirm-dialog-ok')).click();
    await waitForScript(driver, "return document.querySelectorAll('#download-list .download-row').length === 1;");
    await openInstalled(driver, HANDBRAKE);
    // A full row keeps Skip this version behind More.
    await clickSettled(driver, await waitForScript(driver, `return document.querySelector('#installed-list [data-row-key="${HANDBRAKE}"] [data-action="moreActions"]');`));
    const skip = await waitForScript(driver, `const button = document.querySelector('#installed-list [data-row-key="${HANDBRAKE}"] [data-action="skipVersion"]');
      return button && button.getClientRects().length > 0 && button;`);
    await clickSettled(driver, skip);
    const skipped = await driver.executeScript(rowText(HANDBRAKE));
    assert.match(skipped, /skipped/);
    assert.doesNotMatch(skipped, /Update available/);
    // The storage write reaches the disk before the window goes.
    await sleep(1000);
  } finally {
    await driver.quit();
  }

  ({ driver } = await harness.open({ resources: setup.resources, data, args }));
  try {
    await openInstalled(driver, HANDBRAKE);
    await waitForScript(driver, `return document.querySelector('#installed-list [data-row-key="${HANDBRAKE}"] .install-skipped') !== null;`);
    assert.doesNotMatch(await driver.executeScript(rowText(HANDBRAKE)), /Update available/);
    // Notepad++'s update stays downloaded and ready to install.
    assert.match(await driver.executeScript(rowText(NOTEPAD)), /Install update/);
  } finally {
    await driver.quit();
  }
});
