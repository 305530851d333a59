import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  startHarness, openShell, hostCalls, emitHostEvent, setAnswer, catalogFrame, frameAddress, settle, waitForCall
} from './support/shell-page.mjs';

let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness.close(); });

function download(id, fields) {
  return { id, productId: 'tool', name: 'Tool', version: '1.0', platform: 'windows', architecture: 'x64', filename: 'tool.exe', state: 'ready', bytes: 1, totalBytes: 1, error: null, filePath: null, ...fields };
}

// What the page is told of one record: its state, and for newer pages its progress and failure.
function stateMessage(item, failure = '', failureHost = '') {
  return {
    namespace: 'quillmere', type: 'download-state', productId: item.productId, platform: item.platform, state: item.state,
    bytes: item.bytes || 0, totalBytes: item.totalBytes || 0, error: item.state === 'failed' ? String(item.error ?? '') : '',
    failure, failureHost, version: item.version
  };
}

async function readyFrame(page) {
  await page.waitForFunction(() => {
    const frame = document.getElementById('catalog-frame');
    const win = frame.getAttribute('src') && frame.contentWindow;
    // The marker is set by the shell's own load handler, so its load-time publishing is over.
    return win && win.location.href !== 'about:blank' && win.postToShell && win.document.__quillmereDownloadInterceptor;
  });
  return catalogFrame(page);
}

// A listener added after the shell's own one: once it has seen a message, the shell has handled it.
async function spyOnMessages(page) {
  await page.evaluate(() => {
    window.seenMessages = [];
    window.addEventListener('message', (event) => window.seenMessages.push(event.data && event.data.seq));
  });
}

async function postFrom(frame, page, message) {
  await frame.evaluate((data) => window.top.postMessage(data, '*'), message);
  await page.waitForFunction((seq) => window.seenMessages.includes(seq), message.seq);
  await settle(page);
}

function clearCalls(page) {
  return page.evaluate(() => {
    window.__fakeHost.calls.length = 0;
    document.getElementById('toast').textContent = '';
  });
}

test('download states reach the frame in list order and again after every frame load', async () => {
  const records = [
    download('1', { state: 'failed' }),
    download('2', { state: 'ready' }),
    download('3', { productId: 'other', platform: 'macos', state: 'canceled' })
  ];
  // Nothing is active, so no poll adds messages while the test counts them.
  const shell = await openShell(harness, { answers: { list_downloads: [{ value: [] }, { value: records }] } });
  try {
    const { page } = shell;
    let frame = await readyFrame(page);
    const expected = records.map((item) => stateMessage(item));
    await emitHostEvent(page, 'downloads:changed', records);
    await frame.waitForFunction((count) => window.receivedMessages.length >= count, expected.length);
    assert.deepEqual(await frame.evaluate(() => window.receivedMessages), expected);

    await frame.evaluate(() => { window.previousPage = true; });
    await page.click('button[data-view="browse"]');
    await page.waitForFunction(() => {
      const win = document.getElementById('catalog-frame').contentWindow;
      return !win.previousPage && win.receivedMessages?.length === 3;
    });
    frame = await catalogFrame(page);
    assert.deepEqual(await frame.evaluate(() => window.receivedMessages), expected);

    // Later renderings post only what changed. The page keeps the last state per product and
    // platform, so a change re-sends every record of that product, in list order.
    const state = (item) => stateMessage(item);
    const steps = [
      { list: records, posted: [] },
      { list: [records[0], records[1], { ...records[2], state: 'downloading' }], posted: [2] },
      { list: [{ ...records[0], state: 'downloading' }, records[1], { ...records[2], state: 'downloading' }], posted: [0, 1] },
      { list: [{ ...records[0], state: 'downloading' }, { ...records[2], state: 'downloading' }], posted: [0] },
      // Progress is news too: the page shows it on its button.
      { list: [{ ...records[0], state: 'downloading', bytes: 5, totalBytes: 10 }, { ...records[2], state: 'downloading' }], posted: [0] }
    ];
    for (const [index, step] of steps.entries()) {
      // The poll runs while a record is active; it must find the same list.
      await frame.evaluate(() => { window.receivedMessages.length = 0; });
      await setAnswer(page, 'list_downloads', { value: step.list });
      await emitHostEvent(page, 'downloads:changed', step.list);
      // A marker posted after the rendering arrives after anything the rendering posted.
      await page.evaluate(() => document.getElementById('catalog-frame').contentWindow.postMessage('marker', '*'));
      await frame.waitForFunction(() => window.receivedMessages.includes('marker'));
      assert.deepEqual(await frame.evaluate(() => window.receivedMessages.filter((message) => message !== 'marker')),
        step.posted.map((position) => state(step.list[position])), `step ${index}`);
    }

    // A failure carries the host's words and their kind; a name that does not resolve, its host.
    await frame.evaluate(() => { window.receivedMessages.length = 0; });
    const unresolved = download('4', { productId: 'net', state: 'failed', error: 'Could not resolve host: github.com' });
    await setAnswer(page, 'list_downloads', { value: [unresolved] });
    await emitHostEvent(page, 'downloads:changed', [unresolved]);
    await frame.waitForFunction(() => window.receivedMessages.some((message) => message.productId === 'net'));
    assert.deepEqual((await frame.evaluate(() => window.receivedMessages)).find((message) => message.productId === 'net'),
      stateMessage(unresolved, 'resolve', 'github.com'));

    // A long list reaches the page whole and in order, though it is posted over several tasks.
    const many = Array.from({ length: 250 }, (_, index) => download(`many-${index}`, { productId: `p${index}`, state: 'failed' }));
    await setAnswer(page, 'list_downloads', { value: many });
    await frame.evaluate(() => { window.receivedMessages.length = 0; });
    await emitHostEvent(page, 'downloads:changed', many);
    await frame.waitForFunction(() => window.receivedMessages.length >= 250);
    assert.deepEqual(await frame.evaluate(() => window.receivedMessages.map((message) => message.productId)), many.map((item) => item.productId));
  } finally {
    await shell.close();
  }
});

