// Searches people type, over the shipped catalog, with the grid's own index.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, writeFileSync, mkdtempSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { searchEngineModule } from '../../frontend/site/generator/generate-site.mjs';
import { createCatalogSearch, suggestListings, tokenize } from '../../frontend/site/lib/search.js';
import { SEARCH_SYNONYMS } from '../../frontend/site/lib/search-synonyms.mjs';
import { searchListing, sortListings } from '../../frontend/site/lib/catalog-filters.js';
import { STRINGS } from '../../frontend/site/generator/strings.mjs';

// The engine exactly as the generated site ships it.
const enginePath = path.join(mkdtempSync(path.join(tmpdir(), 'quillmere-search-')), 'minisearch.mjs');
writeFileSync(enginePath, await searchEngineModule());
const { default: MiniSearch } = await import(pathToFileURL(enginePath).href);

const catalog = JSON.parse(readFileSync(new URL('../../resources/catalog.json', import.meta.url), 'utf8'));
const synonyms = SEARCH_SYNONYMS.groups;
const searchFor = (locale) => createCatalogSearch(MiniSearch, catalog.map((p) => searchListing(p, locale, (c) => STRINGS[locale].categories[c] ?? c)), synonyms);
const searches = { en: searchFor('en'), zh: searchFor('zh') };

test('searches rank names first, forgive typos and take words in any order', () => {
  // [locale, query, listings that must come first in this order, further listings that must be among the results]
  const cases = [
    ['en', 'text editor', ['github-notepad-plus-plus'], []],
    ['en', 'editor text', ['github-notepad-plus-plus'], []],
    ['en', 'notepad plus', ['github-notepad-plus-plus'], []],
    ['en', 'Notepad++', ['github-notepad-plus-plus'], []],
    ['en', 'pasword', ['github-keepassxc'], []],
    ['en', 'pasword manger', ['github-keepassxc'], []],
    ['en', 'keepas', ['github-keepassxc'], []],
    ['en', 'screenshot', [], ['github-sharex', 'github-flameshot']],
    ['en', 'handbrak', ['github-handbrake'], []],
    ['zh', '视频', [], ['github-handbrake', 'github-shotcut', 'github-screentogif', 'github-sharex']],
    ['zh', '转换', ['github-handbrake'], []],
    ['zh', '笔记', [], ['github-joplin', 'github-logseq', 'quillmere-notes']],
    ['zh', 'pasword', ['github-keepassxc'], []],
  ];
  for (const [locale, query, first, among] of cases) {
    const ids = searches[locale](query);
    assert.deepEqual(ids.slice(0, first.length), first, `${locale} "${query}" ranks ${ids.join(', ')}`);
    for (const id of among) assert.ok(ids.includes(id), `${locale} "${query}" misses ${id}: ${ids.join(', ')}`);
  }
});

test('kinds of app count: a word in a listing’s line, category or features finds it beside the full matches', () => {
  // [locale, query, first result, listings that must be among the results]
  const cases = [
    ['en', 'text editor', 'github-notepad-plus-plus', ['github-vscodium', 'github-marktext']],
    ['en', 'editor', null, ['github-vscodium', 'github-marktext', 'github-notepad-plus-plus', 'github-shotcut', 'github-pinta']],
    ['en', 'utilities', null, catalog.filter((p) => p.category === 'Utilities').map((p) => p.id)],
    // Ideograph pairs rank without all being required: more than the one listing holding every pair.
    ['zh', '文本编辑器', null, ['github-notepad-plus-plus', 'github-marktext', 'github-vscodium', 'github-notesnook']],
    ['zh', '视频转换', 'github-handbrake', ['github-shotcut']],
  ];
  for (const [locale, query, first, among] of cases) {
    const ids = searches[locale](query);
    if (first) assert.equal(ids[0], first, `${locale} "${query}" ranks ${ids.join(', ')}`);
    for (const id of among) assert.ok(ids.includes(id), `${locale} "${query}" misses ${id}: ${ids.join(', ')}`);
  }
  // A listing holding more of the pairs comes before one holding fewer.
  const editors = searches.zh('文本编辑器');
  assert.ok(editors.indexOf('github-notesnook') < editors.indexOf('github-shotcut'), editors.join(', '));
});

