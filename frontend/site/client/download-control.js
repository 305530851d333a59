// The product page's download control (DownloadButton): chooses the platform and package
// that fit the machine, reports platform choices to the shell and becomes Install once
// the shell says the package is ready.
import { DEFAULT_LABELS, choosePlatform, choosePackage, controlView } from '../lib/download-choice.js';
import { isDownloadAllowed } from '../lib/catalog.js';
import { currentSurface, rememberDesktopSurface, writeSession, PLATFORM_KEY } from './storage.js';
import { postToParent, onDownloadState, latestDownloadState } from './frame-messages.js';
import { buttonIcon } from './icons.js';

function readLabels(root) {
  try {
    return { ...DEFAULT_LABELS, ...JSON.parse(root.dataset.labels ?? '{}') };
  } catch {
    return DEFAULT_LABELS;
  }
}

export function DownloadButton(root, product) {
  const labels = readLabels(root);
  const approved = isDownloadAllowed(product);
  const select = root.querySelector('select.platform-select');
  const button = root.querySelector('button.primary-button');
  const label = button.querySelector('.button-label');
  const feedback = root.querySelector('span.download-feedback');

  const surface = currentSurface();
  rememberDesktopSurface(surface);
  const state = {
    isDesktop: surface.isDesktop,
    architecture: surface.architecture,
    platform: choosePlatform(product, surface.platform, window.navigator.userAgent),
    ready: false,
    feedback: '',
  };
  const isReady = (platform) => latestDownloadState(product.id, platform) === 'ready';
  state.ready = isReady(state.platform);

  function render() {
    const view = controlView({ product, platform: state.platform, architecture: state.architecture, isDesktop: state.isDesktop, ready: state.ready, approved, labels });
    root.dataset.selectedPlatform = view.platform;
    if (select) {
      select.value = view.platform;
      select.disabled = view.selectDisabled;
    }
    // An Install button is no package link: without a URL the shell's click interceptor
    // leaves it alone and the click reaches the shell as "request-install".
    if (view.installs) {
      delete button.dataset.downloadUrl;
      button.dataset.downloadState = 'ready';
    } else {
      button.dataset.downloadUrl = view.url;
      delete button.dataset.downloadState;
    }
    button.dataset.downloadPlatform = view.platform;
    button.disabled = view.disabled;
    label.textContent = view.label;
    const icon = button.querySelector('.button-icon');
    if (icon?.dataset.icon !== view.icon) {
      const fresh = buttonIcon(view.icon);
      if (icon) icon.replaceWith(fresh);
      else button.prepend(fresh);
    }
    feedback.textContent = state.feedback;
  }

  select?.addEventListener('change', () => {
    state.platform = select.value;
    // The shell posts a state only when it changes, so the new platform takes the last one heard.
    state.ready = isReady(state.platform);
    state.feedback = '';
    if (state.isDesktop && (state.platform === 'windows' || state.platform === 'macos')) {
      writeSession(PLATFORM_KEY, state.platform);
      const address = new URL(window.location.href);
      address.searchParams.set('platform', state.platform);
      window.history.replaceState(window.history.state, '', address);
      postToParent('platform-changed', { platform: state.platform });
    }
    render();
  });

  button.addEventListener('click', () => {
    if (!approved) return;
    if (state.ready && state.isDesktop) {
      if (!postToParent('request-install', { productId: product.id, platform: state.platform })) {
        state.feedback = labels.noPackage;
        render();
      }
      return;
    }
    const url = choosePackage(product, state.platform, state.architecture)?.url;
    if (url) {
      window.location.assign(url);
    } else {
      state.feedback = labels.noPackage;
      render();
    }
  });

  onDownloadState((message) => {
    if (message.productId !== product.id || message.platform !== state.platform) return;
    state.ready = message.state === 'ready';
    render();
  });

  render();
}