test('frame messages are checked for origin, namespace and members before they act', async () => {
  const shell = await openShell(harness, {
    answers: { list_downloads: { value: [download('ready-win'), download('busy-mac', { platform: 'macos', state: 'downloading' }),
      download('retry-me', { productId: 'retry', state: 'failed', error: 'Recv failure: Connection reset by peer' })] } }
  });
  const { page } = shell;
  page.on('dialog', (dialog) => dialog.dismiss());
  try {
    const frame = await readyFrame(page);
    await spyOnMessages(page);
    const startAddress = await frameAddress(page);
    await clearCalls(page);

    const ignored = [
      { type: 'request-download', productId: 'tool', platform: 'windows' },
      { namespace: 'other', type: 'request-download', productId: 'tool', platform: 'windows' },
      { namespace: 'quillmere', type: 'request-download', productId: 'tool', platform: 'android', architecture: 'armeabi-v7a' },
      { namespace: 'quillmere', type: 'request-download', productId: 'tool', platform: 'linux' },
      { namespace: 'quillmere', type: 'request-download', productId: 42, platform: 'windows' },
      { namespace: 'quillmere', type: 'request-download', productId: 'tool', platform: 'windows', architecture: null },
      { namespace: 'quillmere', type: 'locale-changed', locale: 'pt' },
      { namespace: 'quillmere', type: 'platform-changed', platform: 'android' },
      { namespace: 'quillmere', type: 'request-install', productId: 'tool', platform: 'macos' },
      { namespace: 'quillmere', type: 'request-install', productId: 'tool', platform: 'android' },
      { namespace: 'quillmere', type: 'open-anything', productId: 'tool' }
    ];
    for (const [index, message] of ignored.entries()) await postFrom(frame, page, { ...message, seq: `ignored-${index}` });

    // The same request from a page of another origin nested in the catalog page.
    await frame.evaluate((url) => {
      const nested = document.createElement('iframe');
      nested.src = url;
      document.body.append(nested);
    }, `${harness.foreignOrigin}/site/nested.html`);
    const nested = await (await frame.waitForSelector('iframe')).contentFrame();
    await nested.waitForFunction(() => document.readyState === 'complete');
    await postFrom(nested, page, { namespace: 'quillmere', type: 'request-download', productId: 'tool', platform: 'windows', seq: 'foreign' });

    // Only the poll (a download is active) talks to the host meanwhile.
    assert.deepEqual((await hostCalls(page)).filter((call) => call.command !== 'list_downloads'), [], 'nothing reached the host');
    assert.equal(await page.evaluate(() => document.documentElement.lang), 'en');
    assert.equal(await page.evaluate(() => sessionStorage.getItem('quillmere.platform')), 'windows');
    assert.equal(await frameAddress(page), startAddress);

    await postFrom(frame, page, { namespace: 'quillmere', type: 'request-download', productId: 'tool', platform: 'windows', architecture: 'arm64', seq: 'arm' });
    await postFrom(frame, page, { namespace: 'quillmere', type: 'request-download', productId: 'droid', platform: 'android', seq: 'noarch' });
    const requests = await hostCalls(page, 'request_download');
    assert.deepEqual(requests.map((call) => [call.args, call.keys]), [
      [{ productId: 'tool', platform: 'windows', architecture: 'arm64' }, ['productId', 'platform', 'architecture']],
      [{ productId: 'droid', platform: 'android' }, ['productId', 'platform']]
    ]);
    assert.ok((await hostCalls(page, 'list_downloads')).length >= 2, 'the list is fetched after each request');
    assert.equal(await page.textContent('#toast'), 'Download added to your queue.');

    // A request whose download failed at once says why, never that it was added.
    const listed = await page.evaluate(() => window.__fakeHost.answers.list_downloads);
    await setAnswer(page, 'request_download', { value: 'gone-at-once' });
    await setAnswer(page, 'list_downloads', { value: [...(listed.value || []), { id: 'gone-at-once', productId: 'tool', name: 'Tool', version: '1.0',
      platform: 'windows', state: 'failed', bytes: 0, totalBytes: 0, error: 'The package server returned HTTP 404 Not Found' }] });
    await postFrom(frame, page, { namespace: 'quillmere', type: 'request-download', productId: 'tool', platform: 'windows', seq: 'gone' });
    await page.waitForFunction(() => document.querySelector('#toast .toast-text')?.textContent.startsWith('Tool could not be downloaded.'));
    assert.equal(await page.textContent('#toast .toast-text'), 'Tool could not be downloaded. The server does not have this file (HTTP 404). '
      + 'Trying again will not help; a newer catalog may list the file’s new address.');
    await setAnswer(page, 'list_downloads', listed);

    await setAnswer(page, 'request_download', { reject: 'Unsupported platform.' });
    await postFrom(frame, page, { namespace: 'quillmere', type: 'request-download', productId: 'tool', platform: 'macos', seq: 'refused' });
    assert.equal(await page.textContent('#toast'), 'Download could not be started. Unsupported platform.');

    // A page's retry continues the product's failed download instead of asking for a new one.
    await clearCalls(page);
    await postFrom(frame, page, { namespace: 'quillmere', type: 'request-download', productId: 'retry', platform: 'windows', seq: 'retry' });
    assert.deepEqual((await hostCalls(page)).filter((call) => call.command !== 'list_downloads').map((call) => [call.command, call.args]),
      [['resume_download', { id: 'retry-me' }]]);

    // A product page names itself in the breadcrumb until Browse starts over.
    await postFrom(frame, page, { namespace: 'quillmere', type: 'page-shown', productId: 'tool', title: 'Tool Deluxe', seq: 'shown' });
    assert.equal(await page.textContent('#breadcrumb'), 'Browse software / Tool Deluxe');
    await postFrom(frame, page, { namespace: 'quillmere', type: 'page-shown', productId: '', title: '', seq: 'home' });
    assert.equal(await page.textContent('#breadcrumb'), 'Browse software');

    await clearCalls(page);
    await postFrom(frame, page, { namespace: 'quillmere', type: 'request-install', productId: 'tool', platform: 'windows', seq: 'install' });
    assert.deepEqual((await hostCalls(page)).filter((call) => call.command !== 'list_downloads' && call.command !== 'record_detected_install').map((call) => [call.command, call.args]),
      [['launch_install', { id: 'ready-win' }]]);
    await page.waitForSelector('#install-dialog[open]');
    await page.keyboard.press('Escape');

    await postFrom(frame, page, { namespace: 'quillmere', type: 'platform-changed', platform: 'macos', seq: 'mac' });
    assert.equal(await page.evaluate(() => sessionStorage.getItem('quillmere.platform')), 'macos');
    assert.equal(await frameAddress(page), startAddress, 'a platform choice does not reload the frame');
    await page.click('button[data-view="browse"]');
    await page.waitForFunction(() => document.getElementById('catalog-frame').getAttribute('src').includes('platform=macos'));

    await readyFrame(page);
    const frameNow = await catalogFrame(page);
    const beforeLocale = await frameAddress(page);
    await postFrom(frameNow, page, { namespace: 'quillmere', type: 'locale-changed', locale: 'zh', seq: 'zh' });
    assert.deepEqual(await page.evaluate(() => [
      document.documentElement.lang,
      document.getElementById('settings-language-select').value,
      document.querySelector('button[data-view="browse"] span').textContent,
      localStorage.getItem('quillmere.locale')
    ]), ['zh', 'zh', '浏览', 'zh']);
    assert.equal(await frameAddress(page), beforeLocale, 'the frame chose the language and stays on its own page');
    await page.click('button[data-view="downloads"]');
    await page.click('button[data-view="browse"]');
    await page.waitForFunction((wanted) => document.getElementById('catalog-frame').getAttribute('src') === wanted,
      `${harness.origin}/site/zh/index.html?surface=desktop&platform=macos&architecture=x64&catalog=current`);
  } finally {
    await shell.close();
  }
});