test('the words people use find what they mean, in both languages, through the catalog’s synonyms', () => {
  // [locale, query, listings that must come first in this order, listings that must not be found]
  const cases = [
    ['zh', '记事本', ['github-notepad-plus-plus'], ['github-obs-studio']],
    ['zh', '文本编辑器', ['github-notepad-plus-plus'], []],
    ['en', 'text editor', ['github-notepad-plus-plus'], ['github-obs-studio', 'github-localsend', 'github-flameshot']],
    ['zh', '截图', [], ['github-handbrake']],
    ['zh', '录屏', ['github-obs-studio'], ['github-notepad-plus-plus']],
    ['en', 'screen recording', [], ['github-notepad-plus-plus']],
    ['en', 'screenshot', [], ['github-obs-studio']],
  ];
  for (const [locale, query, first, absent] of cases) {
    const ids = searches[locale](query);
    assert.deepEqual(ids.slice(0, first.length), first, `${locale} "${query}" ranks ${ids.join(', ')}`);
    for (const id of absent) assert.ok(!ids.includes(id), `${locale} "${query}" finds ${id}: ${ids.join(', ')}`);
  }
  for (const id of ['github-sharex', 'github-flameshot']) assert.ok(searches.zh('截图').includes(id), id);
  assert.ok(searches.zh('录屏').includes('github-screentogif'));
  for (const id of ['github-obs-studio', 'github-screentogif']) assert.ok(searches.en('screen recording').slice(0, 3).includes(id), id);
});

test('a search that finds nothing suggests the category its words mean, and only names close to what was typed', () => {
  const listings = catalog.map((p) => searchListing(p, 'en'));
  const zh = catalog.map((p) => searchListing(p, 'zh'));
  // An archiver or a picture viewer the catalog does not have: their kind of app, no random names.
  assert.deepEqual(searches.en('7zip'), []);
  assert.deepEqual(suggestListings('7zip', listings, 3, synonyms), { names: [], category: 'Utilities' });
  assert.deepEqual(searches.zh('看图'), []);
  assert.deepEqual(suggestListings('看图', zh, 3, synonyms), { names: [], category: 'Design' });
  assert.deepEqual(suggestListings('qqqzzzxxx', listings, 3, synonyms), { names: [], category: '' });
  // A misspelt name is still offered.
  assert.equal(suggestListings('notpad', listings, 3, synonyms).names[0].id, 'github-notepad-plus-plus');
  assert.equal(suggestListings('vscode', listings, 3, synonyms).names[0].id, 'github-vscodium');
  assert.equal(suggestListings('思源', zh, 3, synonyms).names[0].id, 'github-siyuan');
});

test('a search with no listing holding every word falls back to the best partial matches; nonsense finds nothing', () => {
  assert.equal(searches.en('keepassxc zzzqqq')[0], 'github-keepassxc');
  assert.deepEqual(searches.en('qqqzzzxxx'), []);
  assert.equal(searches.en('   '), null);
});

test('ideographs are indexed as overlapping pairs beside the Latin words around them', () => {
  assert.deepEqual(tokenize('HandBrake 视频转换器'), ['HandBrake', '视频', '频转', '转换', '换器']);
  assert.deepEqual(tokenize('Ostrel 速写本, v2'), ['Ostrel', '速写', '写本', 'v2']);
  assert.deepEqual(tokenize('笔'), ['笔']);
});

test('the sort control orders by name in the page language, by newest release or by the search ranking', () => {
  const listings = [
    { id: 'b', name: 'beta', released: '2024-01-02' },
    { id: 'a', name: 'Alpha', released: '' },
    { id: 'c', name: 'Émile', released: '2026-05-01' },
  ];
  assert.deepEqual(sortListings(listings, 'name', 'en').map((l) => l.id), ['a', 'b', 'c']);
  assert.deepEqual(sortListings(listings, 'newest', 'en').map((l) => l.id), ['c', 'b', 'a']);
  assert.deepEqual(sortListings(listings, 'relevance', 'en', ['c', 'a']).map((l) => l.id), ['c', 'a', 'b']);
  assert.deepEqual(sortListings(listings, 'relevance', 'en', null).map((l) => l.id), ['b', 'a', 'c']);
});
