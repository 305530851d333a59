// The English catalog grid (CatalogGrid) and the Chinese search-only grid.
import { ALL_CATEGORIES, ALL_PLATFORMS, passesCatalogFilters, passesLocalizedSearch } from '../lib/catalog-filters.js';
import { currentSurface, rememberDesktopSurface, writeSession, PLATFORM_KEY } from './storage.js';

function gridParts(root, productsById) {
  return {
    cards: [...root.querySelectorAll('.app-card')]
      .map((el) => ({ el, product: productsById.get(el.dataset.productId) }))
      .filter((card) => card.product),
    count: root.querySelector('[data-grid-count]'),
    empty: root.querySelector('[data-grid-empty]'),
    search: root.querySelector('input[data-filter="search"]'),
    clear: root.querySelector('[data-clear-filters]'),
  };
}

function showMatches(root, parts, passes) {
  let shown = 0;
  for (const { el, product } of parts.cards) {
    const visible = passes(product);
    el.hidden = !visible;
    if (visible) shown += 1;
  }
  const template = shown === 1 ? root.dataset.countOne : root.dataset.countMany;
  if (parts.count && template) parts.count.textContent = template.replace('{n}', String(shown));
  parts.empty.hidden = shown > 0;
}

export function CatalogGrid(root, productsById) {
  const parts = gridParts(root, productsById);
  const tabs = [...root.querySelectorAll('button[data-category]')];
  const platformSelect = root.querySelector('select[data-filter="platform"]');
  const filters = { category: ALL_CATEGORIES, platform: ALL_PLATFORMS, search: '' };
  let architecture = null;

  const surface = currentSurface();
  if (surface.isDesktop) {
    rememberDesktopSurface(surface);
    if (surface.platform) {
      writeSession(PLATFORM_KEY, surface.platform);
      filters.platform = surface.platform;
    }
    architecture = surface.architecture;
  }

  function apply() {
    for (const tab of tabs) tab.setAttribute('aria-pressed', String(tab.dataset.category === filters.category));
    platformSelect.value = filters.platform;
    parts.search.value = filters.search;
    showMatches(root, parts, (product) => passesCatalogFilters(product, filters, architecture));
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
  parts.search.addEventListener('input', () => {
    filters.search = parts.search.value;
    apply();
  });
  parts.clear.addEventListener('click', () => {
    Object.assign(filters, { category: ALL_CATEGORIES, platform: ALL_PLATFORMS, search: '' });
    apply();
  });
  apply();
}

export function LocalizedGrid(root, productsById, categoryLabel) {
  const parts = gridParts(root, productsById);
  // No desktop filters here, but the surface must outlive the click to a product page, or
  // a Chinese product page inside the program never offers Install.
  rememberDesktopSurface(currentSurface());
  const apply = () => showMatches(root, parts, (product) => passesLocalizedSearch(product, parts.search.value, categoryLabel));
  parts.search.addEventListener('input', apply);
  parts.clear.addEventListener('click', () => {
    parts.search.value = '';
    apply();
  });
  apply();
}
