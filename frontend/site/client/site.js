// The page script: brings the page's download controls and catalog grids to life from the
// data the generated page carries.
import { DownloadButton } from './download-control.js';
import { CatalogGrid } from './catalog-grid.js';
import { listenForDownloadStates } from './frame-messages.js';
import { bindCopyButtons } from './copy-buttons.js';

// Before anything else: the shell posts the download states on the frame's load event.
listenForDownloadStates();
bindCopyButtons();

function pageData(root, selector) {
  const script = root.querySelector(selector);
  return script ? JSON.parse(script.textContent) : null;
}

for (const control of document.querySelectorAll('div.download-control')) {
  const product = pageData(control, 'script[data-listing]');
  if (product) DownloadButton(control, product);
}
for (const grid of document.querySelectorAll('[data-catalog-grid]')) {
  CatalogGrid(grid, pageData(grid, 'script[data-grid-listings]') ?? [], document.documentElement.dataset.locale);
}
document.documentElement.dataset.siteReady = 'true';
