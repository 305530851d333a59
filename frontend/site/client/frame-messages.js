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
