#!/usr/bin/env node
// The grid's search: what it adds to a page (engine and listings, gzip -9), the time to build
// the index and to answer one search over 1,000 generated listings (medians), and the same
// for the other engines it was chosen against, with the issue's search cases for each.
// Targets: at most 30 kB compressed added to the page, one search under 5 ms.
// node bench/site-search.mjs   (the comparison needs npm ci --prefix bench/deps)
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';
import { performance } from 'node:perf_hooks';
import { searchEngineModule } from '../frontend/site/generator/generate-site.mjs';
import { searchListing } from '../frontend/site/lib/catalog-filters.js';
import { createCatalogSearch, SEARCH_FIELDS } from '../frontend/site/lib/search.js';
import { STRINGS } from '../frontend/site/generator/strings.mjs';

const repository = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const catalog = JSON.parse(readFileSync(path.join(repository, 'resources/catalog.json'), 'utf8'));
const gz = (text) => gzipSync(text, { level: 9 }).length;
const kB = (n) => `${(n / 1024).toFixed(1)} kB`;
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const listingsFor = (locale) => catalog.map((p) => searchListing(p, locale, (c) => STRINGS[locale].categories[c] ?? c));

// 1,000 listings: the catalog's own, repeated with altered names so no two are equal.
function thousand() {
  const base = listingsFor('en');
  return Array.from({ length: 1000 }, (_, i) => ({ ...base[i % base.length], id: `l${i}`, name: `${base[i % base.length].name} ${i}` }));
}
const QUERIES = ['text editor', 'pasword', 'screenshot', 'notepad plus', 'video convert', 'keepas', 'vector drawing', 'markdown notes'];
const CASES = [['text editor', 'github-notepad-plus-plus'], ['notepad plus', 'github-notepad-plus-plus'], ['pasword', 'github-keepassxc'], ['screenshot', 'github-sharex']];

function timeSearches(search) {
  const times = [];
  for (let round = 0; round < 20; round++) {
    for (const q of QUERIES) {
      const start = performance.now();
      search(q);
      times.push(performance.now() - start);
    }
  }
  return median(times);
}

function report(name, engineBytes, build) {
  const ownListings = listingsFor('en');
  const cases = build(ownListings);
  const passed = CASES.filter(([q, first]) => (cases(q) ?? [])[0] === first || (q === 'screenshot' && (cases(q) ?? []).includes(first)));
  const buildTimes = [];
  let search;
  for (let i = 0; i < 5; i++) {
    const start = performance.now();
    search = build(thousand());
    buildTimes.push(performance.now() - start);
  }
  console.log(`${name.padEnd(12)} engine ${kB(engineBytes)} gz; 1,000 listings: index ${median(buildTimes).toFixed(1)} ms, one search ${timeSearches(search).toFixed(2)} ms (median); issue cases ${passed.length}/${CASES.length}${passed.length < CASES.length ? ` (fails ${CASES.filter((c) => !passed.includes(c)).map((c) => `"${c[0]}"`).join(', ')})` : ''}`);
}

console.log('command: node bench/site-search.mjs');
const engine = await searchEngineModule();
const { default: MiniSearch } = await import(`data:text/javascript;base64,${Buffer.from(engine).toString('base64')}`);
for (const locale of ['en', 'zh']) {
  const data = JSON.stringify(listingsFor(locale));
  console.log(`${locale} home and directory: listings ${kB(gz(data))} + engine ${kB(gz(engine))} = ${kB(gz(data) + gz(engine))} gz added to the page (target ≤ 30 kB)`);
}
report('MiniSearch', gz(engine), (listings) => createCatalogSearch(MiniSearch, listings));

const benchRequire = createRequire(path.join(repository, 'bench/deps/package.json'));
let Fuse;
let FlexSearch;
try {
  Fuse = (await import(pathToFileURL(benchRequire.resolve('fuse.js')))).default;
  FlexSearch = (await import(pathToFileURL(benchRequire.resolve('flexsearch')))).default;
} catch {
  console.log('(fuse.js and flexsearch are compared after npm ci --prefix bench/deps)');
  process.exit(0);
}
const fileSize = (module, file) => gz(readFileSync(path.join(repository, 'bench/deps/node_modules', module, file)));
report('fuse.js', fileSize('fuse.js', 'dist/fuse.basic.min.mjs'), (listings) => {
  const fuse = new Fuse(listings, { keys: SEARCH_FIELDS.map((name) => ({ name, weight: name === 'name' ? 8 : 1 })), ignoreLocation: true, threshold: 0.35 });
  return (q) => fuse.search(q).map((hit) => hit.item.id);
});
report('flexsearch', fileSize('flexsearch', 'dist/flexsearch.light.module.min.js'), (listings) => {
  const index = new FlexSearch.Document({ tokenize: 'forward', document: { id: 'id', index: SEARCH_FIELDS } });
  for (const listing of listings) index.add(listing);
  return (q) => [...new Set(index.search(q, { limit: 50 }).flatMap((field) => field.result))];
});
