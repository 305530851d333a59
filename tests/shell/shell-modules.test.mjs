// The shell's plain modules, without a page: sizes and versions as shown, the failure wording the
// shell and the catalog pages share, a record's status line and bar, and the frame's address.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { formatBytes, versionLabel, compareVersions, recordedDate, fill } from '../../frontend/shell/format.js';
import { describeFailure, failureReason, failureNextStep, mustStartOver, retryCannotHelp } from '../../frontend/shell/failure-wording.js';
import { DOWNLOAD_LABELS, downloadLabels } from '../../frontend/shell/download-labels.js';
import { stateText, progressLimits, hasLocalFile, TransferRates } from '../../frontend/shell/download-state.js';
import { composeFrameAddress, isPackageUrl, originOf } from '../../frontend/shell/frame-address.js';
import { progressView } from '../../frontend/site/lib/download-progress.js';
import { DEFAULT_LABELS } from '../../frontend/site/lib/download-choice.js';

test('sizes, versions and dates read as the rows show them', () => {
  const sizes = [[0, 'en', '0 B'], [null, 'en', '0 B'], [1, 'en', '0.0 KB'], [999999, 'en', '1000.0 KB'],
    [4500000, 'en', '4.5 MB'], [2500000, 'de', '2,5 MB'], [12345678, 'fr', '12,3 MB']];
  for (const [value, locale, expected] of sizes) assert.equal(formatBytes(value, locale), expected, `${value} ${locale}`);
  assert.deepEqual(['3.5.2', 'v3.5.2', 'V2', ''].map(versionLabel), ['v3.5.2', 'v3.5.2', 'V2', 'v']);
  const versions = [['1.10', '1.9', 1], ['v2.0', '2', 0], ['8.8.1', '8.8.2', -1], ['2024.1', 'v2023.12.5', 1]];
  for (const [left, right, expected] of versions) assert.equal(compareVersions(left, right), expected, `${left} vs ${right}`);
  assert.equal(recordedDate('not a date'), '');
  assert.equal(recordedDate('1767225600', 'en-US'), new Date(1767225600 * 1000).toLocaleDateString('en-US'));
  assert.equal(fill('{a} and {b}', { a: 1 }), '1 and {b}');
});

test('host failure texts become one plain reason and a next step, the same in the rows and on the pages', () => {
  // [host text, kind, reason, next step]
  const cases = [
    ['SHA-256 verification failed: expected ab, got cd', 'verification', '', 'Download it again; if it fails again, the file on the server has changed.'],
    ['The downloaded file is missing. Download it again.', 'missing', '', 'Download it again.'],
    ['The app closed before the download finished.', 'interrupted', 'Quillmere closed before the download finished', 'Try again; the download continues where it stopped.'],
    ["Could not resolve host: github.com", 'resolve', 'No connection to github.com', 'Check your internet connection, then try again.'],
    ['Could not resolve proxy', 'resolve', 'The package server could not be reached', 'Check your internet connection, then try again.'],
    ['Operation timed out after 30000 milliseconds', 'timeout', 'The server stopped answering', 'Try again; the download continues where it stopped.'],
    ['Recv failure: Connection reset by peer', 'reset', 'The server stopped sending', 'Try again; the download continues where it stopped.'],
    ['Failed to connect to 127.0.0.1 port 9: Connection refused', 'connect', 'The package server could not be reached', 'Check your internet connection, then try again.'],
    ['SSL certificate problem: unable to get local issuer certificate', 'certificate', 'The server’s certificate was not accepted',
      'A proxy or security program may be in the way; check its settings, then try again.'],
    ['The package server returned HTTP 404 Not Found', 'gone', 'The server does not have this file (HTTP 404)',
      'Trying again will not help; a newer catalog may list the file’s new address.'],
    ['The package server returned HTTP 410 Gone', 'gone', 'The server does not have this file (HTTP 410)',
      'Trying again will not help; a newer catalog may list the file’s new address.'],
    ['The package server returned HTTP 503 Service Unavailable', 'server', 'The server had a problem (HTTP 503)', 'Try again in a few minutes.'],
    ['The package server returned HTTP 429 Too Many Requests', 'server', 'The server had a problem (HTTP 429)', 'Try again in a few minutes.'],
    ['The package server returned HTTP 403 Forbidden', 'http', 'The server refused the download (HTTP 403)', 'Try again in a few minutes.'],
    ['No space left on device', 'disk', 'There is not enough disk space', 'Free some disk space, then try again.'],
    ['The disk is almost full, so the download stopped. Free some space, then continue it.', 'disk', 'There is not enough disk space',
      'Free some disk space, then try again.'],
    ['The proxy server asked for a sign-in, and Quillmere could not sign in to it.', 'proxy',
      'The proxy server asked for a sign-in that Quillmere could not give', 'Ask your network administrator, or choose another proxy in Settings.'],
    ['Something unforeseen', 'other', '', 'Try again, or see Technical details.'],
    ['', '', '', '']
  ];
  for (const [error, kind, reason, next] of cases) {
    const failure = describeFailure(error);
    assert.equal(failure.kind, kind, error);
    assert.equal(failureNextStep(failure, downloadLabels('en')), next, error);
    if (kind !== 'verification') assert.equal(failureReason(failure, downloadLabels('en')), reason, error);
    if (!reason) continue;
    // The Downloads row and the product page's control say the same reason; the page adds the next step.
    const record = { state: 'failed', error, bytes: 0 };
    assert.equal(stateText(record, 'en'), `Download failed: ${reason}`);
    const page = progressView({ download: { ...record, productId: 'p', platform: 'windows' }, labels: DEFAULT_LABELS });
    assert.equal(page.status, `Download failed: ${reason}. ${next}`);
    // Only a file the server does not have offers no retry.
    assert.equal(retryCannotHelp(record), kind === 'gone', error);
    assert.deepEqual([page.action, page.disabled, page.label],
      kind === 'gone' ? ['none', true, 'Not available now'] : ['retry', false, 'Try again'], error);
  }
  assert.equal(failureReason(describeFailure('Could not resolve host: example.org'), downloadLabels('de')), 'Keine Verbindung zu example.org');
  // Each language's own colon on the rows too.
  assert.equal(stateText({ state: 'failed', error: 'Could not resolve host: github.com', bytes: 0 }, 'zh'), '下载失败：无法连接到 github.com');
  // Chinese and Japanese join the reason and the next step with their own full stop.
  const zh = progressView({ download: { state: 'failed', error: 'Could not resolve host: github.com', productId: 'p', platform: 'windows' }, labels: DOWNLOAD_LABELS.zh });
  assert.equal(zh.status, '下载失败：无法连接到 github.com。请检查网络连接，然后重试。');
  assert.equal(mustStartOver({ state: 'failed', error: 'SHA-256 verification failed' }), true);
  assert.equal(mustStartOver({ state: 'canceled', error: 'SHA-256 verification failed' }), false);
});

