// Journeys through the real shell page framing the real generated catalog site, both served from
// one origin as the program serves them, with the fake host.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { startHarness, openShell, hostCalls, siteFrame, waitForCall } from '../support/shell-page.mjs';
import { shippedCatalog } from '../support/generated-site.mjs';

let harness;
let listings;
before(async () => {
  [harness, listings] = await Promise.all([
    startHarness({ site: 'generated' }),
    readFile(shippedCatalog, 'utf8').then(JSON.parse)
  ]);
});
after(async () => { await harness.close(); });

function windowsVariant(listing, architecture) {
  const variants = listing.release?.packageVariants?.windows || [];
  return variants.find((variant) => variant.architecture === architecture && variant.format === 'exe');
}

function readyRecord(listing, index) {
  return {
    id: `5f0c7a54-3f9e-4d55-9a0e-${String(index).padStart(12, '0')}`, productId: listing.id, name: listing.name, version: listing.release.version,
    platform: 'windows', architecture: 'x64', filename: 'setup.exe', state: 'ready', bytes: 10, totalBytes: 10, error: null, filePath: null
  };
}

// Follows the home page's first link to one of the wanted products, the way a user clicks it.
async function followProductLink(page, ids) {
  const home = await siteFrame(page, '/site/index.html');
  const target = await home.evaluate((wanted) => {
    for (const link of document.querySelectorAll('a[href]')) {
      const match = new URL(link.href).pathname.match(/^\/site\/apps\/([^/]+)\/$/);
      if (match && wanted.includes(match[1])) return match[0];
    }
    return null;
  }, ids);
  assert.ok(target, 'the home page links to a product page');
  await home.locator(`a[href="${target}"]`).first().click();
  return { frame: await siteFrame(page, target), productId: target.split('/')[3] };
}

function buttonLabel(frame) {
  return frame.locator('div.download-control button.primary-button').textContent().then((value) => value.trim());
}

test('a ready package shows Install on a product page reached inside the frame, and Install opens it', async () => {
  const approved = listings.filter((listing) => listing.listingReview?.status === 'approved' && listing.release?.packages?.windows);
  const shell = await openShell(harness, {
    answers: { list_downloads: { value: approved.map(readyRecord) } }
  });
  const { page } = shell;
  const dialogs = [];
  page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.dismiss(); });
  try {
    const { frame, productId } = await followProductLink(page, approved.map((listing) => listing.id));
    // The state comes from the shell's post at the page's load; give it time to arrive, then judge.
    await frame.waitForFunction(() => document.querySelector('div.download-control button.primary-button').textContent.trim() === 'Install',
      null, { timeout: 5000 }).catch(() => {});
    assert.equal(await buttonLabel(frame), 'Install');

    await page.evaluate(() => { window.__fakeHost.calls.length = 0; });
    await frame.click('div.download-control button.primary-button');
    await waitForCall(page, 'launch_install');
    const record = (await page.evaluate(() => window.__fakeHost.answers.list_downloads.value)).find((item) => item.productId === productId);
    const calls = (await hostCalls(page)).filter((call) => call.command !== 'list_downloads' && call.command !== 'record_detected_install');
    assert.deepEqual(calls.map((call) => [call.command, call.args]), [['launch_install', { id: record.id }]]);
    assert.deepEqual(dialogs, []);
    await page.waitForSelector('#install-dialog[open]');
  } finally {
    await shell.close();
  }
});

test('an ARM64 machine is still offered the ARM64 package after following a link inside the frame', async () => {
  const both = listings.filter((listing) => listing.listingReview?.status === 'approved'
    && windowsVariant(listing, 'x64') && windowsVariant(listing, 'arm64'));
  assert.ok(both.length > 0, 'the catalog has a listing with x64 and ARM64 Windows packages');
  const shell = await openShell(harness, { answers: { get_architecture: { value: 'arm64' }, request_download_url: { value: null } } });
  const { page } = shell;
  try {
    const { frame, productId } = await followProductLink(page, both.map((listing) => listing.id));
    const arm64 = windowsVariant(both.find((listing) => listing.id === productId), 'arm64');
    assert.equal(await frame.getAttribute('div.download-control button.primary-button', 'data-download-url'), arm64.url);

    await page.evaluate(() => { window.__fakeHost.calls.length = 0; });
    await frame.click('div.download-control button.primary-button');
    await waitForCall(page, 'request_download_url');
    assert.deepEqual((await hostCalls(page, 'request_download_url')).map((call) => call.args),
      [{ url: arm64.url, platform: 'windows', architecture: 'arm64' }]);
  } finally {
    await shell.close();
  }
});

// Where the keyboard is, read across the frame: the shell's element, or the frame's.
function focused(page) {
  return page.evaluate(() => {
    const shellActive = document.activeElement;
    if (shellActive?.id !== 'catalog-frame') return { in: 'shell', what: shellActive?.className || shellActive?.tagName };
    const inner = shellActive.contentDocument.activeElement;
    return { in: 'frame', what: inner?.dataset?.filter ? `search:${inner.dataset.filter}` : inner?.className || inner?.tagName };
  });
}

test('from the window’s start the keyboard reaches the catalog’s search in few presses and F6 goes back to the sidebar', async () => {
  for (const locale of ['en', 'zh']) {
    const shell = await openShell(harness, { locale });
    const { page } = shell;
    try {
      await siteFrame(page, locale === 'zh' ? '/site/zh/index.html' : '/site/index.html');
      let presses = 0;
      let where = await focused(page);
      while (where.what !== 'search:search' && presses < 5) {
        await page.keyboard.press('Tab');
        presses += 1;
        where = await focused(page);
        if (where.what === 'skip-link') await page.keyboard.press('Enter');
        where = await focused(page);
      }
      assert.deepEqual(where, { in: 'frame', what: 'search:search' }, locale);
      assert.ok(presses <= 5, `${presses} presses`);
      // The frame's page shows no second skip link of its own.
      const frame = await siteFrame(page, locale === 'zh' ? '/site/zh/index.html' : '/site/index.html');
      assert.equal(await frame.locator('.skip-link').isVisible(), false);
      await frame.locator('input[data-filter="search"]').press('F6');
      assert.equal(await page.evaluate(() => document.activeElement.dataset.view), 'browse');
      await page.keyboard.press('F6');
      assert.equal((await focused(page)).in, 'frame');
    } finally {
      await shell.close();
    }
  }
});
