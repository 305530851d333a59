// Run: node --test tools/catalog-data/
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { buildCatalog, buildSources, CATALOG_PATH, SOURCES_PATH } from './build-catalog.mjs';
import { caskPackages, recordedPackage } from './package-notes.mjs';
import { publicationProblems, shippingProblems } from './check-catalog.mjs';
import { appNotes } from './apps/index.mjs';

const manifest = { kind: 'homebrew-cask', repo: 'Homebrew/homebrew-cask', path: 'Casks/x/x.rb' };
const DIGEST_A = 'a'.repeat(64);
const DIGEST_B = 'b'.repeat(64);

const shipped = JSON.parse(readFileSync(CATALOG_PATH, 'utf8'));
const allPackages = (entry) => [...Object.values(entry.release.packages), ...Object.values(entry.release.packageVariants ?? {}).flat()];

// Same rule the site uses to read an architecture from a file name.
function inferArchitecture(filename) {
  const name = filename.toLowerCase();
  if (/arm64|aarch64|arm-v8|armv8/.test(name)) return 'arm64';
  if (/armeabi-v7a|armv7|arm32/.test(name)) return 'armeabi-v7a';
  if (/x64|x86_64|amd64|intel|win64|64-bit/.test(name)) return 'x64';
  return null;
}

test('the shipped catalog and its source list are exactly what the app notes build', () => {
  assert.deepEqual(shipped, buildCatalog(), 'resources/catalog.json is stale: run node tools/catalog-data/build-catalog.mjs');
  assert.equal(readFileSync(SOURCES_PATH, 'utf8'), buildSources(), 'sources.md is stale');
});

test('the shipped catalog passes the publication and shipping rules', () => {
  assert.deepEqual([...publicationProblems(shipped), ...shippingProblems(shipped)], []);
});

const CATALOG_CHECK = fileURLToPath(new URL('../catalog-check', import.meta.url));

test('the project catalog check lets the shipped catalog through', { skip: !existsSync(CATALOG_CHECK) && 'tools/catalog-check is not there' }, () => {
  const run = spawnSync(process.execPath, [CATALOG_CHECK, CATALOG_PATH], { encoding: 'utf8' });
  assert.equal(run.stderr + run.stdout, '');
  assert.equal(run.status, 0);
});

test('every README adds getting started, what is installed and where to get help, and repeats nothing from About', () => {
  const sections = { en: ['## Getting started', '## Where to get help'], zh: ['## 快速上手', '## 获取帮助'] };
  const notes = Object.fromEntries(appNotes.map((note) => [`${note.kind}-${note.slug}`, note]));
  for (const entry of shipped) {
    for (const locale of ['en', 'zh']) {
      const readme = entry.translations[locale].readme;
      for (const heading of sections[locale]) assert.ok(readme.includes(heading), `${entry.id} ${locale}: ${heading}`);
      const hasPackages = Object.keys(entry.release.packages).length > 0;
      assert.equal(readme.includes(locale === 'en' ? '## What the package installs' : '## 安装包会安装什么'), hasPackages, `${entry.id} ${locale}`);
      const about = locale === 'en' ? entry : notes[entry.id].zh;
      for (const paragraph of about.description.split('\n\n')) assert.ok(!readme.includes(paragraph), `${entry.id} ${locale} repeats its description`);
      for (const feature of about.features ?? []) assert.ok(!readme.includes(feature), `${entry.id} ${locale} repeats a feature`);
    }
  }
});

test('one digest never stands for two different files', () => {
  const urlByDigest = new Map();
  for (const entry of shipped) {
    for (const pkg of allPackages(entry)) {
      const digest = pkg.sha256.toLowerCase();
      const seen = urlByDigest.get(digest);
      assert.ok(!seen || seen === pkg.url, `${entry.id}: ${pkg.url} shares its digest with ${seen}`);
      urlByDigest.set(digest, pkg.url);
    }
  }
});

test('each package names the file its address ends in, with a matching format and architecture', () => {
  for (const entry of shipped) {
    for (const pkg of allPackages(entry)) {
      const tail = decodeURIComponent(new URL(pkg.url).pathname.split('/').pop());
      assert.equal(pkg.filename, tail, `${entry.id}: ${pkg.url}`);
      assert.equal(pkg.format, tail.slice(tail.lastIndexOf('.') + 1).toLowerCase(), `${entry.id}: ${pkg.url}`);
      const inferred = inferArchitecture(pkg.filename);
      if (inferred && pkg.architecture) assert.equal(pkg.architecture, inferred, `${entry.id}: ${pkg.filename}`);
    }
  }
});

