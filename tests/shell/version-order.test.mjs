import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { compareVersions, isNewerVersion } from '../../frontend/shell/version-order.js';

const cases = JSON.parse(readFileSync(new URL('../catalog/version-order-cases.json', import.meta.url), 'utf8'));

test('versions compare as people mean them, in both directions', () => {
  for (const [a, b, expected, why] of cases) {
    assert.equal(compareVersions(a, b), expected, `${a} vs ${b}: ${why}`);
    assert.equal(compareVersions(b, a), expected === null ? null : expected === 0 ? 0 : -expected, `${b} vs ${a}: ${why}`);
  }
});

test('an update is offered only for a version certainly newer than the installed one', () => {
  assert.equal(isNewerVersion('8.8', '8.8.0.0'), false);
  assert.equal(isNewerVersion('1.10', '1.9'), true);
  assert.equal(isNewerVersion('1.0', 'unknown'), false);
});
