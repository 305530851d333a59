// The page script: brings the page's download controls and catalog grids to life from the
// data the generated page carries.
import { DownloadButton } from './download-control.js';
import { CatalogGrid } from './catalog-grid.js';
import { listenForDownloadStates, postToParent, onParentMessage } from './frame-messages.js';
import { currentSurface } from './storage.js';
import { bindCopyButtons } from './copy-buttons.js';
import { InstallBadges } from './install-badges.js';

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
// Inside the program one language choice serves both: the page follows the link to its
// other-language version, and the shell takes the same language.
for (const link of document.querySelectorAll('a.language-switch')) {
  link.addEventListener('click', () => {
    if (currentSurface().isDesktop) postToParent('locale-changed', { locale: link.hreflang.startsWith('zh') ? 'zh' : 'en' });
  });
}
InstallBadges(document);
// The shell's skip link: the catalog's search, or the page's content where there is no search.
onParentMessage('focus-search', () => {
  (document.querySelector('input[data-filter="search"]') ?? document.getElementById('main'))?.focus();
});
// The shell names the product page in its breadcrumb; any other page clears the name.
const productControl = document.querySelector('div.download-control[data-product-id]');
postToParent('page-shown', {
  productId: productControl?.dataset.productId ?? '',
  title: productControl ? document.querySelector('h1')?.textContent.trim() ?? '' : '',
  path: location.pathname,
});
// Inside the program, Alt+Left and the mouse's back button go back a page, as in a browser.
if (currentSurface().isDesktop) {
  document.addEventListener('keydown', (event) => {
    if (event.key !== 'ArrowLeft' || !event.altKey || event.ctrlKey || event.metaKey || event.shiftKey) return;
    event.preventDefault();
    history.back();
  });
  document.addEventListener('mouseup', (event) => {
    if (event.button !== 3) return;
    event.preventDefault();
    history.back();
  });
}
document.documentElement.dataset.siteReady = 'true';
