// The lasting notice of a program that cannot save its files (a full disk, a read-only data
// folder): the lists still show what was read, but changes may be lost until it is fixed. The
// shell asks at start and after each change of the downloads list.
import { locales } from './locales.js';

let health = null;

function renderSaveNotice() {
  let notice = document.getElementById('save-notice');
  if (!health || health.canSave !== false) {
    if (notice) notice.remove();
    return;
  }
  if (!notice) {
    notice = document.createElement('p');
    notice.id = 'save-notice';
    notice.className = 'catalog-notice';
    notice.setAttribute('role', 'alert');
    const topbar = document.querySelector('.topbar');
    if (topbar) topbar.after(notice);
    else document.body.prepend(notice);
  }
  notice.textContent = locales.text('cannotSave').replace('{reason}', String(health.reason || ''));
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
