// Messages between the site and the desktop shell that frames it.
export const NAMESPACE = 'quillmere';

export function isInFrame() {
  return window.parent !== window;
}

// The shell checks our origin; we cannot know its, so the target origin is "*".
export function postToParent(type, members) {
  if (!isInFrame()) return false;
  window.parent.postMessage({ namespace: NAMESPACE, type, ...members }, '*');
  return true;
}

// Only the parent window speaks for the shell; messages from any other window are dropped.
export function onParentMessage(type, handler) {
  window.addEventListener('message', (event) => {
    if (event.source !== window.parent) return;
    const data = event.data;
    if (!data || typeof data !== 'object' || data.namespace !== NAMESPACE || data.type !== type) return;
    handler(data);
  });
}

// The shell posts every download state once when the frame loads and afterwards only the
// ones that change, often before the listings are fetched and the controls exist. The
// latest state per product and platform is kept here so a control built later still hears it.
const latestStates = new Map();
const stateListeners = new Set();
const stateKey = (productId, platform) => `${productId}\n${platform}`;
let listening = false;

// The shell also says which products are installed, in one message for the whole install log.
let installs = new Map();
const installListeners = new Set();

export function listenForDownloadStates() {
  if (listening) return;
  listening = true;
  onParentMessage('download-state', (message) => {
    if (typeof message.productId !== 'string' || typeof message.platform !== 'string') return;
    latestStates.set(stateKey(message.productId, message.platform), message);
    for (const listener of stateListeners) listener(message);
  });
  onParentMessage('install-states', (message) => {
    if (!Array.isArray(message.items)) return;
    const next = new Map();
    for (const item of message.items) {
      if (item && typeof item.productId === 'string' && typeof item.platform === 'string' && typeof item.version === 'string') {
        next.set(stateKey(item.productId, item.platform), { version: item.version, latestVersion: typeof item.latestVersion === 'string' ? item.latestVersion : '' });
      }
    }
    installs = next;
    for (const listener of installListeners) listener();
  });
}

// The whole last message: its state and, from newer shells, bytes, total and failure.
export function latestDownload(productId, platform) {
  return latestStates.get(stateKey(productId, platform)) ?? null;
}

export function latestDownloadState(productId, platform) {
  return latestDownload(productId, platform)?.state ?? null;
}

export function installedVersion(productId, platform) {
  return installs.get(stateKey(productId, platform)) ?? null;
}

export function onInstallStates(listener) {
  listenForDownloadStates();
  installListeners.add(listener);
}

export function onDownloadState(listener) {
  listenForDownloadStates();
  stateListeners.add(listener);
}
