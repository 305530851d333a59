// Every page of the site, as { path, html } for one locale.
import { html, raw, safeHref } from './html.mjs';
import { page, pageUrl, assetUrl } from './layout.mjs';
import { STRINGS } from './strings.mjs';
import { renderReadme } from './readme.mjs';
import { productTranslation, productLine, platformLabel, collectionOf, versionLabel } from '../lib/catalog.js';
import { catalogGrid, heroCarousel, cardList, downloadControl, logoMarkup, categoryLabel, platformsText, lineMarkup } from './components.mjs';
import { fixedPages } from './fixed-pages.mjs';
import { packageList } from './package-list.mjs';

export const FEATURED_COUNT = 6;

export function publisherSlug(name) {
  const slug = String(name).toLowerCase().replace(/[^\p{L}\p{N}]+/gu, '-').replace(/^-+|-+$/g, '');
  return slug || 'publisher';
}

export function publishersOf(products) {
  const groups = new Map();
  for (const p of products) {
    const slug = publisherSlug(p.publisher);
    if (!groups.has(slug)) groups.set(slug, { slug, name: p.publisher, products: [] });
    groups.get(slug).products.push(p);
  }
  return [...groups.values()].sort((a, b) => a.name.localeCompare(b.name));
}

function homePage(ctx, locale) {
  const t = STRINGS[locale];
  const grid = catalogGrid(ctx, locale, ctx.products, 'catalog-heading');
  // A short welcome beside the featured carousel, so applications fill the first screen.
  const body = html`<div class="home-top">
<section class="intro">
  <h1>${t.homeTitle}</h1>
  <p class="lead">${t.homeLead}</p>
</section>
${heroCarousel(ctx, locale, ctx.products.slice(0, FEATURED_COUNT))}
</div>
<h2 class="section-title" id="catalog-heading">${t.browseCatalog}</h2>
${grid}`;
  return { path: 'index.html', html: page(ctx, { locale, title: t.homeTitle, description: t.homeLead, counterpart: 'index.html', body, carousel: true }) };
}

function directoryPage(ctx, locale) {
  const t = STRINGS[locale];
  const grid = catalogGrid(ctx, locale, ctx.products, 'directory-heading');
  const body = html`<section class="page-head">
  <h1 id="directory-heading">${t.directoryTitle}</h1>
  <p class="lead">${t.directoryLead}</p>
</section>
${grid}`;
  return { path: 'software/index.html', html: page(ctx, { locale, title: t.directoryTitle, current: 'software', counterpart: 'software/', body }) };
}

function collectionPage(ctx, locale, kind) {
  const t = STRINGS[locale];
  const listings = ctx.products.filter((p) => collectionOf(p) === kind);
  const body = html`<section class="page-head">
  <h1>${t.collections[kind].name}</h1>
  <p class="lead">${t.collections[kind].blurb}</p>
  <p class="grid-count">${t.appsCount(listings.length)}</p>
</section>
${listings.length ? cardList(ctx, locale, listings) : html`<p class="empty-note">${t.collectionEmpty}</p>`}`;
  const counterpart = kind === 'github' ? null : `software/${kind}/`;
  return { path: `software/${kind}/index.html`, html: page(ctx, { locale, title: t.collections[kind].name, current: 'software', counterpart, body }) };
}

function publishersPage(ctx, locale, publishers) {
  const t = STRINGS[locale];
  const body = html`<section class="page-head">
  <h1>${t.publishersTitle}</h1>
  <p class="lead">${t.publishersLead}</p>
</section>
<ul class="publisher-list">
  ${publishers.map((pub) => html`<li><a href="${pageUrl(ctx.prefix, locale, `software/publishers/${encodeURIComponent(pub.slug)}/`)}">
    <span class="publisher-name">${pub.name}</span><span class="publisher-count">${t.appsCount(pub.products.length)}</span></a></li>`)}
</ul>`;
  return { path: 'software/publishers/index.html', html: page(ctx, { locale, title: t.publishersTitle, current: 'publishers', counterpart: 'software/publishers/', body }) };
}

function publisherPage(ctx, locale, pub) {
  const t = STRINGS[locale];
  const route = `software/publishers/${pub.slug}/`;
  const body = html`<section class="page-head">
  <p class="eyebrow"><a href="${pageUrl(ctx.prefix, locale, 'software/publishers/')}">${t.publishersTitle}</a></p>
  <h1>${t.publisherApps(pub.name)}</h1>
  <p class="grid-count">${t.appsCount(pub.products.length)}</p>
</section>
${cardList(ctx, locale, pub.products)}`;
  return { path: `${route}index.html`, html: page(ctx, { locale, title: pub.name, current: 'publishers', counterpart: encodeURI(route), body }) };
}

// A catalog date ("2026-06-07") as the page's language writes it; anything else as written.
export function formatDate(text, lang) {
  if (!/^\d{4}-\d{2}-\d{2}$/.test(String(text ?? ''))) return text;
  return new Intl.DateTimeFormat(lang, { dateStyle: 'long', timeZone: 'UTC' }).format(new Date(`${text}T00:00:00Z`));
}

function factRow(label, value) {
  return value ? html`<div class="fact"><dt>${label}</dt><dd>${value}</dd></div>` : '';
}

