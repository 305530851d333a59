// The lasting notice of a program that cannot save its files (a full disk, a read-only data
// folder): the lists still show what was read, but changes may be lost until it is fixed. The
// shell asks at start and after each change of the downloads list.
import { locales } from './locales.js';
import { showLastingNotice } from './lasting-notice.js';

let health = null;

function renderSaveNotice() {
  const text = health && health.canSave === false ? locales.text('cannotSave').replace('{reason}', String(health.reason || '')) : null;
  showLastingNotice('save-notice', 'alert', text);
}

export async function updateSaveNotice() {
  const bridge = window.quillmere;
  if (!bridge || typeof bridge.getSaveHealth !== 'function') return;
  try {
    health = await bridge.getSaveHealth();
  } catch (_) {
    health = null;
  }
  renderSaveNotice();
}

document.addEventListener('quillmere:locale-changed', renderSaveNotice);
