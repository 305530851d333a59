// Writes the whole site for one catalog, edition and path prefix into a folder.
import { mkdir, writeFile, readFile, readdir, rm, cp, stat } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { productsForEdition } from '../lib/catalog.js';
import { localePages } from './pages.mjs';
import { noticesPage } from './notices.mjs';
import { sitemapXml, robotsTxt } from './sitemap.mjs';
import { wordmarkSvg, coverPng, siteIconSvg, siteIconPng } from './images.mjs';
import { coverSvg } from './card-art.mjs';
import { bundleModules } from './bundle.mjs';
import { searchListingsModule } from './components.mjs';

const SITE_SOURCE = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const REPOSITORY = path.dirname(path.dirname(SITE_SOURCE));
// What every generated site holds at its root; a folder with these is ours to replace.
const OUTPUT_SIGNATURE = ['index.html', 'sitemap.xml', 'robots.txt', 'data', 'js'];
export const DEFAULT_PUBLIC_URL = 'https://quillmere.app';

export function normalizePrefix(prefix) {
  const trimmed = String(prefix ?? '').replace(/\/+$/, '');
  if (trimmed !== '' && !/^(\/[A-Za-z0-9._~-]+)+$/.test(trimmed)) return { error: `The path prefix "${prefix}" must be empty or like "/site".` };
  return { value: trimmed };
}

async function exists(p) {
  return stat(p).then(() => true, () => false);
}

// Only a folder that holds nothing, or a site this generator wrote before, is emptied.
async function prepareOutput(out) {
  const resolved = path.resolve(out);
  const relative = path.relative(REPOSITORY, resolved);
  if (relative === '' || (!relative.startsWith('..') && !path.isAbsolute(relative) && !/^build[^/]*(\/|$)/.test(relative))) {
    return `The site is never written into the repository; choose an output folder outside it or in a build folder (not ${resolved}).`;
  }
  if (await exists(resolved)) {
    const entries = await readdir(resolved);
    if (entries.length > 0 && !OUTPUT_SIGNATURE.every((name) => entries.includes(name))) return `The output folder ${resolved} is not empty and holds no generated site.`;
    await rm(resolved, { recursive: true, force: true });
  }
  await mkdir(resolved, { recursive: true });
  return null;
}

async function put(out, relative, content) {
  const target = path.join(out, relative);
  await mkdir(path.dirname(target), { recursive: true });
  await writeFile(target, content);
}

// Images the listings name that this run did not draw: the catalog tooling must supply them.
function missingImages(products, written) {
  const named = products.flatMap((p) => [p.logo?.src, p.icon?.src, ...(p.screenshots ?? []).map((s) => s.src)]).filter(Boolean);
  return [...new Set(named.filter((src) => !written.has(src)))];
}

export async function searchEngineModule() {
  const source = await readFile(fileURLToPath(import.meta.resolve('minisearch')), 'utf8');
  // Its documentation comments are half its weight. They all start their lines, and no
  // string or pattern in it holds a comment opener, so they come out cleanly.
  return source.replace(/^\s*\/\*[\s\S]*?\*\/[ \t]*$/gm, '').replace(/^\s*\/\/.*$/gm, '').replace(/\n{2,}/g, '\n');
}

export async function generateSite({ catalog, out, prefix = '/site', edition = 'all', publicUrl = DEFAULT_PUBLIC_URL }) {
  const normalized = normalizePrefix(prefix);
  if (normalized.error) return { error: normalized.error };
  let doc;
  try {
    doc = JSON.parse(await readFile(catalog, 'utf8'));
  } catch (error) {
    return { error: `The catalog ${catalog} could not be read: ${error.message}` };
  }
  const problem = await prepareOutput(out);
  if (problem) return { error: problem };
  const products = productsForEdition(edition, doc);
  const ctx = { prefix: normalized.value, edition, products };
  const files = [...localePages(ctx, 'en'), ...localePages(ctx, 'zh').map((p) => ({ ...p, path: `zh/${p.path}` }))];
  for (const file of files) await put(out, file.path, file.html);
  await put(out, 'open-source-notices.html', noticesPage(products));
  await put(out, 'sitemap.xml', sitemapXml(publicUrl, products));
  await put(out, 'robots.txt', robotsTxt(publicUrl));
  await put(out, 'icon.svg', siteIconSvg());
  await put(out, 'icon-32.png', siteIconPng(32));
  await put(out, 'icon-180.png', siteIconPng(180));
  await put(out, 'data/catalog.json', JSON.stringify(products));
  const written = new Set();
  for (const product of products) {
    const folder = `/assets/apps/${product.slug}`;
    await put(out, `${folder}/wordmark.svg`.slice(1), wordmarkSvg(product));
    await put(out, `${folder}/cover.svg`.slice(1), coverSvg(product));
    written.add(`${folder}/wordmark.svg`).add(`${folder}/cover.svg`);
    if ((product.screenshots ?? []).some((shot) => shot.src === `${folder}/cover.png`)) {
      await put(out, `${folder}/cover.png`.slice(1), coverPng(product));
      written.add(`${folder}/cover.png`);
    }
  }
  await put(out, 'js/site.js', await bundleModules(path.join(SITE_SOURCE, 'client/site.js')));
  // The search engine, loaded by the grid pages once they are idle or the visitor types.
  await put(out, 'js/minisearch.js', await searchEngineModule());
  // The words it searches, per language, fetched with it.
  for (const locale of ['en', 'zh']) await put(out, `js/search-${locale}.js`, searchListingsModule(ctx, locale));
  await cp(path.join(SITE_SOURCE, 'styles/site.css'), path.join(out, 'assets/site.css'));
  await cp(path.join(SITE_SOURCE, 'hero-carousel.js'), path.join(out, 'hero-carousel.js'));
  return { pages: files.length + 1, products: products.length, missingImages: missingImages(products, written) };
}
