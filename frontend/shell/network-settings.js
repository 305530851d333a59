// Settings' proxy row: the system's proxy (the default), none, or one proxy as host:port, and
// what a request for a package address takes now and what the system's settings answer for it.
import { locales } from './locales.js';
import { operationError } from './state.js';
import { proxyLabels, proxyLines } from './proxy-wording.js';

// `root` is the shell's document; each visit to Settings asks the host for the proxy's routes.
export function mountNetworkSettings(root, store, actions) {
  const row = root.getElementById('settings-proxy');
  let shown = null;  // the host's last answer
  let problem = '';  // the host's refusal of the last text, until the next change

  function renderProxy() {
    if (!row) return;
    const labels = proxyLabels(locales.locale);
    const mode = row.querySelector('#proxy-mode');
    const address = row.querySelector('#proxy-address');
    row.querySelector('#proxy-title').textContent = labels.proxy;
    mode.setAttribute('aria-label', labels.proxy);
    for (const option of mode.options) option.textContent = labels[option.value];
    address.setAttribute('aria-label', labels.address);
    row.querySelector('#proxy-save').textContent = labels.save;
    const lines = proxyLines(shown, labels);
    row.querySelector('#proxy-now').textContent = lines.now;
    row.querySelector('#proxy-system').textContent = lines.system;
    const error = row.querySelector('#proxy-error');
    error.textContent = problem;
    error.hidden = !problem;
    address.hidden = mode.value !== 'manual';
  }

  function showAnswer(settings) {
    shown = settings;
    problem = '';
    if (row && settings?.proxy) {
      row.querySelector('#proxy-mode').value = settings.proxy.mode;
      row.querySelector('#proxy-address').value = settings.proxy.address ?? '';
    }
    renderProxy();
  }

  async function loadNetworkSettings() {
    if (!row || !actions.offers('getNetworkSettings')) return;
    try {
      showAnswer(await actions.getNetworkSettings());
    } catch (_) {
      // The row keeps its last lines; the next visit asks again.
    }
  }

  async function saveProxy() {
    const mode = row.querySelector('#proxy-mode').value;
    const address = row.querySelector('#proxy-address').value;
    try {
      showAnswer(await actions.setProxy(mode, mode === 'manual' ? address : undefined));
    } catch (error) {
      problem = operationError(error);
      renderProxy();
    }
  }

  function attachNetworkSettings() {
    if (!row) return;
    row.querySelector('#proxy-mode').addEventListener('change', () => {
      problem = '';
      renderProxy();
    });
    row.querySelector('#proxy-save').addEventListener('click', saveProxy);
    root.addEventListener('quillmere:locale-changed', renderProxy);
    renderProxy();
  }

  if (!actions.connected) return;
  attachNetworkSettings();
  store.subscribe((state, previous) => {
    if (state.viewEntries !== previous.viewEntries && state.currentView === 'settings') loadNetworkSettings();
  });
}
