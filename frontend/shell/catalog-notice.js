// The lasting notice of an expired catalog: downloads still work from it, but updates may be
// missing. The shell calls updateCatalogNotice() once its catalog refresh has answered; the
// notice's own button checks for a new catalog and says how that went.
import { locales } from './locales.js';
import { placeUnderTopBar } from './lasting-notice.js';
import { showToast } from './toast.js';

let freshness = null;
// The outcome of the last check from the notice, by key, with the host's reason for a failure.
let outcome = null;
let checking = false;

function noticeDate(instant, locale) {
  const date = new Date(instant);
  if (Number.isNaN(date.getTime())) return String(instant);
  return new Intl.DateTimeFormat(locale, { dateStyle: 'long' }).format(date);
}

function staleText() {
  const since = freshness.updatedAt || freshness.expires;
  return locales.text('catalogStale').replace('{date}', noticeDate(since, locales.locale));
}

function buildNotice() {
  const notice = document.createElement('div');
  notice.id = 'catalog-notice';
  notice.className = 'catalog-notice';
  const line = document.createElement('p');
  line.className = 'catalog-notice-text';
  line.setAttribute('role', 'status');
  line.style.margin = '0';
  const check = document.createElement('button');
  check.type = 'button';
  check.className = 'small-primary outline-button';
  check.id = 'catalog-check';
  check.addEventListener('click', checkForCatalog);
  const said = document.createElement('p');
  said.className = 'catalog-notice-outcome';
  said.setAttribute('role', 'status');
  said.style.margin = '0';
  notice.append(line, check, said);
  placeUnderTopBar(notice);
  return notice;
}

function renderCatalogNotice() {
  let notice = document.getElementById('catalog-notice');
  if (!freshness || freshness.expired !== true) {
    if (notice) notice.remove();
    return;
  }
  if (!notice) notice = buildNotice();
  notice.querySelector('.catalog-notice-text').textContent = staleText();
  const check = notice.querySelector('#catalog-check');
  check.textContent = locales.text(checking ? 'catalogChecking' : 'catalogCheck');
  if (checking) check.setAttribute('aria-disabled', 'true');
  else check.removeAttribute('aria-disabled');
  const said = outcome ? locales.text(outcome.key) : '';
  notice.querySelector('.catalog-notice-outcome').textContent = outcome && outcome.detail ? `${said} ${outcome.detail}` : said;
}

async function readFreshness() {
  const bridge = window.quillmere;
  if (!bridge || typeof bridge.getCatalogFreshness !== 'function') return false;
  try {
    freshness = await bridge.getCatalogFreshness();
  } catch (_) {
    freshness = null;
  }
  return true;
}

export async function updateCatalogNotice() {
  if (await readFreshness()) renderCatalogNotice();
}

// "Check for a new catalog": one refresh, then the notice says what came of it; a new catalog
// that is current takes the notice away and says so once.
async function checkForCatalog() {
  const bridge = window.quillmere;
  if (checking || !bridge) return;
  checking = true;
  outcome = null;
  renderCatalogNotice();
  let failure = null;
  try {
    await bridge.refreshCatalog();
  } catch (error) {
    failure = typeof error === 'string' ? error : (error && error.message) || '';
  }
  checking = false;
  await readFreshness();
  if (failure !== null) outcome = { key: 'catalogCheckFailed', detail: failure };
  else if (freshness && freshness.expired === true) outcome = { key: 'catalogStillOld', detail: '' };
  else outcome = null;
  const stays = freshness && freshness.expired === true;
  const hadFocus = document.activeElement && document.activeElement.id === 'catalog-check';
  renderCatalogNotice();
  if (!stays) {
    if (hadFocus) document.getElementById('main-content')?.focus();
    showToast(() => locales.text('catalogNowCurrent'));
  }
}

document.addEventListener('quillmere:locale-changed', renderCatalogNotice);
