// The lasting notice of an expired catalog: downloads still work from it, but updates may be
// missing. The shell calls updateCatalogNotice() once its catalog refresh has answered.
import { locales } from './locales.js';
import { showLastingNotice } from './lasting-notice.js';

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
  showLastingNotice('catalog-notice', 'status', freshness && freshness.expired === true ? staleText() : null);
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
