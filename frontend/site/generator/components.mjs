// Pieces of markup that several pages share: cards, grids, the carousel, the download control.
import { html, raw } from './html.mjs';
import { pageUrl, assetUrl } from './layout.mjs';
import { STRINGS, CATEGORIES } from './strings.mjs';
import { getProductLogo, productTranslation, productLine, platformLabel, isDownloadAllowed, versionLabel } from '../lib/catalog.js';
import { choosePlatform, controlView } from '../lib/download-choice.js';
import { gridListing, searchListing, SORTS } from '../lib/catalog-filters.js';
import { SEARCH_SYNONYMS } from '../lib/search-synonyms.mjs';
import { DOWNLOAD_LABELS } from '../../shell/download-labels.js';
import { cardArtSvg } from './card-art.mjs';

export function categoryLabel(locale, category) {
  return STRINGS[locale].categories[category] ?? category;
}

export function platformsText(product) {
  return (product.platforms ?? []).map(platformLabel).join(', ');
}

// The featured carousel shows every listing in the same generated style.
export function coverPath(product) {
  return `/assets/apps/${product.slug}/cover.svg`;
}

// `inlineWordmark` draws a generated wordmark with CSS: the same mark on the same colours
// as the SVG file, without one more request per card.
export function logoMarkup(ctx, product, className, { inlineWordmark = false } = {}) {
  const logo = getProductLogo(product);
  if (!logo.src || (inlineWordmark && logo.kind === 'generated-wordmark')) {
    const text = logo.src ? product.mark : product.mark || product.name;
    return html`<span class="${className} text-mark color-${product.color}${[...String(text)].length > 2 ? ' text-mark-long' : ''}" aria-hidden="true">${text}</span>`;
  }
  return html`<img class="${className}" src="${assetUrl(ctx.prefix, logo.src)}" alt="" width="48" height="48">`;
}

// A tagline that has no text in the page's language is marked as English, and the card says so.
export function lineMarkup(className, { line, translated }) {
  return translated ? html`<p class="${className}">${line}</p>` : html`<p class="${className}" lang="en">${line}</p>`;
}

export function appCard(ctx, locale, product, { inGrid = false } = {}) {
  const name = productTranslation(product, locale).name;
  const tagline = productLine(product, locale);
  const englishOnly = !tagline.translated && STRINGS[locale].englishOnly;
  const logo = getProductLogo(product);
  const filled = logo.kind === 'publisher-logo';
  return html`<li class="app-card" data-product-id="${product.id}">
  <a class="app-card-link" href="${pageUrl(ctx.prefix, locale, `apps/${product.slug}/`)}">
    <div class="app-card-art color-${product.color}${filled ? ' art-filled' : ''}">
      ${filled ? html`<img src="${assetUrl(ctx.prefix, logo.src)}" alt="" loading="lazy" decoding="async">` : html`${cardArtSvg(product)}<span class="tile-mark" aria-hidden="true">${product.mark}</span>`}
    </div>
    <div class="app-card-body">
      <div class="app-card-title">
        ${filled || logo.kind === 'generated-wordmark' ? '' : logoMarkup(ctx, product, 'app-icon', { inlineWordmark: true })}
        <div><h3>${name}</h3><p class="app-card-publisher">${product.publisher}</p></div>
      </div>
      ${lineMarkup('app-card-line', tagline)}
      <p class="app-card-meta"><span class="chip">${categoryLabel(locale, product.category)}</span><span>${platformsText(product)}</span>${inGrid ? html`<span class="badge" data-android-only hidden>${STRINGS[locale].androidOnly}</span>` : ''}${englishOnly ? html`<span class="badge badge-english" data-english-only>${englishOnly}</span>` : ''}</p>
    </div>
  </a>
</li>`;
}

export function cardList(ctx, locale, products, options) {
  return html`<ul class="app-grid">${products.map((p) => appCard(ctx, locale, p, options))}</ul>`;
}

