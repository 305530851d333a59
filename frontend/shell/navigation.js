// The four views, the breadcrumb, the page's language, and F6 between sidebar and content.
import { locales, text } from './locales.js';
import { shell } from './state.js';
import { hideToast, toastHasAction } from './toast.js';
import { frame, loadFrameAddress, reloadStartPage, focusCatalogSearch, frameBack, frameAwayFromStart } from './frame-link.js';
import { renderDownloads, markFailuresSeen } from './downloads-view.js';
import { renderInstalls } from './installed-view.js';

const panels = Array.from(document.querySelectorAll('[data-panel]'));
export const navButtons = Array.from(document.querySelectorAll('button[data-view]'));
const breadcrumb = document.getElementById('breadcrumb');
const languageSelect = document.getElementById('settings-language-select');

function breadcrumbKey() {
  return shell.currentView === 'browse' ? 'browseSoftware' : shell.currentView;
}

// On Browse the skip link leads to the catalog's search; elsewhere to the view's content.
const skipLink = document.querySelector('.skip-link');
function renderSkipLink() {
  const key = shell.currentView === 'browse' ? 'skipToSearch' : 'skipToContent';
  skipLink.dataset.i18n = key;
  skipLink.textContent = text(key);
}

export function skipToContent(event) {
  if (shell.currentView !== 'browse') return;
  event.preventDefault();
  focusCatalogSearch();
}

// On Browse the breadcrumb also names the product page that the frame shows, and offers Back
// once the frame has left the catalog's start page.
const backButton = document.getElementById('frame-back');
backButton.addEventListener('click', frameBack);

export function renderBreadcrumb() {
  renderSkipLink();
  const hidden = !(shell.currentView === 'browse' && frameAwayFromStart());
  // Back to the start page: the keyboard goes on into the catalog, not to nowhere.
  if (hidden && !backButton.hidden && document.activeElement === backButton) frame.focus();
  backButton.hidden = hidden;
  const key = breadcrumbKey();
  breadcrumb.dataset.i18n = key;
  breadcrumb.textContent = shell.currentView === 'browse' && shell.shownProduct ? `${text(key)} / ${shell.shownProduct}` : text(key);
}

export function setView(view) {
  shell.currentView = view;
  for (const panel of panels) panel.hidden = panel.dataset.panel !== view;
  for (const button of navButtons) {
    const selected = button.dataset.view === view;
    button.classList.toggle('selected', selected);
    if (selected) button.setAttribute('aria-current', 'page');
    else button.removeAttribute('aria-current');
  }
  if (view === 'downloads') {
    // The view shows what the notice said; the notice would only cover the rows.
    if (toastHasAction()) hideToast();
    markFailuresSeen();
  }
  if (view === 'browse') shell.shownProduct = '';
  renderBreadcrumb();
  if (view === 'browse' && shell.browseUrl) reloadStartPage();
}

export function renderLocale() {
  const locale = locales.locale;
  document.documentElement.lang = locale;
  for (const node of document.querySelectorAll('[data-i18n]')) node.textContent = text(node.dataset.i18n);
  languageSelect.value = locale;
  // The catalog has English and Chinese pages; other languages read it in English.
  document.getElementById('catalog-languages').hidden = locale === 'en' || locale === 'zh' || (shell.appConfig || {}).edition === 'open-source';
  renderBreadcrumb();
  if (shell.siteBase && shell.hostReady) loadFrameAddress(locale);
  renderDownloads(shell.lastDownloads);
  renderInstalls(shell.lastInstalls);
}

export function setLocale(locale) {
  locales.set(locale);
  renderLocale();
}

// Alt+Left and the mouse's back button go back a page in the catalog, as in a browser; inside the
// frame its pages do the same themselves.
export function goBackKey(event) {
  const key = event.type === 'keydown' && event.key === 'ArrowLeft' && event.altKey && !event.ctrlKey && !event.metaKey && !event.shiftKey;
  const button = event.type === 'mouseup' && event.button === 3;
  if ((!key && !button) || shell.currentView !== 'browse') return;
  event.preventDefault();
  frameBack();
}

// F6 moves between the sidebar and the content, as browsers move between their panes.
export function switchPane(event) {
  if (event.key !== 'F6' || event.altKey || event.ctrlKey || event.metaKey) return;
  event.preventDefault();
  const inSidebar = document.querySelector('.sidebar').contains(document.activeElement);
  if (!inSidebar) {
    (navButtons.find((button) => button.classList.contains('selected')) || navButtons[0]).focus();
  } else if (shell.currentView === 'browse') {
    frame.focus();
  } else {
    const panel = panels.find((node) => !node.hidden);
    const first = panel && panel.querySelector('button, a[href], input, select');
    if (first) first.focus();
  }
}
