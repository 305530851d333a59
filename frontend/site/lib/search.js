// Ranked, typo-tolerant search over the grid's listings. The full-text engine (MiniSearch)
// is handed in, so the generator, the page and the tests share one set of rules.

// A name match outranks everything else; the description only breaks ties among weak hits.
const FIELD_BOOSTS = { name: 8, otherName: 6, publisher: 3, line: 2.5, category: 2, categoryLabel: 2, description: 1 };
export const SEARCH_FIELDS = Object.keys(FIELD_BOOSTS);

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

function expandedQuery(query, combineWith) {
  const queries = tokenize(query).map((word) => {
    const partner = ALSO_MEANS[word.toLowerCase()];
    return partner ? { combineWith: 'OR', queries: [word, partner] } : word;
  });
  return { combineWith, queries };
}

export function createCatalogSearch(MiniSearch, documents) {
  const index = new MiniSearch({ fields: SEARCH_FIELDS, storeFields: [], tokenize, processTerm, searchOptions });
  index.addAll(documents);
  // Every word must match; when no listing has them all, the best partial matches are shown.
  return (text) => {
    const query = String(text ?? '').trim();
    if (!query) return null;
    let hits = index.search(expandedQuery(query, 'AND'));
    if (hits.length === 0) hits = index.search(expandedQuery(query, 'OR'));
    return hits.map((hit) => hit.id);
  };
}
