import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  installedApps, offeredUpdate, availableUpdateCount, readUpdateChoices, writeUpdateChoices, withChoice, UPDATE_CHOICES_KEY
} from '../../frontend/shell/installed-apps.js';

const recorded = [{ productId: 'npp', name: 'Notepad++', version: '8.6', platform: 'windows', installLocation: 'C:\\N', uninstallerPath: 'C:\\N\\u.exe', installedAt: '1' }];
const detected = [
  { productId: 'npp', name: 'Notepad++ (64-bit x64)', version: '8.5', publisher: null, installLocation: null, scope: 'machine' },
  { productId: 'obs', name: 'OBS Studio', version: '30.0.2', publisher: 'OBS Project', installLocation: null, scope: 'machine' },
  { productId: 'hb', name: 'HandBrake', version: null, publisher: null, installLocation: 'C:\\H', scope: 'user' },
];
const versions = new Map([['npp', '8.8'], ['obs', '30.0.2.0'], ['hb', '1.9']]);

function memoryStorage(initial = {}) {
  const items = new Map(Object.entries(initial));
  return { getItem: (k) => (items.has(k) ? items.get(k) : null), setItem: (k, v) => items.set(k, String(v)), items };
}

test('recorded installs come first and win over a detected one of the same product', () => {
  const rows = installedApps(recorded, detected);
  assert.deepEqual(rows.map((r) => [r.productId, r.version, r.detected]), [['npp', '8.6', false], ['obs', '30.0.2', true], ['hb', '', true]]);
  assert.equal(rows[2].installLocation, 'C:\\H');
  assert.deepEqual(installedApps(undefined, null), []);
});

test('an update is offered only when the catalog is newer and the user has not skipped it', () => {
  const rows = installedApps(recorded, detected);
  const cases = [
    [{}, ['8.8', '', '']],  // 30.0.2 equals 30.0.2.0; an unknown version is never offered
    [{ npp: { skip: '8.8' } }, ['', '', '']],
    [{ npp: { skip: '8.7' } }, ['8.8', '', '']],  // a newer release than the skipped one is offered again
    [{ npp: { never: true } }, ['', '', '']],
  ];
  for (const [choices, expected] of cases) {
    assert.deepEqual(rows.map((row) => offeredUpdate(row, versions, choices)), expected, JSON.stringify(choices));
  }
  assert.equal(availableUpdateCount(rows, new Map([['npp', '9.0'], ['obs', '31.0']]), {}), 2);
});

test('choices survive in storage under one quillmere key and are undone by clearing them', () => {
  const storage = memoryStorage();
  let choices = withChoice(readUpdateChoices(storage), 'npp', { skip: '8.8' });
  choices = withChoice(choices, 'obs', { never: true });
  writeUpdateChoices(storage, choices);
  assert.deepEqual(JSON.parse(storage.items.get(UPDATE_CHOICES_KEY)), { npp: { skip: '8.8' }, obs: { never: true } });
  assert.ok(UPDATE_CHOICES_KEY.startsWith('quillmere.'));
  writeUpdateChoices(storage, withChoice(readUpdateChoices(storage), 'npp', null));
  assert.deepEqual(readUpdateChoices(storage), { obs: { never: true } });
  assert.deepEqual(readUpdateChoices(memoryStorage({ [UPDATE_CHOICES_KEY]: '[1]' })), {});
  assert.deepEqual(readUpdateChoices(memoryStorage({ [UPDATE_CHOICES_KEY]: '{' })), {});
});
