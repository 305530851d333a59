// What a download waiting to try again says: the Downloads row and the product page count down
// to the host's time for the next try, in every language, and a stopped run no longer waits.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { DOWNLOAD_LABELS } from '../../frontend/shell/download-labels.js';
import { stateText } from '../../frontend/shell/download-state.js';
import { isWaitingForNetwork } from '../../frontend/shell/retry-wording.js';
import { progressView } from '../../frontend/site/lib/download-progress.js';
import { DEFAULT_LABELS } from '../../frontend/site/lib/download-choice.js';

const now = 1_800_000_000_000;
const waiting = (fields, retry) => ({
  id: '1', productId: 'p', platform: 'windows', version: '1', bytes: 0, totalBytes: 0, error: null, ...fields,
  retry: { attempt: 2, of: 5, at: now + 7200, reason: 'connection', ...retry }
});

test('a waiting download counts down to its next try, and says why', () => {
  const cases = [
    [waiting({ state: 'downloading', bytes: 400, totalBytes: 1000 }, {}), 'en', 'Connection lost. Trying again in 8 s (2 of 5)'],
    [waiting({ state: 'queued' }, { reason: 'server', attempt: 1, at: now + 2000 }), 'en', 'The server is busy. Trying again in 2 s (1 of 5)'],
    [waiting({ state: 'queued' }, { at: now }), 'en', 'Trying again… (2 of 5)'],
    [waiting({ state: 'queued' }, { at: now - 5000 }), 'en', 'Trying again… (2 of 5)'],
    [waiting({ state: 'downloading' }, {}), 'de', 'Verbindung unterbrochen. Neuer Versuch in 8 s (2 von 5)'],
    [waiting({ state: 'downloading' }, {}), 'ja', '接続が切れました。8 秒後に再試行します（2/5 回目）'],
    // Stopping and the ends say what they always say; a wait is over then.
    [waiting({ state: 'stopping' }, {}), 'en', 'Stopping…'],
    [waiting({ state: 'canceled' }, {}), 'en', 'Stopped'],
  ];
  for (const [item, locale, expected] of cases) assert.equal(stateText(item, locale, now), expected, `${item.state} ${locale}`);
  for (const code of Object.keys(DOWNLOAD_LABELS)) {
    const shown = stateText(waiting({ state: 'downloading' }, {}), code, now);
    assert.match(shown, /8/, code);
    assert.match(shown, /2.*5/, code);
  }
});

test('the product page says the same wait and asks to be drawn again each second', () => {
  const download = waiting({ state: 'downloading', bytes: 400_000, totalBytes: 1_000_000 }, {});
  const view = progressView({ download, labels: DEFAULT_LABELS, now });
  assert.equal(view.label, 'Connection lost. Trying again in 8 s (2 of 5)');
  assert.equal(view.countdown, true);
  assert.equal(view.status, '400 KB of 1.0 MB');
  assert.deepEqual(view.meter, { value: 400_000, max: 1_000_000 });
  const later = progressView({ download, labels: DEFAULT_LABELS, now: now + 6000 });
  assert.equal(later.label, 'Connection lost. Trying again in 2 s (2 of 5)');
  // Receiving again ends the wait: the host drops the field.
  const { retry, ...receiving } = download;
  assert.equal(progressView({ download: receiving, labels: DEFAULT_LABELS, now }).countdown, undefined);
});

test('a machine without any network says so once, and its rows and pages only that they wait', () => {
  const away = waiting({ state: 'downloading', bytes: 10, totalBytes: 100 }, { reason: 'offline', attempt: 0 });
  assert.equal(stateText(away, 'en', now), 'Waiting for the network');
  assert.equal(stateText(away, 'fr', now), 'En attente du réseau');
  assert.equal(progressView({ download: away, labels: DEFAULT_LABELS, now }).label, 'Waiting for the network');
  assert.equal(isWaitingForNetwork(away), true);
  assert.equal(isWaitingForNetwork(waiting({ state: 'queued' }, {})), false);
  assert.equal(isWaitingForNetwork({ ...away, state: 'canceled' }), false);
});