const links = [
  { href: 'https://packages.example.test/a/tool-setup.exe?sig=1', taken: true },
  { href: '/files/Tool.ZIP#top', taken: true, url: (origin) => `${origin}/files/Tool.ZIP#top` },
  { href: 'https://mirror.example.test/get?file=tool.zip', taken: true },
  { href: 'https://mirror.example.test/app.dmg', taken: true },
  { href: 'https://mirror.example.test/app.APK', taken: true },
  { href: 'https://mirror.example.test/tool.MSI', taken: true },
  // Not packages: pages of other sites, which open in the system's browser, never in the frame.
  { href: 'https://mirror.example.test/tool.msix', taken: false, elsewhere: true },
  { href: 'https://mirror.example.test/readme.exe.txt', taken: false, elsewhere: true },
  { href: 'https://mirror.example.test/zip/', taken: false, elsewhere: true },
  { href: 'http://example.test/release-notes', taken: false, elsewhere: true },
  { href: '/files/readme.html', taken: false },
  { href: '#', data: 'https://mirror.example.test/phone.apk', platform: 'android', taken: true, url: () => 'https://mirror.example.test/phone.apk' }
];

test('the click interceptor turns package links into download requests and sends other sites to the browser', async () => {
  const shell = await openShell(harness, { answers: { open_url: { value: null } } });
  try {
    const { page } = shell;
    let frame = await readyFrame(page);
    await frame.evaluate((items) => {
      const list = document.getElementById('links');
      items.forEach((item, index) => {
        const link = document.createElement('a');
        link.id = `link-${index}`;
        link.href = item.href;
        link.textContent = `Link ${index}`;
        if (item.data) link.dataset.downloadUrl = item.data;
        if (item.platform) link.dataset.downloadPlatform = item.platform;
        list.append(link, ' ');
      });
    }, links.map(({ href, data, platform }) => ({ href, data, platform })));

    for (const [index, item] of links.entries()) {
      await clearCalls(page);
      await frame.evaluate(() => { window.pageClicks.length = 0; });
      await frame.click(`#link-${index}`);
      await settle(page);
      // A taken link's request and its toast come after the host answers: wait for both.
      if (item.taken) {
        await waitForCall(page, 'request_download_url');
        await page.waitForFunction(() => document.getElementById('toast').textContent === 'Download added to your queue.',
          null, { timeout: 5000 }).catch(() => {});
      }
      const requests = await hostCalls(page, 'request_download_url');
      const pageSaw = await frame.evaluate(() => window.pageClicks.length);
      if (item.taken) {
        const url = item.url ? item.url(harness.origin) : item.href;
        assert.deepEqual(requests.map((call) => call.args), [{ url, platform: item.platform || 'windows', architecture: 'x64' }], item.href);
        assert.equal(pageSaw, 0, `${item.href}: the page never sees the click`);
        assert.equal(await page.textContent('#toast'), 'Download added to your queue.', item.href);
      } else {
        assert.deepEqual(requests, [], item.href);
        const opened = (await hostCalls(page, 'open_url')).map((call) => call.args.url);
        assert.deepEqual(opened, item.elsewhere ? [new URL(item.href).href] : [], item.href);
        assert.equal(pageSaw, item.elsewhere ? 0 : 1, `${item.href}: ${item.elsewhere ? 'never in the frame' : 'left to the page'}`);
      }
    }

    // A middle-click on a package link is a download request too, never a new window.
    const taken = links.findIndex((item) => item.taken);
    await clearCalls(page);
    await frame.click(`#link-${taken}`, { button: 'middle' });
    await settle(page);
    await page.waitForFunction(() => window.__fakeHost.calls.some((call) => call.command === 'request_download_url'),
      null, { timeout: 5000 }).catch(() => {});
    assert.equal((await hostCalls(page, 'request_download_url')).length, 1);

    // The site's own download button: its page handler would post a request message; it must not.
    await clearCalls(page);
    await frame.click('#download-label');
    await settle(page);
    assert.deepEqual((await hostCalls(page)).filter((call) => call.command.startsWith('request_')).map((call) => [call.command, call.args]),
      [['request_download_url', { url: 'https://packages.example.test/tool/tool-setup.exe', platform: 'macos', architecture: 'x64' }]]);

    const refusals = [
      ['This package is already in your download list.', 'Download could not be started. This package is already in your download list.'],
      [{ reason: 1 }, 'Download could not be started. Download URL is not recognized.']
    ];
    for (const [refusal, toast] of refusals) {
      await setAnswer(page, 'request_download_url', { reject: refusal });
      await frame.click('#download-label');
      await settle(page);
      assert.equal(await page.textContent('#toast'), toast);
    }

    // A reloaded page gets the interceptor once: one click, one request.
    await setAnswer(page, 'request_download_url', { value: null });
    await page.click('button[data-view="browse"]');
    await page.click('button[data-view="browse"]');
    await page.waitForFunction(() => document.getElementById('catalog-frame').contentWindow.pageClicks?.length === 0);
    frame = await readyFrame(page);
    await clearCalls(page);
    await frame.click('#download-label');
    await settle(page);
    assert.equal((await hostCalls(page, 'request_download_url')).length, 1);

    // The site's platform choice applies to links without a platform of their own.
    await spyOnMessages(page);
    await postFrom(frame, page, { namespace: 'quillmere', type: 'platform-changed', platform: 'macos', seq: 'mac' });
    await frame.evaluate(() => {
      const link = document.createElement('a');
      link.id = 'mac-link';
      link.href = 'https://mirror.example.test/tool.dmg';
      link.textContent = 'Mac package';
      document.body.append(link);
    });
    await clearCalls(page);
    await frame.click('#mac-link');
    await settle(page);
    assert.deepEqual((await hostCalls(page, 'request_download_url')).map((call) => call.args),
      [{ url: 'https://mirror.example.test/tool.dmg', platform: 'macos', architecture: 'x64' }]);
  } finally {
    await shell.close();
  }
});

