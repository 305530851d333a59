import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, mkdtempSync, rmSync } from 'node:fs';
import { execFileSync, spawnSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { validateCatalog, assertValidCatalog } from '../../frontend/site/lib/catalog-schema.js';
import { publicationProblems, publicationBlock } from '../../frontend/site/lib/publication-rules.js';

const here = path.dirname(fileURLToPath(import.meta.url));
const fixture = JSON.parse(readFileSync(path.join(here, 'fixtures/catalog.json'), 'utf8'));
const CHECK = path.join(here, '../../tools/catalog-check');

// A deep copy of one fixture entry, changed by `edit`.
function entry(id, edit = () => {}) {
  const copy = structuredClone(fixture.find((e) => e.id === id));
  edit(copy);
  return copy;
}
const github = (edit) => entry('github-sheet-runner', edit);
const publisherSite = (edit) => entry('ostrel-sketch-board', edit);
const problemAt = (doc) => validateCatalog(doc).map((p) => `${p.path}: ${p.message}`);

test('the fixture catalog is valid and publishable', () => {
  assert.deepEqual(validateCatalog(fixture), []);
  assert.equal(publicationBlock(fixture), null);
});

test('the schema check reports each problem at its path', () => {
  const cases = [
    [github((e) => { e.platforms = ['windows', 'windows']; }), '/0/platforms: platforms contains duplicates'],
    [entry('github-inkwell', (e) => { e.platformDetails.windows.architectures = ['x64', 'x64']; }), '/0/platformDetails/windows/architectures: platform architectures contains duplicates'],
    [github((e) => { e.release.packageVariants = { windows: [] }; }), '/0/release/packageVariants/windows: must hold at least 1 item'],
    [github((e) => { e.nickname = 'x'; }), '/0/nickname: is not an allowed field'],
    [github((e) => { e.release.packages.windows.sha265 = null; }), '/0/release/packages/windows/sha265: is not an allowed field'],
    [github((e) => { e.id = 'Sheet_Runner'; }), '/0/id: must be 1–80 characters from a–z, 0–9 and -'],
    [github((e) => { e.category = 'Games'; }), '/0/category: must be one of "Design", "Productivity", "Utilities", "Notes", "Media"'],
    [github((e) => { e.mark = 'ABCDE'; }), '/0/mark: must be 1–4 characters'],
    [github((e) => { e.name = '   '; }), '/0/name: must not be blank'],
    [github((e) => { e.installedDisplayName = ' '; }), '/0/installedDisplayName: must not be blank'],
    [github((e) => { delete e.release.packages.windows.sizeBytes; }), '/0/release/packages/windows/sizeBytes: is required'],
    [github((e) => { e.release.packages.windows.sizeBytes = 0; }), '/0/release/packages/windows/sizeBytes: must be at least 1'],
    [github((e) => { e.release.packages.windows.sha256 = 'abc'; }), '/0/release/packages/windows/sha256: must be 64 hexadecimal digits or null'],
    [github((e) => { e.release.releaseDate = '2026-02-30'; }), '/0/release/releaseDate: must be a calendar date such as 2026-11-29'],
    [github((e) => { e.source.licenseCollectedAt = '2026-11-29T01:16:01+01:00'; }), '/0/source/licenseCollectedAt: must be a UTC date-time such as 2026-11-29T01:16:01Z'],
    [github((e) => { e.source.kind = 'gitlab'; }), '/0/source/kind: kind must be one of "github", "ostrel", "quillmere"'],
    [github((e) => { e.publisherUrl = 'javascript:alert(1)'; }), '/0/publisherUrl: must be an absolute https or http URL'],
    [github((e) => { e.logo.src = '/assets/../x.svg'; }), '/0/logo/src: must be a site-absolute image path (.png, .jpg, .jpeg, .webp or .svg)'],
    [publisherSite((e) => { e.screenshots[0].src = '/assets/a.svg'; }), '/0/screenshots/0/src: must be a site-absolute image path (.png, .jpg, .jpeg or .webp)'],
    [publisherSite((e) => { delete e.translations.zh; }), '/0/translations/zh: is required'],
    [github((e) => { e.membership = 'member'; }), '/0/membership: must be one of "included", "excluded"'],
  ];
  for (const [broken, expected] of cases) assert.deepEqual(problemAt([broken]), [expected]);
  assert.deepEqual(problemAt({}), ['/: the catalog must be an array, not an object']);
});

test('the schema accepts what the format allows', () => {
  const fine = [
    github((e) => { e.release.packages.windows.sha256 = 'ABCDEF'.padEnd(64, 'F'); }),
    github((e) => { e.release.packages.windows.sizeBytes = null; e.release.packages.windows.sha256 = null; }),
    github((e) => { e.release.version = '3.5.2'; }),
    github((e) => { e.supportUrl = 'mailto:help@fixture-packages.org'; e.membership = 'included'; }),
    github((e) => { e.translations = { en: { name: 'A', readme: 'B' }, zh: { name: '甲', readme: '乙' }, de: 'ignored' }; }),
    github((e) => { e.installedDisplayName = 'Sheet Runner (*)'; }),
  ];
  for (const e of fine) assert.deepEqual(validateCatalog([e]), [], JSON.stringify(e.release));
  assert.throws(() => assertValidCatalog([github((e) => { e.extra = 1; })]), { message: 'Catalog schema validation failed:\n/0/extra: is not an allowed field' });
});

test('each publication rule blocks with its exact line, in rule order', () => {
  const pkgOf = (e) => e.release.packages.windows;
  const cases = [
    [[github(), github()], ['github-sheet-runner: duplicate id', 'github-sheet-runner: duplicate slug']],
    [[github((e) => { e.listingReview.status = 'demo'; e.platforms = ['windows', 'macos']; })], ['github-sheet-runner: no recorded human eligibility approval']],
    [[github((e) => { e.release.version = ' '; })], ['catalog schema validation failed:\n/0/release/version: must not be blank', 'github-sheet-runner: invalid version']],
    [[github((e) => { e.platforms = ['windows', 'macos']; })], ['github-sheet-runner: missing macos package']],
    [[publisherSite((e) => { e.platforms = ['windows', 'android']; })], []],
    [[github((e) => { pkgOf(e).sizeBytes = 2.5; })], ['catalog schema validation failed:\n/0/release/packages/windows/sizeBytes: must be an integer', 'github-sheet-runner: invalid package size for windows']],
    [[github((e) => { pkgOf(e).url = 'http://downloads.fixture-packages.org/a.exe'; })], ['github-sheet-runner: invalid approved package source for windows']],
    [[github((e) => { pkgOf(e).allowedHosts = ['other.fixture-packages.org']; })], ['github-sheet-runner: invalid approved package source for windows']],
    [[github((e) => { pkgOf(e).url = 'https://DOWNLOADS.Fixture-Packages.org/a.exe'; pkgOf(e).allowedHosts = ['Downloads.FIXTURE-packages.org']; })], []],
    [[github((e) => { pkgOf(e).sha256 = null; })], []],
  ];
  for (const host of ['localhost', 'dl.localhost', 'files.test', 'a.example', 'x.invalid', 'example.com', 'example.net', 'example.org', 'cdn.example.com']) {
    cases.push([[github((e) => { pkgOf(e).url = `https://${host}/a.exe`; pkgOf(e).allowedHosts = [host]; })], [`github-sheet-runner: placeholder package host for windows`]]);
  }
  for (const [doc, expected] of cases) assert.deepEqual(publicationProblems(doc), expected, JSON.stringify(doc.map((e) => e.release)));
});

test('publication rules for entries without a source and with a broken schema', () => {
  const sourceless = github((e) => {
    delete e.source;
    e.screenshots = [{ src: '/assets/a.png', alt: 'A', sourceUrl: 'https://fixture-packages.org/a' }];
  });
  assert.deepEqual(publicationProblems([sourceless]), []);
  const zeros = structuredClone(sourceless);
  zeros.release.packages.windows.sha256 = '0'.repeat(64);
  assert.deepEqual(publicationProblems([zeros]), ['github-sheet-runner: invalid or placeholder SHA-256 for windows']);
  const missingDigest = structuredClone(sourceless);
  missingDigest.release.packages.windows.sha256 = null;
  assert.deepEqual(publicationProblems([missingDigest]), ['github-sheet-runner: invalid or placeholder SHA-256 for windows']);

  const broken = github((e) => {
    e.source.license = '';
    e.mark = ' ';
    e.name = ' ';
    e.description = ' ';
    delete e.source.repositoryUrl;
  });
  assert.deepEqual(publicationProblems([broken]), [
    'catalog schema validation failed:\n/0/name: must not be blank\n/0/mark: must not be blank\n/0/description: must not be blank\n/0/source/repositoryUrl: is required\n/0/source/license: must be 1–80 characters',
    'github-sheet-runner: missing app name',
    'github-sheet-runner: missing description',
    'github-sheet-runner: missing app icon mark',
    'github-sheet-runner: incomplete GitHub source metadata',
  ]);
  const noScreens = publisherSite((e) => { delete e.screenshots; });
  assert.deepEqual(publicationProblems([noScreens]), ['ostrel-sketch-board: missing app screenshots']);
  assert.deepEqual(publicationProblems([null, 'x']).slice(1), ['#0: no recorded human eligibility approval', '#1: no recorded human eligibility approval']);
});

test('tools/catalog-check is silent on a publishable catalog and lists the problems otherwise', (t) => {
  const dir = mkdtempSync(path.join(tmpdir(), 'catalog-check-'));
  t.after(() => rmSync(dir, { recursive: true, force: true }));
  const good = path.join(dir, 'good.json');
  writeFileSync(good, JSON.stringify(fixture));
  assert.equal(execFileSync(CHECK, [good], { cwd: tmpdir(), encoding: 'utf8', stdio: ['ignore', 'pipe', 'pipe'] }), '');

  const blocked = path.join(dir, 'blocked.json');
  writeFileSync(blocked, JSON.stringify([github((e) => { e.release.packages.windows.url = 'https://dl.example.com/a.exe'; })]));
  const run = spawnSync(CHECK, [blocked], { encoding: 'utf8' });
  assert.equal(run.status, 1);
  assert.equal(run.stdout, '');
  assert.equal(run.stderr, 'Production catalog blocked:\ngithub-sheet-runner: placeholder package host for windows\ngithub-sheet-runner: invalid approved package source for windows\n');

  const unreadable = path.join(dir, 'bad.json');
  writeFileSync(unreadable, '[{');
  const bad = spawnSync(CHECK, [unreadable], { encoding: 'utf8' });
  assert.equal(bad.status, 1);
  assert.match(bad.stderr, /^Production catalog blocked:\n.*bad\.json: not valid JSON/);
});
