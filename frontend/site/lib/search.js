// Ranked, typo-tolerant search over the grid's listings. The full-text engine (MiniSearch)
// is handed in, so the generator, the page and the tests share one set of rules.

// A name match outranks everything else; the description only breaks ties among weak hits.
const FIELD_BOOSTS = { name: 8, otherName: 6, publisher: 3, line: 2.5, category: 2, categoryLabel: 2, features: 1.5, otherLine: 1, description: 1 };
export const SEARCH_FIELDS = Object.keys(FIELD_BOOSTS);
// What a listing is, in its own short words: a query word found here says what kind of app it is
// ("editor"), so a listing that has it is worth showing even without the query's other words.
const KIND_FIELDS = ['name', 'otherName', 'line', 'category', 'categoryLabel'];

const CJK = /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}\p{Script=Hangul}]/u;
const CJK_RUN = /[\p{Script=Han}\p{Script=Hiragana}\p{Script=Katakana}\p{Script=Hangul}ー]+/gu;

// Chinese and Japanese write without spaces: a run of ideographs is indexed as overlapping
// pairs, so "视频" finds "视频转换器" and "转换" finds it too.
function cjkTerms(run) {
  const chars = [...run];
  if (chars.length < 2) return chars;
  return chars.slice(0, -1).map((c, i) => c + chars[i + 1]);
}

export function tokenize(text) {
  const terms = [];
  for (const word of String(text ?? '').split(/[\s\p{P}]+/u)) {
    if (!word) continue;
    if (!CJK.test(word)) {
      terms.push(word);
      continue;
    }
    const latin = word.replace(CJK_RUN, ' ').split(/\s+/).filter(Boolean);
    terms.push(...latin, ...(word.match(CJK_RUN) ?? []).flatMap(cjkTerms));
  }
  return terms;
}

// "Notepad++" is also found as "notepad plus".
export function processTerm(term) {
  const lower = term.toLowerCase();
  const bare = lower.replace(/\++$/, '');
  if (bare === lower) return lower;
  return bare ? [lower, bare, 'plus'] : 'plus';
}

const searchOptions = {
  boost: FIELD_BOOSTS,
  // Short words must be typed exactly; one typo from five letters on, two from nine on.
  fuzzy: (term) => (CJK.test(term) || term.length < 5 ? false : term.length < 9 ? 1 : 2),
  prefix: (term) => !CJK.test(term) && term.length >= 2,
  combineWith: 'AND',
};

// A word or phrase as the synonym groups hold it: lower case, one space between words.
const normal = (text) => String(text ?? '').normalize('NFKC').toLowerCase().trim().replace(/[\s\p{P}]+/gu, ' ');

// The query's words, each with the engine's query for it; a run of ideographs is one word made of
// its pairs, which count towards the ranking one by one without all being required ("文本编辑器"
// finds the editors).
function queryWords(query, strict = false) {
  const words = [];
  for (const word of String(query).split(/[\s\p{P}]+/u)) {
    if (!word) continue;
    if (!CJK.test(word)) {
      words.push({ text: word, query: word });
      continue;
    }
    for (const latin of word.replace(CJK_RUN, ' ').split(/\s+/).filter(Boolean)) words.push({ text: latin, query: latin });
    for (const run of word.match(CJK_RUN) ?? []) {
      const pairs = cjkTerms(run);
      words.push({ text: run, query: pairs.length > 1 ? { combineWith: strict ? 'AND' : 'OR', queries: pairs } : pairs[0] });
    }
  }
  return words;
}

// A phrase of a synonym group as one query: all of its words, and all pairs of its ideographs.
function phraseQuery(phrase) {
  const words = queryWords(phrase, true).map((word) => word.query);
  return words.length === 1 ? words[0] : { combineWith: 'AND', queries: words };
}

// Synonym groups by each of their words and phrases: [{ category, words }].
function synonymLookup(groups) {
  const lookup = new Map();
  for (const group of Array.isArray(groups) ? groups : []) {
    for (const word of group.words ?? []) if (!lookup.has(normal(word))) lookup.set(normal(word), group);
  }
  return lookup;
}

function withSynonyms(text, query, lookup) {
  const group = lookup.get(normal(text));
  if (!group) return query;
  // Synonyms are taken as written: no prefixes or typos, which would make a short word ("rar")
  // find half the catalog.
  const others = group.words.filter((word) => normal(word) !== normal(text)).map(phraseQuery);
  return { combineWith: 'OR', queries: [query, { combineWith: 'OR', queries: others, prefix: false, fuzzy: false }] };
}

// The query for the engine: every word (or some, with OR) or one of its synonyms; a query that is
// itself a phrase of a group ("text editor", "屏幕录制") also finds what the group's others find.
function expandedQuery(query, combineWith, lookup, strict = false) {
  const words = queryWords(query, strict);
  const expanded = { combineWith, queries: words.map((word) => withSynonyms(word.text, word.query, lookup)) };
  return words.length > 1 ? withSynonyms(query, expanded, lookup) : expanded;
}

