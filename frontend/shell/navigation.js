// The four views, the breadcrumb, the page's language, and F6 between sidebar and content.
// Drawn from the store: the view shown, the product page the frame shows, the language.
import { locales, text } from './locales.js';
import { frameAwayFromStart } from './frame-address.js';

// `root` is the shell's document; `frame` the catalog frame, where the keyboard goes on Browse.
export function mountNavigation(root, store, actions, frame) {
  const panels = Array.from(root.querySelectorAll('[data-panel]'));
  const navButtons = Array.from(root.querySelectorAll('button[data-view]'));
  const breadcrumb = root.getElementById('breadcrumb');
  const languageSelect = root.getElementById('settings-language-select');
  const skipLink = root.querySelector('.skip-link');
  // On Browse the breadcrumb also names the product page that the frame shows, and offers Back
  // once the frame has left the catalog's start page.
  const backButton = root.getElementById('frame-back');

  // On Browse the skip link leads to the catalog's search; elsewhere to the view's content.
  function renderSkipLink(state) {
    const key = state.currentView === 'browse' ? 'skipToSearch' : 'skipToContent';
    skipLink.dataset.i18n = key;
    skipLink.textContent = text(key);
  }

  function renderBreadcrumb(state) {
    renderSkipLink(state);
    const hidden = !(state.currentView === 'browse' && frameAwayFromStart(state.framePath, state.browseUrl));
    // Back to the start page: the keyboard goes on into the catalog, not to nowhere.
    if (hidden && !backButton.hidden && root.activeElement === backButton) frame.focus();
    backButton.hidden = hidden;
    const key = state.currentView === 'browse' ? 'browseSoftware' : state.currentView;
    breadcrumb.dataset.i18n = key;
    breadcrumb.textContent = state.currentView === 'browse' && state.shownProduct ? `${text(key)} / ${state.shownProduct}` : text(key);
  }

  function renderView(state) {
    const view = state.currentView;
    for (const panel of panels) panel.hidden = panel.dataset.panel !== view;
    for (const button of navButtons) {
      const selected = button.dataset.view === view;
      button.classList.toggle('selected', selected);
      if (selected) button.setAttribute('aria-current', 'page');
      else button.removeAttribute('aria-current');
    }
  }

  function renderLocale(state) {
    const locale = locales.locale;
    root.documentElement.lang = locale;
    for (const node of root.querySelectorAll('[data-i18n]')) node.textContent = text(node.dataset.i18n);
    languageSelect.value = locale;
    // The catalog has English and Chinese pages; other languages read it in English.
    root.getElementById('catalog-languages').hidden = locale === 'en' || locale === 'zh' || (state.appConfig || {}).edition === 'open-source';
  }

  store.subscribe((state, previous) => {
    if (state.viewEntries !== previous.viewEntries) renderView(state);
    const relabel = state.locale !== previous.locale || state.appConfig !== previous.appConfig
      || state.hostReady !== previous.hostReady || state.siteBase !== previous.siteBase;
    if (relabel) renderLocale(state);
    if (relabel || state.viewEntries !== previous.viewEntries || state.shownProduct !== previous.shownProduct
      || state.framePath !== previous.framePath || state.browseUrl !== previous.browseUrl) renderBreadcrumb(state);
  });
  renderLocale(store.state);
  renderBreadcrumb(store.state);

  for (const button of navButtons) button.addEventListener('click', () => actions.openView(button.dataset.view));
  languageSelect.addEventListener('change', () => actions.setLocale(languageSelect.value));

  // F6 moves between the sidebar and the content, as browsers move between their panes.
  function switchPane(event) {
    if (event.key !== 'F6' || event.altKey || event.ctrlKey || event.metaKey) return;
    event.preventDefault();
    const inSidebar = root.querySelector('.sidebar').contains(root.activeElement);
    if (!inSidebar) {
      (navButtons.find((button) => button.classList.contains('selected')) || navButtons[0]).focus();
    } else if (store.state.currentView === 'browse') {
      frame.focus();
    } else {
      const panel = panels.find((node) => !node.hidden);
      const first = panel && panel.querySelector('button, a[href], input, select');
      if (first) first.focus();
    }
  }

  return { switchPane };
}
