// The public deployment's sitemap and robots file; its addresses carry no path prefix.
import { escapeHtml } from './html.mjs';

export const SITEMAP_ROUTES = ['', 'software/', 'software/github/', 'desktop-app/', 'legal/privacy/', 'legal/terms/', 'legal/publishers/', 'membership/'];

export function sitemapXml(publicUrl, products) {
  const root = publicUrl.replace(/\/+$/, '');
  const routes = [...SITEMAP_ROUTES, ...products.map((p) => `apps/${p.slug}/`)];
  const urls = routes.map((r) => `  <url><loc>${escapeHtml(`${root}/${r}`)}</loc><changefreq>weekly</changefreq></url>`);
  return `<?xml version="1.0" encoding="UTF-8"?>
<urlset xmlns="http://www.sitemaps.org/schemas/sitemap/0.9">
${urls.join('\n')}
</urlset>
`;
}

export function robotsTxt(publicUrl) {
  return `User-agent: *\nAllow: /\n\nSitemap: ${publicUrl.replace(/\/+$/, '')}/sitemap.xml\n`;
}
