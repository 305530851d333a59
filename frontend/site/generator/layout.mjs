// The frame every page shares: head, header with menus, footer.
import { html, raw } from './html.mjs';
import { STRINGS } from './strings.mjs';

// The program's mark as the shell draws it: no request for it on any page.
const BRAND_MARK = raw('<span class="brand-mark" aria-hidden="true">Q</span>');

// Marks the page as shown inside the desktop program before its first paint, so links that
// only make sense in a browser never flash into the header there. The page script decides
// everything else about the desktop surface.
const SURFACE_MARK = raw(`<script>try{if(new URLSearchParams(location.search).get('surface')==='desktop'||sessionStorage.getItem('quillmere.surface')==='desktop')document.documentElement.dataset.surface='desktop'}catch(e){}</script>`);

// The icon links every page carries, the notices page included.
export function iconLinks(prefix) {
  return html`<link rel="icon" href="${siteUrl(prefix, 'icon.svg')}" type="image/svg+xml">
<link rel="icon" href="${siteUrl(prefix, 'icon-32.png')}" type="image/png" sizes="32x32">
<link rel="apple-touch-icon" href="${siteUrl(prefix, 'icon-180.png')}">`;
}

export function siteUrl(prefix, path = '') {
  return `${prefix}/${path}`;
}

// The address of a page in a locale: English has no language segment.
export function pageUrl(prefix, locale, path = '') {
  return locale === 'zh' ? `${prefix}/zh/${path}` : `${prefix}/${path}`;
}

// A catalog image path (/assets/...) under the site's prefix.
export function assetUrl(prefix, src) {
  return `${prefix}${src}`;
}

function header(ctx, locale, current, counterpart) {
  const t = STRINGS[locale];
  const openSource = ctx.edition === 'open-source';
  const collections = openSource ? ['github'] : ['github', 'ostrel', 'quillmere'];
  const link = (path, text, key) => html`<a href="${pageUrl(ctx.prefix, locale, path)}"${raw(current === key ? ' aria-current="page"' : '')}>${text}</a>`;
  const other = locale === 'zh' ? 'en' : 'zh';
  const switchHref = counterpart === null ? pageUrl(ctx.prefix, other, '') : pageUrl(ctx.prefix, other, counterpart);
  return html`<header class="site-header">
  <div class="header-inner">
    <a class="brand" href="${pageUrl(ctx.prefix, locale, '')}">${BRAND_MARK}<span>${t.siteName}</span></a>
    <nav class="main-nav" aria-label="${locale === 'zh' ? '主导航' : 'Main'}">
      <ul>
        <li>${link('software/', t.nav.software, 'software')}</li>
        <li><details class="menu"><summary>${t.nav.collections}</summary><ul>
          ${collections.map((kind) => {
            // The repository collection has no Chinese page: Chinese visitors reach the English one.
            const collectionLocale = kind === 'github' ? 'en' : locale;
            return html`<li><a href="${pageUrl(ctx.prefix, collectionLocale, `software/${kind}/`)}">${t.collections[kind].name}</a></li>`;
          })}
        </ul></details></li>
        <li>${link('software/publishers/', t.nav.publishers, 'publishers')}</li>
        ${openSource ? '' : html`<li data-browser-only>${link('membership/', t.nav.membership, 'membership')}</li>`}
        <li data-browser-only>${link('desktop-app/', t.nav.desktopApp, 'desktop-app')}</li>
      </ul>
    </nav>
    <a class="language-switch" href="${switchHref}" lang="${other === 'zh' ? 'zh-CN' : 'en'}" hreflang="${other === 'zh' ? 'zh-CN' : 'en'}" title="${t.switchLanguageLabel}">${t.switchLanguage}</a>
  </div>
</header>`;
}

function footer(ctx, locale) {
  const t = STRINGS[locale];
  return html`<footer class="site-footer">
  <div class="footer-inner">
    <p class="footer-brand">${BRAND_MARK} ${t.siteName} — ${t.footer.tagline}</p>
    <ul class="footer-links">
      <li><a href="${pageUrl(ctx.prefix, locale, 'legal/privacy/')}">${t.footer.privacy}</a></li>
      <li><a href="${pageUrl(ctx.prefix, locale, 'legal/terms/')}">${t.footer.terms}</a></li>
      <li><a href="${pageUrl(ctx.prefix, locale, 'legal/publishers/')}">${t.footer.publishers}</a></li>
      <li><a href="${siteUrl(ctx.prefix, 'open-source-notices.html')}">${t.footer.notices}</a></li>
    </ul>
  </div>
</footer>`;
}

// `counterpart` is the page's path in the other language, or null when it has none.
export function page(ctx, { locale, title, description = '', current = null, counterpart = null, body, carousel = false }) {
  const t = STRINGS[locale];
  return `<!doctype html>
${html`<html lang="${t.lang}" data-prefix="${ctx.prefix}" data-locale="${locale}" data-edition="${ctx.edition}">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>${title} · ${t.siteName}</title>
${SURFACE_MARK}
${description ? html`<meta name="description" content="${description}">` : ''}
${iconLinks(ctx.prefix)}
<link rel="stylesheet" href="${siteUrl(ctx.prefix, 'assets/site.css')}">
<script type="module" src="${siteUrl(ctx.prefix, 'js/site.js')}"></script>
${carousel ? html`<script defer src="${siteUrl(ctx.prefix, 'hero-carousel.js')}"></script>` : ''}
</head>
<body>
<a class="skip-link" href="#main">${t.skip}</a>
${header(ctx, locale, current, counterpart)}
<main id="main" tabindex="-1">
${body}
</main>
${footer(ctx, locale)}
</body>
</html>`}
`;
}
