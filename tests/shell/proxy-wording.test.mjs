// Settings' proxy row says where a request for the sample address goes now and what the system
// answered, in each of the six languages.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { PROXY_LABELS, proxyLabels, proxyLines } from '../../frontend/shell/proxy-wording.js';
import { DOWNLOAD_LABELS } from '../../frontend/shell/download-labels.js';

test('the proxy row reads the host’s answer in every language', () => {
  const answer = {
    proxy: { mode: 'none', address: null }, sampleUrl: 'https://github.com/', route: null, systemRoute: 'http://proxy.corp:8080'
  };
  assert.deepEqual(proxyLines(answer, proxyLabels('en')), {
    now: 'Requests for https://github.com/ go directly.',
    system: 'The system answers: through http://proxy.corp:8080.'
  });
  assert.deepEqual(proxyLines(null, proxyLabels('en')), { now: '', system: '' });
  assert.deepEqual(Object.keys(PROXY_LABELS), Object.keys(DOWNLOAD_LABELS));
  for (const [code, labels] of Object.entries(PROXY_LABELS)) {
    assert.deepEqual(Object.keys(labels), Object.keys(PROXY_LABELS.en), code);
    const lines = proxyLines({ ...answer, route: 'http://a:1' }, labels);
    assert.ok(lines.now.includes('https://github.com/') && lines.now.includes('http://a:1'), code);
    assert.ok(lines.system.includes('http://proxy.corp:8080'), code);
  }
  assert.equal(proxyLabels('pt'), PROXY_LABELS.en);
});