test('the one label table has every key, with the same slots, in all six languages', () => {
  assert.deepEqual(Object.keys(DOWNLOAD_LABELS), ['en', 'zh', 'de', 'fr', 'ja', 'ko']);
  const slots = (value) => (String(value).match(/\{\w+\}/g) || []).sort().join(' ');
  for (const [code, table] of Object.entries(DOWNLOAD_LABELS)) {
    assert.deepEqual(Object.keys(table), Object.keys(DOWNLOAD_LABELS.en), code);
    for (const [key, value] of Object.entries(table)) {
      assert.ok(value, `${code} ${key}`);
      assert.equal(slots(value), slots(DOWNLOAD_LABELS.en[key]), `${code} ${key}`);
    }
  }
  assert.equal(downloadLabels('pt'), DOWNLOAD_LABELS.en);
});

test('a record’s status line, bar and file follow its state', () => {
  const record = (fields) => ({ id: '1', name: 'App', version: '1', platform: 'windows', bytes: 0, totalBytes: 0, error: '', ...fields });
  const cases = [
    [record({ state: 'downloading', bytes: 2500000, totalBytes: 10000000 }), 'Downloading · 2.5 MB / 10.0 MB · 25%', { max: 10000000, value: 2500000 }, true],
    [record({ state: 'downloading', bytes: 4500 }), 'Downloading · 4.5 KB', { max: 1, value: null }, true],
    [record({ state: 'downloading', bytes: 12000000, totalBytes: 10000000 }), 'Downloading · 12.0 MB / 10.0 MB · 100%', { max: 10000000, value: 12000000 }, true],
    [record({ state: 'queued' }), 'Queued', { max: 1, value: 0 }, true],
    [record({ state: 'ready', bytes: 300, totalBytes: 300 }), 'SHA-256 verified', { max: 300, value: 300 }, true],
    [record({ state: 'canceled', bytes: 1500000, totalBytes: 4000000 }), 'Stopped · 1.5 MB / 4.0 MB', { max: 4000000, value: 1500000 }, true],
    [record({ state: 'canceled' }), 'Stopped', { max: 1, value: 0 }, false],
    [record({ state: 'failed', error: 'SHA-256 verification failed', bytes: 300, totalBytes: 300 }),
      'Verification failed: the file did not match the catalog’s SHA-256 and was deleted', { max: 1, value: 0 }, false],
    [record({ state: 'failed', error: 'The downloaded file is missing. Download it again.', bytes: 300, totalBytes: 300 }),
      'The downloaded file is missing. Download it again.', { max: 1, value: 0 }, false],
    [record({ state: 'paused' }), 'Queued', { max: 1, value: 0 }, true]
  ];
  for (const [item, status, limits, file] of cases) {
    assert.equal(stateText(item, 'en'), status, item.state);
    assert.deepEqual(progressLimits(item), limits, item.state);
    assert.equal(hasLocalFile(item), file, item.state);
  }
  assert.equal(stateText(record({ state: 'canceled', bytes: 2500000 }), 'zh'), '已停止 · 2.5 MB');
});

