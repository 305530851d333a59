import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, existsSync, mkdtempSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { inflateSync } from 'node:zlib';
import { renderReadme } from '../../frontend/site/generator/readme.mjs';
import { bundleModules } from '../../frontend/site/generator/bundle.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const GENERATE = path.join(here, '../../frontend/site/generate.mjs');
const fixturePath = path.join(here, 'fixtures/catalog.json');
const fixture = JSON.parse(readFileSync(fixturePath, 'utf8'));
const hostileReadme = readFileSync(path.join(here, 'fixtures/hostile-readme.md'), 'utf8');

let work;
function generate(args) {
  return spawnSync(process.execPath, [GENERATE, ...args], { cwd: tmpdir(), encoding: 'utf8' });
}
const read = (dir, file) => readFileSync(path.join(dir, file), 'utf8');

before(() => {
  work = mkdtempSync(path.join(tmpdir(), 'site-generator-'));
});
after(() => rmSync(work, { recursive: true, force: true }));

test('every route is generated in English and Chinese, with the path prefix on every link', () => {
  const out = path.join(work, 'all');
  const run = generate(['--catalog', fixturePath, '--out', out, '--prefix', '/site']);
  assert.equal(run.status, 0, run.stderr);
  const english = [
    'index.html', 'software/index.html', 'software/github/index.html', 'software/ostrel/index.html', 'software/quillmere/index.html',
    'software/publishers/index.html', 'software/publishers/inkwell-studio-inc/index.html', 'software/publishers/fixture-works/index.html',
    'membership/index.html', 'desktop-app/index.html', 'legal/privacy/index.html', 'legal/terms/index.html', 'legal/publishers/index.html',
    ...fixture.map((e) => `apps/${e.slug}/index.html`),
  ];
  const chinese = english.filter((p) => p !== 'software/github/index.html').map((p) => `zh/${p}`);
  const others = ['404/index.html', '404.html', 'open-source-notices.html', 'sitemap.xml', 'robots.txt', 'hero-carousel.js', 'icon.svg', 'icon-32.png', 'icon-180.png',
    'assets/site.css', 'data/catalog.json', 'js/site.js', 'assets/apps/github-inkwell/wordmark.svg', 'assets/apps/github-inkwell/cover.svg'];
  for (const file of [...english, ...chinese, ...others]) assert.ok(existsSync(path.join(out, file)), file);
  assert.ok(!existsSync(path.join(out, 'zh/software/github/index.html')));

  const desktop = read(out, 'desktop-app/index.html');
  assert.match(desktop, /id="windows"/);
  assert.match(desktop, /id="macos"/);
  for (const file of ['index.html', 'zh/apps/ostrel-sketch-board/index.html', 'software/publishers/index.html']) {
    const markup = read(out, file);
    const links = [...markup.matchAll(/(?:href|src)="([^"]+)"/g)].map((m) => m[1]).filter((u) => !/^(https?:|mailto:|#)/.test(u));
    assert.ok(links.length > 5, file);
    for (const link of links) assert.ok(link.startsWith('/site/'), `${file}: ${link}`);
  }
  const zhProduct = read(out, 'zh/apps/ostrel-sketch-board/index.html');
  assert.match(zhProduct, /<h1>速写板<\/h1>/);
  assert.match(zhProduct, /<li>图层<\/li>/, 'the translated README is rendered');
  assert.match(read(out, 'index.html'), /<a href="\/site\/membership\/"/);
});