function productPage(ctx, loc, product) {
  const t = STRINGS[loc];
  const tr = productTranslation(product, loc);
  const tagline = productLine(product, loc);
  const source = product.source ?? {};
  const readmeHtml = renderReadme(tr.readme, { base: safeHref(source.readmeUrl) ?? safeHref(source.repositoryUrl) ?? safeHref(source.pageUrl), prefix: ctx.prefix });
  const release = product.release ?? {};
  const links = [
    source.kind === 'github' && safeHref(source.repositoryUrl) ? [t.product.repository, safeHref(source.repositoryUrl)] : null,
    source.kind === 'github' && safeHref(source.releaseUrl) ? [t.product.releaseNotesLink, safeHref(source.releaseUrl)] : null,
    safeHref(product.publisherUrl) ? [t.product.publisherSite, safeHref(product.publisherUrl)] : null,
    source.kind !== 'github' && safeHref(source.pageUrl) ? [t.product.productPage, safeHref(source.pageUrl)] : null,
    safeHref(product.supportUrl, { allowMail: true }) ? [t.product.support, safeHref(product.supportUrl, { allowMail: true })] : null,
  ].filter(Boolean).filter((l, i, all) => all.findIndex((o) => o[1] === l[1]) === i);
  const notice = product.listingReview?.status !== 'approved' ? t.product.demo : product.membership === 'included' ? t.product.memberOnly : null;
  const details = Object.entries(product.platformDetails ?? {});
  const translated = loc === 'zh' ? product.translations?.zh ?? {} : {};
  const features = Array.isArray(translated.features) && translated.features.length ? translated.features : product.features ?? [];
  const body = html`<article class="product" data-product-id="${product.id}">
<header class="product-hero color-${product.color}">
  <div class="product-hero-inner">
    ${logoMarkup(ctx, product, 'product-logo', { inlineWordmark: true })}
    <div class="product-heading">
      <p class="eyebrow"><a href="${pageUrl(ctx.prefix, loc, 'software/')}">${t.nav.software}</a> · ${categoryLabel(loc, product.category)}</p>
      <h1>${tr.name}</h1>
      <p class="product-publisher">${t.product.by} <a href="${pageUrl(ctx.prefix, loc, `software/publishers/${encodeURIComponent(publisherSlug(product.publisher))}/`)}">${product.publisher}</a></p>
      ${lineMarkup('product-line', tagline)}
      ${!tagline.translated && t.englishOnlyNote ? html`<p class="product-english-only" data-english-only>${t.englishOnlyNote}</p>` : ''}
    </div>
    <section class="download-panel" aria-label="${t.product.downloadArea}">
      ${downloadControl(product, loc)}
      ${notice ? html`<p class="note">${notice}</p>` : ''}
    </section>
  </div>
</header>
<div class="product-body">
  <div class="product-main">
    <section class="panel"><h2>${t.product.about}</h2><p class="description">${translated.description || product.description}</p>
      ${features.length ? html`<h3>${t.product.features}</h3><ul class="feature-list">${features.map((f) => html`<li>${f}</li>`)}</ul>` : ''}
    </section>
    ${product.screenshots?.length ? html`<section class="panel"><h2>${t.product.screenshots}</h2><div class="screenshots">${product.screenshots.map((s) => html`<figure><img src="${assetUrl(ctx.prefix, s.src)}" alt="${s.alt}" loading="lazy" width="960" height="540"></figure>`)}</div></section>` : ''}
    ${readmeHtml ? html`<section class="panel"><h2>${t.product.readme}</h2><div class="readme">${raw(readmeHtml)}</div></section>` : ''}
    ${release.notes || release.knownIssues?.length ? html`<section class="panel"><h2>${t.product.releaseNotes}</h2>
      ${release.notes ? html`<p class="release-notes">${release.notes}</p>` : ''}
      ${release.knownIssues?.length ? html`<h3>${t.product.knownIssues}</h3><ul>${release.knownIssues.map((k) => html`<li>${k}</li>`)}</ul>` : ''}</section>` : ''}
    ${packageList(product, t)}
  </div>
  <aside class="product-facts panel" aria-label="${t.product.about}">
    <dl>
      ${factRow(t.product.version, versionLabel(release.version))}
      ${factRow(t.product.released, formatDate(release.releaseDate, t.lang))}
      ${factRow(t.product.category, categoryLabel(loc, product.category))}
      ${factRow(t.product.platforms, platformsText(product))}
      ${factRow(t.product.license, source.kind === 'github' ? `${source.licenseName} (${source.license})` : null)}
      ${factRow(t.product.stars, source.kind === 'github' && Number.isInteger(source.stars) && source.stars > 0 ? new Intl.NumberFormat(t.lang).format(source.stars) : null)}
    </dl>
    ${details.length ? html`<h2>${t.product.requirements}</h2><dl>${details.map(([p, d]) => factRow(platformLabel(p), `${d.minimumVersion} · ${(d.architectures ?? []).join(', ')}`))}</dl>` : ''}
    ${links.length ? html`<h2>${t.product.links}</h2><ul class="link-list">${links.map(([label, href]) => html`<li><a href="${href}" rel="noopener noreferrer">${label}</a></li>`)}</ul>` : ''}
  </aside>
</div>
</article>`;
  return {
    path: `apps/${product.slug}/index.html`,
    html: page(ctx, { locale: loc, title: tr.name, description: tagline.line, current: 'software', counterpart: `apps/${product.slug}/`, body }),
  };
}

export function localePages(ctx, loc) {
  const publishers = publishersOf(ctx.products);
  const collections = loc === 'zh' ? ['ostrel', 'quillmere'] : ['github', 'ostrel', 'quillmere'];
  return [
    homePage(ctx, loc),
    directoryPage(ctx, loc),
    ...collections.map((kind) => collectionPage(ctx, loc, kind)),
    publishersPage(ctx, loc, publishers),
    ...publishers.map((pub) => publisherPage(ctx, loc, pub)),
    ...ctx.products.map((p) => productPage(ctx, loc, p)),
    ...fixedPages(ctx, loc),
  ];
}

