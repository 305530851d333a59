// What a catalog grid knows about each listing, and which listings its filters let through.
// The generator writes one grid listing per card into the page, so the page needs neither
// the catalog nor the packages to filter; the words to search come with the search engine.
import { hasAndroidApk, hostWindowsPackage, productTranslation, productLine } from './catalog.js';

export const ALL_CATEGORIES = 'All apps';
export const ALL_PLATFORMS = 'all';
export const ARCHITECTURES = ['x64', 'arm64'];

// What a card needs to be filtered and sorted: the page carries one per card.
export function gridListing(product, locale) {
  return {
    id: product.id,
    name: productTranslation(product, locale).name,
    category: product.category ?? '',
    released: product.release?.releaseDate ?? '',
    platforms: product.platforms ?? [],
    apk: hasAndroidApk(product),
    // Architectures for which the host accepts a Windows download of this listing.
    windows: ARCHITECTURES.filter((a) => hostWindowsPackage(product, a) !== null),
  };
}

// What the search reads besides: the words of a listing in both languages. It travels with the
// search engine, fetched only once a visitor reaches for the grid's controls.
export function searchListing(product, locale, categoryLabel = (c) => c) {
  const zh = product.translations?.zh ?? {};
  return {
    id: product.id,
    name: productTranslation(product, locale).name,
    // The other language's name, so either finds the listing.
    otherName: locale === 'zh' ? product.name : zh.name ?? '',
    publisher: product.publisher ?? '',
    line: productLine(product, locale).line,
    // Likewise the other language's tagline.
    otherLine: locale === 'zh' ? product.line ?? '' : zh.line ?? '',
    category: product.category ?? '',
    categoryLabel: categoryLabel(product.category),
    description: locale === 'zh' && zh.description ? zh.description : product.description ?? '',
    features: (locale === 'zh' && Array.isArray(zh.features) ? zh.features : product.features ?? []).join(' '),
  };
}

export function passesPlatform(listing, platform) {
  if (platform === ALL_PLATFORMS) return true;
  if (listing.platforms.includes(platform)) return true;
  return listing.apk && (platform === 'windows' || platform === 'macos');
}

// A Windows listing shows for the machine's architecture only when the host would download
// it; a listing with an Android package shows under every desktop filter, marked as such.
export function passesArchitecture(listing, platform, architecture) {
  if (!architecture || platform !== 'windows') return true;
  return listing.windows.includes(architecture) || listing.apk;
}

// Shown under a desktop platform filter only for its Android package: its card says so.
export function isAndroidOnlyFor(listing, platform, architecture = null) {
  if (!listing.apk || (platform !== 'windows' && platform !== 'macos')) return false;
  if (platform === 'windows' && architecture) return !listing.windows.includes(architecture);
  return !listing.platforms.includes(platform);
}

export function passesCatalogFilters(listing, { category = ALL_CATEGORIES, platform = ALL_PLATFORMS } = {}, architecture = null) {
  return (category === ALL_CATEGORIES || listing.category === category) && passesPlatform(listing, platform) && passesArchitecture(listing, platform, architecture);
}

// The order of a grid: relevance keeps the search's ranking (catalog order without a search).
export const SORTS = ['relevance', 'name', 'newest'];

export function sortListings(listings, sort, locale, ranking = null) {
  const list = [...listings];
  if (sort === 'name') return list.sort((a, b) => a.name.localeCompare(b.name, locale, { sensitivity: 'base' }));
  if (sort === 'newest') return list.sort((a, b) => (b.released || '').localeCompare(a.released || ''));
  if (!ranking) return list;
  const rank = new Map(ranking.map((id, i) => [id, i]));
  return list.sort((a, b) => (rank.get(a.id) ?? Infinity) - (rank.get(b.id) ?? Infinity));
}