test('the open-source edition with another prefix lists only repository listings and drops Membership', () => {
  const out = path.join(work, 'open');
  const run = generate(['--catalog', fixturePath, '--out', out, '--prefix', '/quillmere/', '--edition', 'open-source']);
  assert.equal(run.status, 0, run.stderr);
  const home = read(out, 'index.html');
  assert.doesNotMatch(home, /membership\//);
  assert.doesNotMatch(home, /ostrel-sketch-board/);
  assert.match(home, /href="\/quillmere\/apps\/github-inkwell\/"/);
  assert.match(home, /src="\/quillmere\/assets\/apps\/github-inkwell\/cover\.svg"/);
  const data = JSON.parse(read(out, 'data/catalog.json'));
  assert.deepEqual(data.map((e) => e.id), fixture.filter((e) => e.source.kind === 'github').map((e) => e.id));
});

test('notices, sitemap and robots describe the public deployment', () => {
  const out = path.join(work, 'all');
  const notices = read(out, 'open-source-notices.html');
  assert.match(notices, /<title>Open Source Notices<\/title>/);
  assert.match(notices, /License information for GitHub software included in this edition\. License details are attributed to each upstream repository\./);
  assert.match(notices, /5 software listings/);
  assert.match(notices, /<th scope="col">Software<\/th><th scope="col">License<\/th><th scope="col">Collected<\/th><th scope="col">License evidence<\/th>/);
  assert.match(notices, /<td>Sheet Runner — <a href="https:\/\/github\.com\/fixture\/sheet-runner"[^>]*>Repository<\/a><\/td><td>Apache License 2\.0 \(Apache-2\.0\)<\/td><td>2026-11-29<\/td>/);
  assert.doesNotMatch(notices.replace(/<link rel="icon" href="data:[^"]*"[^>]*>/, ''), /<link|<script/, 'self-contained, its icon inside it');
  assert.match(notices, /mailto:support@quillmere\.app/);

  const sitemap = read(out, 'sitemap.xml');
  const locs = [...sitemap.matchAll(/<loc>([^<]+)<\/loc><changefreq>weekly<\/changefreq>/g)].map((m) => m[1]);
  assert.deepEqual(locs.slice(0, 8), ['', 'software/', 'software/github/', 'desktop-app/', 'legal/privacy/', 'legal/terms/', 'legal/publishers/', 'membership/'].map((r) => `https://quillmere.app/${r}`));
  assert.equal(locs.length, 8 + fixture.length);
  assert.ok(locs.includes('https://quillmere.app/apps/quillmere-ledger/'));
  assert.equal(read(out, 'robots.txt'), 'User-agent: *\nAllow: /\n\nSitemap: https://quillmere.app/sitemap.xml\n');
});

test('wordmarks and covers are drawn from the listing', () => {
  const out = path.join(work, 'all');
  const svg = read(out, 'assets/apps/github-inkwell/wordmark.svg');
  assert.match(svg, /^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg"/);
  assert.match(svg, />In<\/text>/);
  assert.match(svg, /#e8604c/, 'the listing colour');
  const cover = read(out, 'assets/apps/github-inkwell/cover.svg');
  assert.match(cover, />In<\/text>/, 'the cover carries the mark');
  assert.match(cover, /#e8604c/, 'in the listing colour');
  assert.notEqual(cover.replace(/In|#e8604c|#a83a2a/g, ''), read(out, 'assets/apps/github-plain-tool/cover.svg').replace(/\w+<\/text>|#[0-9a-f]{6}/g, ''), 'two listings never share a picture');
  const png = readFileSync(path.join(out, 'icon-32.png'));
  assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  const width = png.readUInt32BE(16);
  const height = png.readUInt32BE(20);
  const idatLength = png.readUInt32BE(33);
  const rows = inflateSync(png.subarray(41, 41 + idatLength));
  assert.equal(rows.length, (width * 3 + 1) * height, 'one filter byte and RGB pixels per row');
});

test('a hostile README keeps its text and loses everything that could act', () => {
  const out = renderReadme(hostileReadme, { base: 'https://github.com/fixture/hostile/blob/main/README.md', prefix: '/site' });
  for (const forbidden of [/<script/i, /onerror/i, /onload/i, /onclick/i, /onmouseover/i, /javascript:/i, /data:/i, /<form/i, /<input/i, /<iframe/i,
    /<object/i, /<embed/i, /style=/i, /<style/i, /<svg/i, /<math/i, /<base/i, /<meta/i, /class=/i, /\bid=/i, /<template/i, /<noscript/i, /evil\.fixture/i]) {
    assert.doesNotMatch(out, forbidden);
  }
  assert.match(out, /<h2>Hostile README<\/h2>/);
  assert.match(out, /<strong>bold<\/strong>/);
  assert.match(out, /<a rel="noopener noreferrer nofollow" href="https:\/\/tool\.fixture-packages\.org\/docs">good link<\/a>/);
  assert.match(out, /href="https:\/\/github\.com\/fixture\/hostile\/blob\/main\/docs\/guide\.md"/, 'relative links resolve against the README');
  assert.match(out, /overlay text/);
  assert.match(out, /<img alt="Badge" loading="lazy" src="https:\/\/img\.fixture-packages\.org\/badge\.svg" \/>/);
  assert.match(out, /src="\/site\/assets\/apps\/github-hostile\/shot\.png"/);
  assert.match(out, /<details open><summary>More<\/summary>Hidden part<\/details>/);
  assert.match(out, /<td>b<\/td>/);
});

test('the joined page script keeps each module in its own scope and refuses syntax it cannot join', async () => {
  const dir = path.join(work, 'modules');
  mkdirSync(dir);
  writeFileSync(path.join(dir, 'a.js'), "const LIMIT = 1;\nexport const twice = (n) => n * 2 + LIMIT - 1;\nexport function label() { return 'a'; }\n");
  writeFileSync(path.join(dir, 'b.js'), "import { twice, label as name } from './a.js';\nconst LIMIT = 2;\nexport { twice };\nexport const value = twice(LIMIT) + name();\n");
  writeFileSync(path.join(dir, 'entry.js'), "import { value, twice } from './b.js';\nglobalThis.result = [value, twice(5)];\n");
  const bundle = await bundleModules(path.join(dir, 'entry.js'));
  assert.equal(bundle.match(/import|export/g), null);
  new Function(bundle)();
  assert.deepEqual(globalThis.result, ['4a', 10]);
  writeFileSync(path.join(dir, 'default.js'), "export default 1;\n");
  writeFileSync(path.join(dir, 'uses-default.js'), "import { x } from './default.js';\n");
  await assert.rejects(bundleModules(path.join(dir, 'uses-default.js')), /unsupported module syntax: export default 1;/);
});

test('the joined page script leaves out comment lines but keeps every line of a multi-line text', async () => {
  const dir = path.join(work, 'comments');
  mkdirSync(dir);
  writeFileSync(path.join(dir, 'entry.js'), [
    '// a comment line', '  // an indented one', '', "const tick = '\\`'; // one escaped mark",
    'globalThis.text = `first', '// kept: inside the text', '', 'last`;', '// dropped again', 'globalThis.after = tick;', '',
  ].join('\n'));
  const bundle = await bundleModules(path.join(dir, 'entry.js'));
  assert.doesNotMatch(bundle, /comment line|indented one|dropped again/);
  new Function(bundle)();
  assert.equal(globalThis.text, 'first\n// kept: inside the text\n\nlast');
  assert.equal(globalThis.after, '`');
});

test('the generator refuses to write into the repository or over a folder it did not make', () => {
  const repository = path.join(here, '../..');
  const intoRepo = generate(['--catalog', fixturePath, '--out', path.join(repository, 'frontend/site/out')]);
  assert.equal(intoRepo.status, 1);
  assert.match(intoRepo.stderr, /never written into the repository/);
  assert.ok(!existsSync(path.join(repository, 'frontend/site/out')));

  const foreign = path.join(work, 'foreign');
  mkdirSync(foreign);
  writeFileSync(path.join(foreign, 'keep.txt'), 'mine');
  const over = generate(['--catalog', fixturePath, '--out', foreign]);
  assert.equal(over.status, 1);
  assert.match(over.stderr, /is not empty and holds no generated site/);
  assert.equal(read(foreign, 'keep.txt'), 'mine');

  const badPrefix = generate(['--catalog', fixturePath, '--out', path.join(work, 'p'), '--prefix', 'site"><script>']);
  assert.equal(badPrefix.status, 1);
  assert.match(badPrefix.stderr, /path prefix/);
});

test('the shipped catalog passes the publication check and generates every page and image it names', { skip: !existsSync(path.join(here, '../../resources/catalog.json')) && 'no shipped catalog yet' }, () => {
  const shipped = path.join(here, '../../resources/catalog.json');
  const check = spawnSync(path.join(here, '../../tools/catalog-check'), [shipped], { encoding: 'utf8' });
  assert.equal(check.stderr, '');
  assert.equal(check.status, 0);
  const out = path.join(work, 'shipped');
  const run = generate(['--catalog', shipped, '--out', out]);
  assert.equal(run.status, 0, run.stderr);
  assert.equal(run.stderr, '', 'every image the catalog names is drawn by the generator');
  for (const entry of JSON.parse(readFileSync(shipped, 'utf8'))) {
    assert.ok(existsSync(path.join(out, `apps/${entry.slug}/index.html`)), entry.slug);
    assert.ok(existsSync(path.join(out, `zh/apps/${entry.slug}/index.html`)), entry.slug);
  }
});
