// Ranked, typo-tolerant search over the grid's listings. The full-text engine (MiniSearch)
// is handed in, so the generator, the page and the tests share one set of rules.

// A name match outranks everything else; the description only breaks ties among weak hits.
const FIELD_BOOSTS = { name: 8, otherName: 6, publisher: 3, line: 2.5, category: 2, categoryLabel: 2, features: 1.5, otherLine: 1, description: 1 };
export const SEARCH_FIELDS = Object.keys(FIELD_BOOSTS);
// What a listing is, in its own short words: a query word found here says what kind of app it is
// ("editor"), so a listing that has it is worth showing even without the query's other words.
const KIND_FIELDS = ['name', 'otherName', 'line', 'category', 'categoryLabel', 'features'];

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

// Words people search by that listings rarely use: each also finds its plainer partner.
const ALSO_MEANS = { screenshot: 'capture', screenshots: 'capture', photo: 'image', photos: 'image', picture: 'image', music: 'audio' };

// The query's words; a run of ideographs is one word made of its pairs, which count towards the
// ranking one by one without all being required ("文本编辑器" finds the editors).
function queryWords(query) {
  const words = [];
  for (const word of String(query).split(/[\s\p{P}]+/u)) {
    if (!word) continue;
    if (!CJK.test(word)) {
      words.push(word);
      continue;
    }
    words.push(...word.replace(CJK_RUN, ' ').split(/\s+/).filter(Boolean));
    for (const run of word.match(CJK_RUN) ?? []) {
      const pairs = cjkTerms(run);
      words.push(pairs.length > 1 ? { combineWith: 'OR', queries: pairs } : pairs[0]);
    }
  }
  return words;
}

function expandedQuery(query, combineWith) {
  const queries = queryWords(query).map((word) => {
    const partner = typeof word === 'string' ? ALSO_MEANS[word.toLowerCase()] : null;
    return partner ? { combineWith: 'OR', queries: [word, partner] } : word;
  });
  return { combineWith, queries };
}

// Hits holding more of the query's distinct terms (an ideograph run's pairs) go first; the
// engine's score orders the rest.
function byCoverage(hits) {
  const covered = (hit) => new Set(hit.queryTerms ?? hit.terms ?? []).size;
  return hits.map((hit, order) => ({ hit, order, covered: covered(hit) }))
    .sort((a, b) => b.covered - a.covered || a.order - b.order)
    .map(({ hit }) => hit);
}

export function createCatalogSearch(MiniSearch, documents) {
  const index = new MiniSearch({ fields: SEARCH_FIELDS, storeFields: [], tokenize, processTerm, searchOptions });
  index.addAll(documents);
  // Listings with every word come first. After them come those whose name, line, category or
  // features hold one of the words: "text editor" also finds the code and Markdown editors.
  // When no listing has them all, the best partial matches are shown.
  return (text) => {
    const query = String(text ?? '').trim();
    if (!query) return null;
    const all = byCoverage(index.search(expandedQuery(query, 'AND')));
    const some = index.search(expandedQuery(query, 'OR'), all.length ? { fields: KIND_FIELDS } : {});
    const ids = all.map((hit) => hit.id);
    const seen = new Set(ids);
    for (const hit of some) if (!seen.has(hit.id)) ids.push(hit.id);
    return ids;
  };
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

// Up to `count` listings, closest first: { names: [{ id, name }], category } with the category
// of the closest one.
export function suggestListings(text, listings, count = 3) {
  const query = plain(text);
  const ranked = listings
    .map((listing, order) => ({ listing, order, closeness: Math.max(nameCloseness(query, listing.name), nameCloseness(query, listing.otherName)) }))
    .sort((a, b) => b.closeness - a.closeness || a.order - b.order)
    .slice(0, count)
    .map(({ listing }) => listing);
  return { names: ranked.map(({ id, name }) => ({ id, name })), category: ranked[0]?.category ?? '' };
}