// JSON inside a script element: "<" escaped so no text can close the element.
export function jsonScript(attribute, value) {
  return raw(`<script type="application/json" ${attribute}>${JSON.stringify(value).replace(/</g, '\\u003c')}</script>`);
}

// The count templates the page script fills in as filters change.
function countTemplates(t) {
  return html`data-count-one="${t.appsCount(1).replace('1', '{n}')}" data-count-many="${t.appsCount(2).replace('2', '{n}')}"
    data-count-for-one="${t.appsCountFor(1, '{platform}').replace('1', '{n}')}" data-count-for-many="${t.appsCountFor(2, '{platform}').replace('2', '{n}')}"`;
}

// The grid of the home page and the directory in either language: category chips, platform
// filter, search and sort; the page script applies them to the listings the page carries.
export function catalogGrid(ctx, locale, products, headingId) {
  const t = STRINGS[locale];
  const listings = products.map((p) => gridListing(p, locale));
  return html`<section class="catalog-grid" data-catalog-grid aria-labelledby="${headingId}" ${countTemplates(t)}>
  <div class="grid-controls">
    <div class="category-tabs" role="group" aria-label="${t.filters.category}">
      ${['All apps', ...CATEGORIES].map((c, i) => html`<button type="button" class="tab" data-category="${c}" aria-pressed="${i === 0 ? 'true' : 'false'}">${t.categories[c]}</button>`)}
    </div>
    <div class="grid-fields">
      <label class="field field-search"><span>${t.filters.search}</span>
        <input type="search" data-filter="search" placeholder="${t.filters.searchPlaceholder}" autocomplete="off"></label>
      <label class="field"><span>${t.filters.platform}</span>
        <select data-filter="platform">
          <option value="all">${t.filters.allPlatforms}</option>
          <option value="windows">Windows</option><option value="macos">macOS</option><option value="android">Android</option>
        </select></label>
      <label class="field"><span>${t.filters.sort}</span>
        <select data-filter="sort">${SORTS.map((sort) => html`<option value="${sort}">${t.sorts[sort]}</option>`)}</select></label>
    </div>
  </div>
  <p class="grid-count" data-grid-count aria-live="polite">${t.appsCount(products.length)}</p>
  ${cardList(ctx, locale, products, { inGrid: true })}
  <p class="grid-android-note" data-android-note hidden>${t.androidNote}</p>
  <div class="grid-empty" data-grid-empty hidden>
    <p>${t.empty}</p>
    <p class="grid-suggest" data-grid-suggest data-show-category="${t.showCategory}" hidden><span>${t.closestNames}</span> <span data-suggest-names></span>
      <button type="button" class="link-button" data-suggest-category></button></p>
    <button type="button" class="secondary-button" data-clear-filters>${t.clearFilters}</button>
  </div>
  ${jsonScript('data-grid-listings', listings)}
</section>`;
}

// The grid's search words for every listing of a language, as the module the grid imports
// beside the search engine, with the catalog's synonym groups.
export function searchListingsModule(ctx, locale) {
  const listings = ctx.products.map((p) => searchListing(p, locale, (c) => categoryLabel(locale, c)));
  return `export default ${JSON.stringify(listings)};\nexport const synonyms = ${JSON.stringify(SEARCH_SYNONYMS.groups)};\n`;
}