test('the Install button of a ready package reaches the page, which opens the package', async () => {
  const shell = await openShell(harness, { answers: { list_downloads: { value: [download('ready-win')] }, request_download_url: { value: null } } });
  const { page } = shell;
  const dialogs = [];
  page.on('dialog', (dialog) => { dialogs.push(dialog.message()); dialog.dismiss(); });
  try {
    const frame = await readyFrame(page);
    await clearCalls(page);
    await frame.click('#install-label');
    await waitForCall(page, 'launch_install');
    assert.deepEqual((await hostCalls(page)).filter((call) => call.command !== 'list_downloads' && call.command !== 'record_detected_install').map((call) => [call.command, call.args]),
      [['launch_install', { id: 'ready-win' }]]);
    assert.deepEqual(await frame.evaluate(() => window.pageClicks), ['install-label']);
    assert.equal(await page.evaluate(() => document.getElementById('install-dialog').open), true, 'the shell offers to record the install');
    assert.deepEqual(dialogs, []);
    await page.keyboard.press('Escape');

    // The same button before its package is ready is a package link like any other.
    for (const marker of ['downloading', null]) {
      await frame.evaluate((value) => {
        const control = document.getElementById('install-control');
        if (value) control.dataset.downloadState = value;
        else delete control.dataset.downloadState;
        window.pageClicks.length = 0;
      }, marker);
      await clearCalls(page);
      await frame.click('#install-label');
      await waitForCall(page, 'request_download_url');
      assert.deepEqual((await hostCalls(page)).filter((call) => call.command.startsWith('request_') || call.command === 'launch_install')
        .map((call) => call.command), ['request_download_url'], String(marker));
      assert.deepEqual(await frame.evaluate(() => window.pageClicks), [], String(marker));
    }
  } finally {
    await shell.close();
  }
});

test('a frame from another origin is left to its own click handling', async () => {
  const shell = await openShell(harness, {
    answers: {
      get_app_config: { value: { mode: 'database', configVersion: null, edition: null } },
      get_site_url: { value: `${harness.foreignOrigin}/site/` }
    }
  });
  try {
    const { page } = shell;
    await page.waitForFunction(() => document.getElementById('catalog-frame').getAttribute('src'));
    const frame = await catalogFrame(page);
    await frame.waitForFunction(() => window.postToShell);
    await spyOnMessages(page);
    await clearCalls(page);
    await frame.click('#download-label');
    // The page's handler posts its own request message, which the shell accepts from this origin.
    await page.waitForFunction(() => window.seenMessages.length > 0);
    await settle(page);
    assert.deepEqual((await hostCalls(page)).filter((call) => call.command.startsWith('request_')).map((call) => call.command), ['request_download']);
  } finally {
    await shell.close();
  }
});