test('the transfer speed settles before it is shown and the time left needs a total', () => {
  const rates = new TransferRates();
  const item = (bytes, totalBytes = 10000000) => ({ id: 'a', state: 'downloading', bytes, totalBytes });
  rates.observe([item(0)], 0);
  rates.observe([item(1000000)], 1000);
  assert.equal(rates.text(item(1000000), 'en', '{time} left'), '', 'not settled yet');
  rates.observe([item(2000000)], 2000);
  assert.equal(rates.text(item(2000000), 'en', '{time} left'), '1.0 MB/s · 8 sec left');
  rates.observe([], 3000);
  assert.equal(rates.text(item(2000000), 'en', '{time} left'), '', 'a download gone from the list is forgotten');
  const unknownSize = new TransferRates();
  for (const [bytes, now] of [[0, 0], [1000000, 1000], [2000000, 2000]]) unknownSize.observe([item(bytes, 0)], now);
  assert.equal(unknownSize.text(item(2000000, 0), 'de', 'noch {time}'), '1,0 MB/s');
});

test('the frame opens the start page of the shell’s language with the host’s platform', () => {
  const base = { siteBase: '/site/', pageAddress: 'http://quillmere.localhost/index.html', platform: 'windows', architecture: 'x64' };
  const cases = [
    [{ locale: 'en', config: { mode: 'html' } }, 'http://quillmere.localhost/site/index.html?surface=desktop&platform=windows&architecture=x64&catalog=current'],
    [{ locale: 'zh', config: { mode: 'html', edition: 'ostrel' } }, 'http://quillmere.localhost/site/zh/index.html?surface=desktop&platform=windows&architecture=x64&catalog=ostrel'],
    [{ locale: 'de', config: { mode: 'html' } }, 'http://quillmere.localhost/site/index.html?surface=desktop&platform=windows&architecture=x64&catalog=current'],
    [{ locale: 'de', config: { mode: 'database', configVersion: '7' }, siteBase: 'https://catalog.example.org/root?x=1' },
      'https://catalog.example.org/root/de/software/?surface=desktop&platform=windows&architecture=x64&catalog=7'],
    [{ locale: 'zh', config: { mode: 'database', edition: 'open-source' }, siteBase: 'https://catalog.example.org/' },
      'https://catalog.example.org/software/?surface=desktop&platform=windows&architecture=x64&catalog=open-source']
  ];
  for (const [fields, expected] of cases) assert.equal(composeFrameAddress({ ...base, ...fields }), expected);
  const links = [['https://h/a/setup.exe?x=1', true], ['https://h/a/App.ZIP#top', true], ['https://h/a/b?file=x.zip', true],
    ['https://h/a/setup.msi', true], ['https://h/a/setup.exe.txt', false], ['https://h/a/notes', false]];
  for (const [link, expected] of links) assert.equal(isPackageUrl(new URL(link)), expected, link);
  assert.equal(originOf('quillmere://localhost/site/index.html'), 'quillmere://localhost');
  assert.equal(originOf('not a url'), '');
});

test('the shell page asks for every one of its modules at once', async () => {
  const { readdir, readFile } = await import('node:fs/promises');
  const folder = new URL('../../frontend/shell/', import.meta.url);
  const modules = (await readdir(folder)).filter((name) => name.endsWith('.js') && name !== 'host-bridge.js').sort();
  const page = await readFile(new URL('index.html', folder), 'utf8');
  const preloaded = [...page.matchAll(/<link rel="modulepreload" href="([^"]+)">/g)].map((match) => match[1]).sort();
  assert.deepEqual(preloaded, modules);
  // The bridge is asked for with them and never holds up the parser; it still runs before the shell.
  const head = page.slice(0, page.indexOf('</head>'));
  assert.ok(head.indexOf('<script defer src="host-bridge.js"></script>') >= 0, 'the bridge is a deferred script in the head');
  assert.ok(head.indexOf('host-bridge.js') < head.indexOf('<script type="module" src="shell.js">'));
  assert.equal(page.slice(page.indexOf('</head>')).includes('<script'), false);
});