// Hits holding every word, all of an ideograph run's pairs included, in what the listing is
// (`strong`, by id) go first; then those holding more of the query's distinct terms; the engine's
// score orders the rest.
function byCoverage(hits, strong = new Set()) {
  const covered = (hit) => new Set(hit.queryTerms ?? hit.terms ?? []).size;
  return hits.map((hit, order) => ({ hit, order, covered: covered(hit), strong: strong.has(hit.id) ? 1 : 0 }))
    .sort((a, b) => b.strong - a.strong || b.covered - a.covered || a.order - b.order)
    .map(({ hit }) => hit);
}

// `synonyms` are the catalog's synonym groups (tools/catalog-data/search-synonyms.json).
export function createCatalogSearch(MiniSearch, documents, synonyms = []) {
  const index = new MiniSearch({ fields: SEARCH_FIELDS, storeFields: [], tokenize, processTerm, searchOptions });
  index.addAll(documents);
  const lookup = synonymLookup(synonyms);
  // Listings with every word come first: those holding them in what the listing is (its name,
  // line or category) before those that only mention them. After them come those whose name, line
  // or category hold one of the words: "text editor" also finds the code and Markdown editors.
  // When no listing has them all, the best partial matches are shown.
  return (text) => {
    const query = String(text ?? '').trim();
    if (!query) return null;
    const every = expandedQuery(query, 'AND', lookup);
    const strong = new Set(index.search(expandedQuery(query, 'AND', lookup, true), { fields: KIND_FIELDS }).map((hit) => hit.id));
    const all = byCoverage(index.search(every), strong);
    const some = index.search(expandedQuery(query, 'OR', lookup), all.length ? { fields: KIND_FIELDS } : {});
    const ids = [];
    const seen = new Set();
    for (const hit of [...all, ...some]) {
      if (seen.has(hit.id)) continue;
      seen.add(hit.id);
      ids.push(hit.id);
    }
    return ids;
  };
}

// The category a search's words point to through the synonym groups ("压缩" → Utilities), or ''.
export function synonymCategory(text, synonyms) {
  const lookup = synonymLookup(synonyms);
  const whole = lookup.get(normal(text));
  if (whole) return whole.category ?? '';
  for (const word of queryWords(text)) {
    const group = lookup.get(normal(word.text));
    if (group) return group.category ?? '';
  }
  return '';
}

// For a search that found nothing: the listings whose names come closest to what was typed,
// by shared letter pairs and then by edit distance, so "7zip" still offers something to try.
const plain = (text) => String(text ?? '').normalize('NFKC').toLowerCase().replace(/[^\p{L}\p{N}]+/gu, '');

function letterPairs(text) {
  const chars = [...text];
  const pairs = new Set();
  for (let i = 0; i < chars.length - 1; i += 1) pairs.add(chars[i] + chars[i + 1]);
  return pairs;
}

function editDistance(a, b) {
  const left = [...a];
  const right = [...b];
  let row = Array.from({ length: right.length + 1 }, (_, i) => i);
  for (let i = 1; i <= left.length; i += 1) {
    const next = [i];
    for (let j = 1; j <= right.length; j += 1) {
      next[j] = Math.min(row[j] + 1, next[j - 1] + 1, row[j - 1] + (left[i - 1] === right[j - 1] ? 0 : 1));
    }
    row = next;
  }
  return row[right.length];
}

function nameCloseness(query, name) {
  const target = plain(name);
  if (!query || !target) return 0;
  const ours = letterPairs(query);
  const theirs = letterPairs(target);
  let shared = 0;
  for (const pair of ours) if (theirs.has(pair)) shared += 1;
  const pairs = ours.size + theirs.size ? (2 * shared) / (ours.size + theirs.size) : 0;
  const contained = target.includes(query) || query.includes(target) ? 1 : 0;
  const distance = 1 - editDistance(query, target) / Math.max([...query].length, [...target].length);
  return 2 * pairs + contained + distance;
}

// What a search that found nothing suggests: the category its words point to through the synonym
// groups (else the closest name's), and up to `count` listings whose names come close to what was
// typed, closest first; letters alone never suggest a name that shares little with the query.
// { names: [{ id, name }], category }
const CLOSE_ENOUGH = 1;

export function suggestListings(text, listings, count = 3, synonyms = []) {
  const query = plain(text);
  const ranked = listings
    .map((listing, order) => ({ listing, order, closeness: Math.max(nameCloseness(query, listing.name), nameCloseness(query, listing.otherName)) }))
    .filter(({ closeness }) => closeness >= CLOSE_ENOUGH)
    .sort((a, b) => b.closeness - a.closeness || a.order - b.order)
    .slice(0, count)
    .map(({ listing }) => listing);
  const category = synonymCategory(text, synonyms) || (ranked[0]?.category ?? '');
  return { names: ranked.map(({ id, name }) => ({ id, name })), category };
}
