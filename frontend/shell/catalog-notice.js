// The lasting notice of an expired catalog: downloads still work from it, but updates may be
// missing. The shell calls updateCatalogNotice() once its catalog refresh has answered.
import { locales } from './locales.js';

let freshness = null;

function noticeDate(instant, locale) {
  const date = new Date(instant);
  if (Number.isNaN(date.getTime())) return String(instant);
  return new Intl.DateTimeFormat(locale, { dateStyle: 'long' }).format(date);
}

function staleText() {
  const since = freshness.updatedAt || freshness.expires;
  return locales.text('catalogStale').replace('{date}', noticeDate(since, locales.locale));
}

function renderCatalogNotice() {
  let notice = document.getElementById('catalog-notice');
  if (!freshness || freshness.expired !== true) {
    if (notice) notice.remove();
    return;
  }
  if (!notice) {
    notice = document.createElement('p');
    notice.id = 'catalog-notice';
    notice.className = 'catalog-notice';
    notice.setAttribute('role', 'status');
    const topbar = document.querySelector('.topbar');
    if (topbar) topbar.after(notice);
    else document.body.prepend(notice);
  }
  notice.textContent = staleText();
}

export async function updateCatalogNotice() {
  const bridge = window.quillmere;
  if (!bridge || typeof bridge.getCatalogFreshness !== 'function') return;
  try {
    freshness = await bridge.getCatalogFreshness();
  } catch (_) {
    freshness = null;
  }
  renderCatalogNotice();
}

document.addEventListener('quillmere:locale-changed', renderCatalogNotice);
