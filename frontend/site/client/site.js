// The page script: checks the listings against the catalog schema, then brings the
// page's download controls and catalog grids to life.
import { assertValidCatalog } from '../lib/catalog-schema.js';
import { DownloadButton } from './download-control.js';
import { CatalogGrid, LocalizedGrid } from './catalog-grid.js';
import { listenForDownloadStates, postToParent } from './frame-messages.js';
import { bindCopyButtons } from './copy-buttons.js';
import { InstallBadges } from './install-badges.js';

// Before anything is awaited: the shell posts the download states on the frame's load
// event, which does not wait for the listings below.
listenForDownloadStates();
// Copying needs no listings: it works even when the catalog data fails to load.
bindCopyButtons();

const CATALOG_DATA = new URL('../data/catalog.json', import.meta.url);

async function loadListings() {
  const response = await fetch(CATALOG_DATA);
  if (!response.ok) throw new Error(`The catalog data could not be loaded (${response.status} ${response.statusText}).`);
  return response.json();
}

const listings = assertValidCatalog(await loadListings());
const byId = new Map(listings.map((product) => [product.id, product]));

for (const control of document.querySelectorAll('div.download-control')) {
  const product = byId.get(control.dataset.productId);
  if (product) DownloadButton(control, product);
}
for (const grid of document.querySelectorAll('[data-catalog-grid]')) CatalogGrid(grid, byId);
for (const grid of document.querySelectorAll('[data-localized-grid]')) {
  const labels = JSON.parse(grid.dataset.categoryLabels ?? '{}');
  LocalizedGrid(grid, byId, (category) => labels[category] ?? category);
}
InstallBadges(document);
// The shell names the product page in its breadcrumb; any other page clears the name.
const productControl = document.querySelector('div.download-control[data-product-id]');
postToParent('page-shown', {
  productId: productControl?.dataset.productId ?? '',
  title: productControl ? document.querySelector('h1')?.textContent.trim() ?? '' : '',
});
document.documentElement.dataset.siteReady = 'true';