test('cask address templates expand the way the cask writes them', () => {
  const cases = [
    {
      name: 'one universal image',
      cask: { version: '1.2', url: 'https://github.com/o/r/releases/download/v#{version}/App-#{version}.dmg', sha256: DIGEST_A },
      urls: ['https://github.com/o/r/releases/download/v1.2/App-1.2.dmg'],
      archs: [undefined],
    },
    {
      name: 'arch suffix empty for Intel',
      cask: { version: '3.0', url: 'https://github.com/o/r/releases/download/v#{version}/App-#{version}#{arch}.DMG', arch: { arm: '-arm64', intel: '' }, sha256: { arm: DIGEST_A, intel: DIGEST_B } },
      urls: ['https://github.com/o/r/releases/download/v3.0/App-3.0-arm64.DMG', 'https://github.com/o/r/releases/download/v3.0/App-3.0.DMG'],
      archs: ['arm64', 'x64'],
    },
    {
      name: 'csv version parts',
      cask: { version: '14.0.0,14.0', url: 'https://github.com/o/r/releases/download/v#{version.csv.first}/App-#{version.csv.second}-#{arch}.dmg', parts: { '#{version.csv.first}': '14.0.0', '#{version.csv.second}': '14.0' }, arch: { arm: 'arm64', intel: 'intel' }, sha256: { arm: DIGEST_A, intel: DIGEST_B } },
      urls: ['https://github.com/o/r/releases/download/v14.0.0/App-14.0-arm64.dmg', 'https://github.com/o/r/releases/download/v14.0.0/App-14.0-intel.dmg'],
      archs: ['arm64', 'x64'],
    },
  ];
  for (const { name, cask, urls, archs } of cases) {
    const packages = caskPackages({ manifest, ...cask }).map((recorded) => recorded.pkg);
    assert.deepEqual(packages.map((p) => p.url), urls, name);
    assert.deepEqual(packages.map((p) => p.architecture), archs, name);
    assert.ok(packages.every((p) => p.format === 'dmg' && p.sizeBytes === null), name);
  }
  assert.throws(() => caskPackages({ manifest, version: '1', url: 'https://h.org/#{version.major}/a.dmg', sha256: DIGEST_A }), /unexpanded/);
});

test('a recorded package keeps only what its manifest gives and refuses what cannot be real', () => {
  const fromRelease = recordedPackage({ manifest, url: 'https://github.com/o/r/releases/download/v1/a-x64.msi', sha256: DIGEST_A }).pkg;
  assert.deepEqual(fromRelease.allowedHosts, ['github.com', 'objects.githubusercontent.com', 'release-assets.githubusercontent.com']);
  assert.equal(fromRelease.sizeBytes, null);
  assert.equal(fromRelease.architecture, undefined, 'no architecture unless the manifest states one');
  const elsewhere = recordedPackage({ manifest, url: 'https://cdn.example-project.org/dl/a.dmg', sha256: null, sizeBytes: 10 }).pkg;
  assert.deepEqual(elsewhere.allowedHosts, ['cdn.example-project.org']);
  assert.equal(elsewhere.sha256, null);

  assert.throws(() => recordedPackage({ manifest, url: 'https://github.com/o/r/a.exe', sha256: 'abc' }), /64 hex/);
  assert.throws(() => recordedPackage({ manifest, url: 'https://github.com/o/r/a.tar.gz', sha256: DIGEST_A }), /format/);
  assert.throws(() => recordedPackage({ url: 'https://github.com/o/r/a.exe', sha256: DIGEST_A }), /manifest/);
});

test('the search synonyms name a catalog category and give each word to one group only', () => {
  const { groups } = JSON.parse(readFileSync(new URL('./search-synonyms.json', import.meta.url), 'utf8'));
  const categories = new Set(shipped.map((entry) => entry.category));
  const owner = new Map();
  for (const [index, group] of groups.entries()) {
    assert.ok(categories.has(group.category), `group ${index}: ${group.category} is no category of the catalog`);
    assert.ok(Array.isArray(group.words) && group.words.length >= 2, `group ${index} has fewer than two words`);
    for (const word of group.words) {
      const key = word.normalize('NFKC').toLowerCase().trim();
      assert.ok(key && key === word, `group ${index}: "${word}" is written as searched (lower case, trimmed)`);
      assert.ok(!owner.has(key), `"${word}" is in groups ${owner.get(key)} and ${index}`);
      owner.set(key, index);
    }
  }
  // Both languages are covered.
  assert.ok([...owner.keys()].some((word) => /\p{Script=Han}/u.test(word)) && [...owner.keys()].some((word) => /^[a-z]/.test(word)));
});