export function heroCarousel(ctx, locale, products) {
  const t = STRINGS[locale];
  const items = products.map((p) => ({
    name: productTranslation(p, locale).name,
    line: productLine(p, locale).line,
    category: categoryLabel(locale, p.category),
    platforms: platformsText(p),
    slug: p.slug,
    image: coverPath(p).replace(/^\//, ''),
    version: versionLabel(p.release?.version),
    color: p.color,
  }));
  if (items.length === 0) return '';
  const first = items[0];
  // The first cover is the largest thing on the first screen: it is fetched before the cards' logos.
  return html`<section class="hero-carousel color-${first.color}" aria-roledescription="carousel" aria-label="${t.carousel.label}" tabindex="0"
    aria-describedby="hero-keys" data-hero-items="${JSON.stringify(items)}" data-prefix="" data-link-base="${pageUrl(ctx.prefix, locale, '')}">
  <p class="visually-hidden" id="hero-keys">${t.carousel.keys}</p>
  <div class="hero-slide">
    <div class="hero-text" aria-live="polite">
      <p class="hero-eyebrow">${t.featured} · <span data-hero-counter>01</span> / ${String(items.length).padStart(2, '0')} · <span data-hero-category>${first.category}</span></p>
      <h2 data-hero-name>${first.name}</h2>
      <p class="hero-line" data-hero-line>${first.line}</p>
      <p class="hero-meta"><span data-hero-platforms>${first.platforms}</span> <span data-hero-version>${first.version}</span></p>
      <a class="primary-button hero-link" data-hero-link tabindex="-1" href="${pageUrl(ctx.prefix, locale, `apps/${first.slug}/`)}">${t.carousel.open}</a>
    </div>
    <img class="hero-image" data-hero-image src="${`${ctx.prefix}/${first.image}`}" alt="" width="960" height="540" fetchpriority="high">
  </div>
  <div class="hero-controls">
    <button type="button" class="icon-button" data-hero-prev tabindex="-1" aria-label="${t.carousel.previous}">‹</button>
    <div class="hero-dots">${items.map((_, i) => html`<button type="button" class="hero-dot" data-hero-dot="${i}" tabindex="-1" aria-label="${t.carousel.goTo(i + 1)}"${raw(i === 0 ? ' aria-current="true"' : '')}></button>`)}</div>
    <button type="button" class="icon-button" data-hero-next tabindex="-1" aria-label="${t.carousel.next}">›</button>
  </div>
</section>`;
}

export const DOWNLOAD_ICON = raw('<svg class="button-icon" viewBox="0 0 24 24" aria-hidden="true" focusable="false"><path d="M12 3v12m0 0-5-5m5 5 5-5M5 20h14" fill="none" stroke="currentColor" stroke-width="2" stroke-linecap="round" stroke-linejoin="round"/></svg>');

// What the page script needs to keep the control current, and nothing more.
function downloadListing(product) {
  const release = product.release ?? {};
  return {
    id: product.id,
    platforms: product.platforms ?? [],
    // The version lets the control tell a download of an older release from this one.
    release: {
      ...(release.version ? { version: release.version } : {}),
      packages: release.packages ?? {},
      ...(release.packageVariants ? { packageVariants: release.packageVariants } : {}),
    },
    listingReview: { status: product.listingReview?.status },
    ...(product.membership ? { membership: product.membership } : {}),
  };
}

// Pre-rendered for a visitor whose machine is unknown; the page script keeps it current.
export function downloadControl(product, locale) {
  const labels = { ...STRINGS[locale].labels, ...(DOWNLOAD_LABELS[locale] ?? DOWNLOAD_LABELS.en) };
  const approved = isDownloadAllowed(product);
  const platform = choosePlatform(product, null, '');
  const view = controlView({ product, platform, approved, labels });
  const platforms = product.platforms ?? [];
  return html`<div class="download-control" data-selected-platform="${view.platform}" data-product-id="${product.id}"
    data-approved="${approved ? 'true' : 'false'}" data-labels="${JSON.stringify(labels)}">
  <label class="field"><span>${labels.choosePlatform}</span>
    <select class="platform-select"${raw(view.selectDisabled ? ' disabled' : '')}>
      ${platforms.map((p) => html`<option value="${p}"${raw(p === view.platform ? ' selected' : '')}>${platformLabel(p)}</option>`)}
    </select></label>
  <button type="button" class="primary-button" data-download-url="${view.url}" data-download-platform="${view.platform}"${raw(view.disabled ? ' disabled' : '')}>${DOWNLOAD_ICON}<span class="button-label">${view.label}</span></button>
  <span class="download-feedback" role="status"></span>
  ${jsonScript('data-listing', downloadListing(product))}
</div>`;
}
