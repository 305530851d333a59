import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, existsSync, mkdtempSync, rmSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const GENERATE = path.join(here, '../../frontend/site/generate.mjs');
const fixturePath = path.join(here, 'fixtures/catalog.json');

let work;
before(() => {
  work = mkdtempSync(path.join(tmpdir(), 'site-signing-'));
  const made = spawnSync('minisign', ['-G', '-W', '-p', path.join(work, 'a.pub'), '-s', path.join(work, 'a.key')]);
  assert.equal(made.status, 0, String(made.stderr));
});
after(() => rmSync(work, { recursive: true, force: true }));

function generate(out, extra) {
  return spawnSync(process.execPath, [GENERATE, '--catalog', fixturePath, '--out', out, '--prefix', '/quillmere', ...extra],
    { cwd: tmpdir(), encoding: 'utf8' });
}

test('the published catalog data is signed with its version and expiry, and the signature verifies', () => {
  const out = path.join(work, 'signed');
  const run = generate(out, ['--sign-key', path.join(work, 'a.key'), '--catalog-version', '42',
    '--expires', '2027-01-10T00:00:00Z', '--public-key', path.join(work, 'a.pub')]);
  assert.equal(run.status, 0, run.stderr);
  const signature = readFileSync(path.join(out, 'data/catalog.json.minisig'), 'utf8');
  assert.match(signature, /^trusted comment: version=42 expires=2027-01-10T00:00:00Z$/m);
  const verified = spawnSync('minisign', ['-V', '-H', '-p', path.join(work, 'a.pub'), '-m', path.join(out, 'data/catalog.json')],
    { encoding: 'utf8' });
  assert.equal(verified.status, 0, verified.stderr);
});

test('without a key nothing is signed; a bad version or expiry fails the run', () => {
  const plain = path.join(work, 'plain');
  assert.equal(generate(plain, []).status, 0);
  assert.ok(!existsSync(path.join(plain, 'data/catalog.json.minisig')));
  for (const extra of [['--catalog-version', 'v2', '--days', '30'], ['--catalog-version', '2', '--expires', 'next year'],
    ['--catalog-version', '2']]) {
    const run = generate(path.join(work, 'bad'), ['--sign-key', path.join(work, 'a.key'), ...extra]);
    assert.notEqual(run.status, 0, extra.join(' '));
  }
});
