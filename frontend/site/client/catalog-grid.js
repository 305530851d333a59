// The catalog grid of the home page and the directory (CatalogGrid): category chips, the
// platform filter with the machine's architecture, ranked search and the sort control.
import { ALL_CATEGORIES, ALL_PLATFORMS, passesCatalogFilters, isAndroidOnlyFor, sortListings } from '../lib/catalog-filters.js';
import { createCatalogSearch, suggestListings } from '../lib/search.js';
import { platformLabel } from '../lib/catalog.js';
import { currentSurface, rememberDesktopSurface, writeSession, PLATFORM_KEY } from './storage.js';

// The engine and the words it searches arrive as files of their own, only when a search may
// follow, so the page carries no more than its cards need.
let engine = null;
function loadSearchEngine(locale) {
  const load = (file) => import(new URL(file, import.meta.url).href).then((module) => module.default);
  engine ??= Promise.all([load('./minisearch.js'), import(new URL(`./search-${locale === 'zh' ? 'zh' : 'en'}.js`, import.meta.url).href)])
    .then(([MiniSearch, module]) => ({ MiniSearch, words: module.default, synonyms: module.synonyms ?? [] }));
  return engine;
}

// Touches the element only when its state changes, so an unchanged card needs no new style.
function setHidden(element, hidden) {
  if (element.hidden !== hidden) element.hidden = hidden;
}

// The page's language decides which count is "one" (French counts 0 as one, English does not).
function countText(root, shown, platform) {
  let one = shown === 1;
  try {
    one = new Intl.PluralRules(document.documentElement.lang || 'en').select(shown) === 'one';
  } catch (_) {
    // The plain rule above stands.
  }
  const many = one ? '' : 'Many';
  const template = platform === ALL_PLATFORMS ? root.dataset[`count${many || 'One'}`] : root.dataset[`countFor${many || 'One'}`];
  return (template ?? '').replace('{n}', String(shown)).replace('{platform}', platformLabel(platform));
}

// The grid's state in this page's history entry: { filters, scroll }.
function readKeptGrid() {
  try {
    const grid = window.history.state?.quillmereGrid;
    return grid && typeof grid === 'object' ? grid : null;
  } catch (_) {
    return null;
  }
}

function keepGrid(part) {
  try {
    const state = window.history.state && typeof window.history.state === 'object' ? window.history.state : {};
    window.history.replaceState({ ...state, quillmereGrid: { ...(state.quillmereGrid ?? {}), ...part } }, '');
  } catch (_) {
    // A page that may not write its history entry starts afresh when come back to.
  }
}

