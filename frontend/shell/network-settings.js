// Settings' proxy row: the system's proxy (the default), none, or one proxy as host:port, and
// what a request for a package address takes now and what the system's settings answer for it.
import { locales } from './locales.js';
import { shell, operationError } from './state.js';
import { proxyLabels, proxyLines } from './proxy-wording.js';

const row = document.getElementById('settings-proxy');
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

export async function loadNetworkSettings() {
  if (!row || !shell.bridge?.getNetworkSettings) return;
  try {
    showAnswer(await shell.bridge.getNetworkSettings());
  } catch (_) {
    // The row keeps its last lines; the next visit asks again.
  }
}

async function saveProxy() {
  const mode = row.querySelector('#proxy-mode').value;
  const address = row.querySelector('#proxy-address').value;
  try {
    showAnswer(await shell.bridge.setProxy(mode, mode === 'manual' ? address : undefined));
  } catch (error) {
    problem = operationError(error);
    renderProxy();
  }
}

export function attachNetworkSettings() {
  if (!row) return;
  row.querySelector('#proxy-mode').addEventListener('change', () => {
    problem = '';
    renderProxy();
  });
  row.querySelector('#proxy-save').addEventListener('click', saveProxy);
  document.addEventListener('quillmere:locale-changed', renderProxy);
  renderProxy();
}
