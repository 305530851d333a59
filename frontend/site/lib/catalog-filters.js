// Which listings a catalog grid shows for its filters.
import { getPackageVariants, hasAndroidApk } from './catalog.js';

export const ALL_CATEGORIES = 'All apps';
export const ALL_PLATFORMS = 'all';

export function passesPlatform(product, platform) {
  if (platform === ALL_PLATFORMS) return true;
  if ((product.platforms ?? []).includes(platform)) return true;
  return hasAndroidApk(product) && (platform === 'windows' || platform === 'macos');
}

// Only variants that state the architecture count; an Android package always passes.
export function passesArchitecture(product, platform, architecture) {
  if (hasAndroidApk(product) || !architecture || platform !== 'windows') return true;
  return getPackageVariants(product, 'windows').some((v) => v.architecture === architecture);
}

export function passesSearch(texts, search) {
  const wanted = String(search ?? '').trim().toLowerCase();
  return wanted === '' || texts.filter((t) => typeof t === 'string').join(' ').toLowerCase().includes(wanted);
}

export function passesCatalogFilters(product, { category = ALL_CATEGORIES, platform = ALL_PLATFORMS, search = '' }, architecture = null) {
  return (
    (category === ALL_CATEGORIES || product.category === category) &&
    passesPlatform(product, platform) &&
    passesArchitecture(product, platform, architecture) &&
    passesSearch([product.name, product.category, product.description], search)
  );
}

// The Chinese grid searches the listing's own and translated name, category, description and tagline.
export function passesLocalizedSearch(product, search, categoryLabel = (c) => c) {
  const translated = product.translations?.zh?.name;
  return passesSearch([product.name, translated, product.category, categoryLabel(product.category), product.description, product.line], search);
}