export function CatalogGrid(root, listings, locale) {
  const list = root.querySelector('.app-grid');
  const cards = new Map([...list.querySelectorAll('.app-card')].map((el) => [el.dataset.productId, el]));
  const shownListings = listings.filter((l) => cards.has(l.id));
  const tabs = [...root.querySelectorAll('button[data-category]')];
  const platformSelect = root.querySelector('select[data-filter="platform"]');
  const sortSelect = root.querySelector('select[data-filter="sort"]');
  const search = root.querySelector('input[data-filter="search"]');
  const count = root.querySelector('[data-grid-count]');
  const empty = root.querySelector('[data-grid-empty]');
  const suggest = root.querySelector('[data-grid-suggest]');
  const androidNote = root.querySelector('[data-android-note]');
  const filters = { category: ALL_CATEGORIES, platform: ALL_PLATFORMS, search: '', sort: 'relevance' };
  let architecture = null;
  let searchListings = null;
  // What Clear filters goes back to: inside the program, the machine's own platform.
  let machinePlatform = ALL_PLATFORMS;

  const surface = currentSurface();
  if (surface.isDesktop) {
    rememberDesktopSurface(surface);
    if (surface.platform) {
      writeSession(PLATFORM_KEY, surface.platform);
      filters.platform = surface.platform;
      machinePlatform = surface.platform;
    }
    architecture = surface.architecture;
  }

  // Coming back to this page (Back) finds its search, filters and scroll as they were: they are kept
  // in the page's own history entry.
  const kept = readKeptGrid();
  if (kept) {
    for (const key of Object.keys(filters)) if (typeof kept.filters?.[key] === 'string') filters[key] = kept.filters[key];
  }

  let searchWords = [];
  let synonyms = [];
  async function ranking() {
    if (!filters.search.trim()) return null;
    if (!searchListings) {
      const engineParts = await loadSearchEngine(locale);
      searchWords = engineParts.words.filter((w) => cards.has(w.id));
      synonyms = engineParts.synonyms;
      searchListings = createCatalogSearch(engineParts.MiniSearch, searchWords, synonyms);
    }
    return searchListings(filters.search);
  }

  let applying = 0;
  async function apply() {
    const turn = ++applying;
    for (const tab of tabs) tab.setAttribute('aria-pressed', String(tab.dataset.category === filters.category));
    platformSelect.value = filters.platform;
    sortSelect.value = filters.sort;
    search.value = filters.search;
    // The first search waits for the engine: say so until the cards match the filters.
    list.setAttribute('aria-busy', 'true');
    const ranked = await ranking();
    if (turn !== applying) return;
    const found = ranked ? new Set(ranked) : null;
    const ordered = sortListings(shownListings, filters.sort, locale, ranked);
    // Apps for a phone show under a desktop platform but are not counted as apps for it.
    let shown = 0;
    let phoneOnly = 0;
    for (const listing of ordered) {
      const card = cards.get(listing.id);
      const visible = passesCatalogFilters(listing, filters, architecture) && (!found || found.has(listing.id));
      const androidOnly = isAndroidOnlyFor(listing, filters.platform, architecture);
      setHidden(card, !visible);
      setHidden(card.querySelector('[data-android-only]'), !androidOnly);
      if (visible && androidOnly) phoneOnly += 1;
      else if (visible) shown += 1;
    }
    if (androidNote) setHidden(androidNote, phoneOnly === 0);
    // Cards move only when the order changed: on the first showing they are already in place,
    // and moving all of them would lay the whole grid out a second time.
    if (ordered.some((listing, i) => list.children[i] !== cards.get(listing.id))) {
      for (const listing of ordered) list.append(cards.get(listing.id));
    }
    const text = countText(root, shown, filters.platform);
    if (count.textContent !== text) count.textContent = text;
    setHidden(empty, shown + phoneOnly > 0);
    showSuggestions(shown + phoneOnly === 0 && filters.search.trim() ? suggestListings(filters.search, searchWords, 3, synonyms) : null);
    list.removeAttribute('aria-busy');
    keepGrid({ filters: { ...filters } });
    if (turn === 1 && kept && Number.isFinite(kept.scroll)) window.scrollTo(0, kept.scroll);
  }

  for (const tab of tabs) {
    tab.addEventListener('click', () => {
      filters.category = tab.dataset.category;
      apply();
    });
  }
  platformSelect.addEventListener('change', () => {
    filters.platform = platformSelect.value;
    apply();
  });
  sortSelect.addEventListener('change', () => {
    filters.sort = sortSelect.value;
    apply();
  });
  search.addEventListener('input', () => {
    filters.search = search.value;
    apply();
  });
  root.querySelector('[data-clear-filters]').addEventListener('click', () => {
    Object.assign(filters, { category: ALL_CATEGORIES, platform: machinePlatform, search: '' });
    apply();
  });

  // An empty search offers the category its words point to, and names close to what was typed.
  function showSuggestions(found) {
    suggest.hidden = !found || (found.names.length === 0 && !tabs.some((item) => item.dataset.category === found.category));
    if (suggest.hidden) return;
    suggest.querySelector('[data-suggest-names]').previousElementSibling.hidden = found.names.length === 0;
    const names = suggest.querySelector('[data-suggest-names]');
    names.replaceChildren(...found.names.map(({ name }) => {
      const button = document.createElement('button');
      button.type = 'button';
      button.className = 'link-button';
      button.textContent = name;
      button.addEventListener('click', () => {
        filters.search = name;
        apply();
      });
      return button;
    }));
    const category = suggest.querySelector('[data-suggest-category]');
    const tab = tabs.find((item) => item.dataset.category === found.category);
    category.hidden = !tab;
    if (tab) {
      category.textContent = suggest.dataset.showCategory.replace('{category}', tab.textContent.trim());
      category.onclick = () => {
        Object.assign(filters, { category: found.category, search: '' });
        apply();
      };
    }
  }
  apply();
  // A row of category chips wider than the page scrolls sideways; its edges say so.
  const chips = root.querySelector('.category-tabs');
  if (chips) {
    const markEdges = () => {
      const after = chips.scrollLeft + chips.clientWidth < chips.scrollWidth - 1;
      const before = chips.scrollLeft > 1;
      chips.toggleAttribute('data-more-after', after);
      chips.toggleAttribute('data-more-before', before);
    };
    chips.addEventListener('scroll', markEdges, { passive: true });
    window.addEventListener('resize', markEdges);
    markEdges();
  }
  let scrollTimer = 0;
  window.addEventListener('scroll', () => {
    clearTimeout(scrollTimer);
    scrollTimer = setTimeout(() => keepGrid({ scroll: window.scrollY }), 150);
  }, { passive: true });
  window.addEventListener('pagehide', () => keepGrid({ scroll: window.scrollY }));
  // Fetched once the visitor reaches for the controls, still before the first keystroke, so
  // that compiling it never lands in the page's start-up.
  const prefetch = () => loadSearchEngine(locale);
  search.addEventListener('focus', prefetch, { once: true });
  root.querySelector('.grid-controls').addEventListener('pointerdown', prefetch, { once: true });
}
