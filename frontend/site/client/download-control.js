// The product page's download control (DownloadButton): chooses the platform and package
// that fit the machine, reports platform choices to the shell and becomes Install once
// the shell says the package is ready.
import { DEFAULT_LABELS, choosePlatform, choosePackage, controlView } from '../lib/download-choice.js';
import { isDownloadAllowed } from '../lib/catalog.js';
import { currentSurface, rememberDesktopSurface, writeSession, PLATFORM_KEY } from './storage.js';
import { postToParent, onDownloadState, latestDownload, installedVersion, onInstallStates } from './frame-messages.js';
import { progressView } from '../lib/download-progress.js';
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
    feedback: '',
  };
  const status = statusArea(root, button);
  const second = secondButton(button, (kind) => postToParent(kind === 'stop' ? 'request-stop' : 'request-uninstall', { productId: product.id, platform: state.platform }));

  // What the program reported for the chosen platform: null off the desktop surface or when
  // nothing changes the plain download button.
  function progress() {
    if (!state.isDesktop) return null;
    return progressView({
      download: latestDownload(product.id, state.platform),
      installed: installedVersion(product.id, state.platform),
      version: product.release?.version ?? '',
      labels,
    });
  }

  function render() {
    const shown = progress();
    // A wait before the next try counts down without a new message.
    clearTimeout(state.countdown);
    if (shown?.countdown) state.countdown = setTimeout(render, 1000);
    const view = controlView({ product, platform: state.platform, architecture: state.architecture, isDesktop: state.isDesktop, ready: shown?.action === 'install', approved, labels });
    const reported = !view.disabled && shown;
    if (reported) Object.assign(view, { label: shown.label, icon: shown.icon, disabled: shown.disabled, installs: shown.action === 'install' });
    state.action = reported ? shown.action : 'download';
    root.dataset.selectedPlatform = view.platform;
    if (select) {
      select.value = view.platform;
      select.disabled = view.selectDisabled;
    }
    // An Install button is no package link: without a URL the shell's click interceptor
    // leaves it alone and the click reaches the shell as "request-install".
    // The same holds for every state that the page answers itself (a retry, a running download).
    if (state.action !== 'download') delete button.dataset.downloadUrl;
    else button.dataset.downloadUrl = view.url;
    if (reported) button.dataset.downloadState = shown.state;
    else delete button.dataset.downloadState;
    button.dataset.downloadPlatform = view.platform;
    // While the program works on the package the button only says so: it stays focusable, so
    // the keyboard stays on it from Download through progress to Install.
    const busy = Boolean(reported) && view.disabled;
    button.disabled = view.disabled && !busy;
    if (busy) button.setAttribute('aria-disabled', 'true');
    else button.removeAttribute('aria-disabled');
    label.textContent = view.label;
    const icon = button.querySelector('.button-icon');
    if (icon?.dataset.icon !== view.icon) {
      const fresh = buttonIcon(view.icon);
      if (icon) icon.replaceWith(fresh);
      else button.prepend(fresh);
    }
    feedback.textContent = state.feedback;
    if (reported?.uninstall) second.show(reported.uninstall, 'uninstall');
    else second.show(reported?.stop ?? '', 'stop');
    status.show(reported || null);
  }

  select?.addEventListener('change', () => {
    // The shell posts a state only when it changes, so the new platform takes the last one heard.
    state.platform = select.value;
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
    if (state.action === 'install') {
      if (!postToParent('request-install', { productId: product.id, platform: state.platform })) {
        state.feedback = labels.noPackage;
        render();
      }
      return;
    }
    if (state.action === 'retry') {
      const members = { productId: product.id, platform: state.platform };
      if (state.architecture === 'x64' || state.architecture === 'arm64') members.architecture = state.architecture;
      postToParent('request-download', members);
      return;
    }
    if (state.action === 'open-folder') {
      postToParent('request-open-folder', { productId: product.id, platform: state.platform });
      return;
    }
    if (state.action === 'none') return;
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
    render();
  });
  onInstallStates(render);

  render();
}

// Beside the button: Uninstall for an installed product, which the program runs from its
// Installed view, or Stop while the program downloads the package. Built on first use, so pages
// outside the program never have it.
function secondButton(button, onClick) {
  let second = null;
  return {
    show(label, kind) {
      if (!label) {
        // The keyboard on a Stop that goes away stays on the control's own button.
        if (second && !second.hidden && document.activeElement === second) button.focus();
        if (second) second.hidden = true;
        return;
      }
      if (!second) {
        second = document.createElement('button');
        second.type = 'button';
        second.className = 'secondary-button second-button';
        second.addEventListener('click', () => onClick(second.dataset.kind));
        button.after(second);
      }
      second.dataset.kind = kind;
      second.classList.toggle('uninstall-button', kind === 'uninstall');
      second.classList.toggle('stop-button', kind === 'stop');
      second.textContent = label;
      second.hidden = false;
    },
  };
}

// Below the button: a bar while the program downloads or checks the package, and one line saying
// what happened. The bar is built on first use; pages outside the program never show it.
function statusArea(root, button) {
  let area = null;
  let meter = null;
  let line = null;
  function build() {
    area = document.createElement('div');
    area.className = 'download-status';
    meter = document.createElement('progress');
    meter.className = 'download-meter';
    line = document.createElement('span');
    line.className = 'download-status-text';
    area.append(meter, line);
    (root.querySelector('.second-button') ?? button).after(area);
  }
  return {
    show(view) {
      if (!view || (!view.meter && !view.status)) {
        if (area) area.hidden = true;
        return;
      }
      if (!area) build();
      area.hidden = false;
      area.dataset.kind = view.statusKind;
      meter.hidden = !view.meter;
      if (view.meter) {
        meter.max = view.meter.max;
        if (view.meter.value === null) meter.removeAttribute('value');
        else meter.value = view.meter.value;
        meter.setAttribute('aria-label', view.label);
      }
      line.textContent = view.status;
      // Progress changes many times a second; only outcomes are announced.
      if (view.statusKind === 'progress') line.removeAttribute('role');
      else line.setAttribute('role', view.statusKind === 'error' ? 'alert' : 'status');
    },
  };
}
