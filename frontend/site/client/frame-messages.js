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

export function listenForDownloadStates() {
  if (listening) return;
  listening = true;
  onParentMessage('download-state', (message) => {
    if (typeof message.productId !== 'string' || typeof message.platform !== 'string') return;
    latestStates.set(stateKey(message.productId, message.platform), message.state);
    for (const listener of stateListeners) listener(message);
  });
}

export function latestDownloadState(productId, platform) {
  return latestStates.get(stateKey(productId, platform)) ?? null;
}

export function onDownloadState(listener) {
  listenForDownloadStates();
  stateListeners.add(listener);
}
