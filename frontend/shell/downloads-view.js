// The Downloads view: one row per download with the actions its state allows, the count on the
// navigation button, and the notices of downloads that ended while the user was elsewhere.
import { locales, text } from './locales.js';
import { errorText, operationError } from './state.js';
import { fill, compareVersions, recordedDate } from './format.js';
import { describeFailure, failureReason, failureNextStep, withNextStep, retryAction } from './failure-wording.js';
import { downloadLabels } from './download-labels.js';
import { STOPPABLE_STATES, isActive, hasLocalFile, stateText, TransferRates } from './download-state.js';
import { isWaitingToRetry, isWaitingForNetwork } from './retry-wording.js';
import {
  element, actionButton, titleLine, emptyState, focusedRowControl, restoreRowControl, limitActions, progressBar, showProgress
} from './rows.js';
import { showToast, failureToast } from './toast.js';
import { showLastingNotice } from './lasting-notice.js';

const POLL_MS = 1000;

// A row is reused while everything it shows apart from its progress stays the same.
const ROW_FIELDS = ['state', 'name', 'version', 'platform', 'productId'];

const ROWS_BUILT_PER_TASK = 25;

const TILE_COLOURS = 8;
// Lower-case to upper-case inside a word ("MonitorControl") is where a tile may wrap it.
const WORD_JOINT = /(?<=\p{Ll})(?=\p{Lu})/u;
// Scripts written without spaces wrap between any two characters, so only runs of others count.
const UNBREAKABLE_RUN = /[^\s\u2E80-\u9FFF\uAC00-\uD7AF\uF900-\uFAFF\uFF00-\uFFEF]+/gu;

function tileColour(key) {
  let hash = 0;
  for (const char of String(key)) hash = (hash * 31 + char.codePointAt(0)) >>> 0;
  return hash % TILE_COLOURS;
}

// `root` is the shell's document; `askConfirm` the shell's confirmation dialog. Answers what the
// page's start needs: the poll that stands in for a host that stops telling.
export function mountDownloadsView(root, store, actions, { askConfirm }) {
  const downloadList = root.getElementById('download-list');
  const downloadCount = root.getElementById('download-count');
  const clearFinishedButton = root.getElementById('clear-finished');
  const offlineNotice = root.getElementById('offline-notice');
  // Downloads that failed while the user was elsewhere; the badge keeps them until Downloads is opened.
  const unseenFailures = new Set();
  const transferRates = new TransferRates();

  // Handlers read entry.item, so a reused row acts on the record it shows now.
  function downloadActions(entry) {
    const item = entry.item;
    const buttons = element('div', 'download-actions');
    const state = item.state;
    if (STOPPABLE_STATES.includes(state)) {
      entry.stop = actionButton('stop', 'small-primary outline-button', (button) => stopDownload(entry.item, button));
      buttons.append(entry.stop);
    } else if (state === 'stopping') {
      // The status line already says "Stopping…"; the button stays where Stop was, disabled.
      const stopping = actionButton('stop', 'small-primary outline-button');
      stopping.disabled = true;
      buttons.append(stopping);
    }
    if (state === 'ready') {
      const android = item.platform === 'android';
      buttons.append(actionButton('showFile', 'small-primary outline-button', () => showFile(entry.item)));
      const installed = installedRecordFor(item);
      if (installed) {
        // Recorded as installed in this version or a newer one: nothing to install from here.
        buttons.append(element('span', 'installed-note', fill(text('installedOn'), { date: recordedDate(installed.installedAt, locales.locale) })));
      } else {
        buttons.append(actionButton(android ? 'open' : 'install', 'small-primary', () => actions.installPackage(entry.item)));
        if (!android) buttons.append(actionButton('markInstalled', 'text-button', () => markInstalled(entry.item)));
      }
    }
    const retry = retryAction(item);
    if (retry) buttons.append(actionButton(retry, 'small-primary', () => actions.continueDownload(entry.item)));
    if (!isActive(item)) {
      const remove = actionButton('removeFromList', 'text-button', () => actions.removeDownload(entry.item, false));
      remove.title = text('removeFromListHint');
      buttons.append(remove);
      if (hasLocalFile(item)) {
        const erase = actionButton('deleteFile', 'text-button danger-button', () => deleteDownload(entry.item));
        erase.title = text('deleteFileHint');
        buttons.append(erase);
      }
    }
    return limitActions(buttons);
  }

  function rowStillFits(entry, item, locale) {
    const shown = entry.item;
    if (entry.locale !== locale || ROW_FIELDS.some((field) => shown[field] !== item[field])) return false;
    if ((entry.note || '') !== (store.state.downloadNotes.get(String(item.id)) || '')) return false;
    if (item.state === 'ready' && entry.installed !== Boolean(installedRecordFor(item))) return false;
    if (item.state === 'failed' && (shown.error || '') !== (item.error || '')) return false;
    // Whether a stopped download still has a file decides its buttons.
    return !['failed', 'canceled'].includes(item.state) || hasLocalFile(shown) === hasLocalFile(item);
  }

  // The product's name in a small coloured tile. Words wrap only between words or at a joint inside
  // a compound, never mid-word; the longest piece sets the type size so that it fits the tile.
  function nameTile(item, name) {
    const mark = element('span', `download-mark tile-${tileColour(item.productId ?? name)}`);
    mark.setAttribute('role', 'img');
    mark.setAttribute('aria-label', name);
    const label = element('span', 'download-mark-text');
    const pieces = name.split(WORD_JOINT);
    pieces.forEach((piece, index) => {
      if (index) label.append(root.createElement('wbr'));
      label.append(piece);
    });
    // A long name also has to fit in the tile's lines, not only its longest word.
    const longest = Math.max(1, ...pieces.flatMap((piece) => (piece.match(UNBREAKABLE_RUN) || []).map((run) => run.length)));
    const letters = Math.max(longest, Math.ceil(name.length / 2.4));
    mark.style.setProperty('--tile-letters', String(Math.min(letters, 16)));
    mark.append(label);
    return mark;
  }

  function buildDownloadRow(item, locale) {
    const entry = { item, locale, stop: null, note: store.state.downloadNotes.get(String(item.id)) || '',
      installed: item.state === 'ready' && Boolean(installedRecordFor(item)) };
    const name = String(item.name ?? '');
    const row = element('article', 'download-row');
    row.setAttribute('aria-label', name);

    const mark = nameTile(item, name);

    const info = element('div', 'download-info');
    entry.shownStatus = stateText(item, locales.locale);
    entry.status = element('div', 'download-state', entry.shownStatus);
    if (typeof item.state === 'string' && /^[\w-]+$/.test(item.state)) entry.status.classList.add(item.state);
    entry.shownProgress = {};
    entry.bar = progressBar(item, entry.shownProgress);
    let statusLine = entry.status;
    if (item.state === 'downloading') {
      // Speed and time left sit at the end of the status line.
      statusLine = element('div', 'download-status-line');
      entry.rate = element('span', 'download-rate');
      showRate(entry, item);
      statusLine.append(entry.status, entry.rate);
    }
    info.append(titleLine(item), statusLine, entry.bar);
    if (entry.note) {
      const note = element('div', 'row-error', entry.note);
      note.setAttribute('role', 'alert');
      info.append(note);
    }
    const next = item.state === 'failed' ? failureNextStep(describeFailure(item.error), downloadLabels(locale)) : '';
    if (next) info.append(element('div', 'download-next', next));
    if (item.state === 'failed' && item.error) {
      const details = element('details', 'download-error');
      details.append(element('summary', '', text('technicalDetails')), element('div', 'download-error-text', String(item.error)));
      info.append(details);
    }

    const buttons = downloadActions(entry);
    row.classList.toggle('single-action', buttons.children.length === 1);
    row.dataset.rowKey = String(item.id);
    row.append(mark, info, buttons);
    entry.row = row;
    return entry;
  }

  function showRate(entry, item) {
    const rate = isWaitingToRetry(item) ? '' : transferRates.text(item, locales.locale, text('timeLeft'));
    if (entry.shownRate === rate) return;
    entry.shownRate = rate;
    entry.rate.textContent = rate;
    entry.rate.hidden = !rate;
  }

  function refreshDownloadRow(entry, item) {
    entry.item = item;
    const status = stateText(item, locales.locale);
    if (entry.shownStatus !== status) entry.status.textContent = status;
    entry.shownStatus = status;
    if (entry.rate) showRate(entry, item);
    showProgress(entry.bar, item, entry.shownProgress);
    // A new rendering gives a pressed Stop button back, as a rebuilt row would.
    if (entry.stop && entry.stop.disabled) entry.stop.disabled = false;
  }

  let downloadRows = new Map();
  // The entries on screen in list order, once every row of the list is built.
  let shownEntries = [];
  let pendingRows = 0;

  // Many events a second carry the whole list; rebuilding only the rows that changed keeps each
  // rendering short, and leaves open technical details open while other downloads progress.
  function renderDownloads(records, previous) {
    // Rendering the same list again (a language change) is no new measure of the transfers.
    if (records !== previous) transferRates.observe(records, performance.now());
    if (records !== previous) noticeEndedDownloads(previous, records);
    renderDownloadCount();
    if (clearFinishedButton) renderClearFinished();
    renderOfflineNotice(records);
    const shown = newestFirst(records);
    if (shown.length === 0 || !refreshShownRows(shown)) renderDownloadRows(shown);
  }

  // Rows again from the list as it is, after something beside the list changed (installs, notes).
  function rerenderDownloadRows() {
    renderDownloadRows(newestFirst(store.state.lastDownloads));
  }

  // One lasting notice while downloads wait for the machine's network, in place of a failure each.
  function renderOfflineNotice(records) {
    if (!offlineNotice) return;
    const offline = records.some(isWaitingForNetwork);
    const wording = offline ? downloadLabels(locales.locale).offlineNotice : '';
    if (offlineNotice.textContent !== wording) offlineNotice.textContent = wording;
    offlineNotice.hidden = !offline;
  }

  // Installed, but Windows finishes it at the next restart: a notice that stays until then, said
  // again in each language the user picks.
  function renderRestartNotice() {
    const { restartsNeeded } = store.state;
    if (!restartsNeeded.size) return;
    showLastingNotice('restart-notice', 'status', [...restartsNeeded.values()].map(({ key, name }) => fill(text(key), { name })).join(' '));
  }

  // The host appends new records, so its order read backwards puts the newest on top.
  function newestFirst(records) {
    return records.slice().reverse();
  }

  // Active downloads are counted; with none, failures the user has not seen yet keep a mark.
  function renderDownloadCount() {
    let active = 0;
    const records = store.state.lastDownloads;
    for (const item of records) if (isActive(item)) active += 1;
    for (const id of unseenFailures) {
      if (!records.some((item) => String(item.id) === id && item.state === 'failed')) unseenFailures.delete(id);
    }
    const attention = active === 0 && unseenFailures.size > 0;
    downloadCount.textContent = attention ? '!' : String(active);
    downloadCount.classList.toggle('attention', attention);
    if (attention) downloadCount.title = text('failedNotice');
    else downloadCount.removeAttribute('title');
    downloadCount.hidden = active === 0 && !attention;
  }

  // Opening Downloads shows the failures; the badge's mark has said what it had to.
  function markFailuresSeen() {
    if (!unseenFailures.size) return;
    unseenFailures.clear();
    renderDownloadCount();
  }

  // A download that just became ready or failed is announced with what to do next, unless the
  // Downloads view, which shows it anyway, is open.
  function noticeEndedDownloads(previous, records) {
    if (!previous.length) return;
    const before = new Map(previous.map((item) => [String(item.id), item.state]));
    for (const item of records) {
      const was = before.get(String(item.id));
      if (isActive(item)) announcedFailures.delete(String(item.id));
      if (!was || !isActive({ state: was }) || isActive(item)) continue;
      if (item.state === 'ready') announceReady(item);
      else if (item.state === 'failed') announceFailure(item);
    }
  }

  function announceReady(item) {
    if (store.state.currentView === 'downloads') return;
    const android = item.platform === 'android';
    showToast(() => fill(text('downloadReady'), { name: String(item.name ?? '') }), '',
      { label: () => text(android ? 'open' : 'install'), run: () => actions.installPackage(item) });
  }

  function announceFailure(item) {
    if (store.state.currentView === 'downloads' || announcedFailures.has(String(item.id))) return;
    unseenFailures.add(String(item.id));
    showFailure(item);
  }

  function showFailure(item) {
    announcedFailures.add(String(item.id));
    const failure = describeFailure(item.error);
    const key = failure.kind === 'verification' ? 'verificationFailedNotice' : 'downloadFailedNotice';
    const detail = () => {
      const labels = downloadLabels(locales.locale);
      return withNextStep(failure.kind === 'verification' ? '' : failureReason(failure, labels), failure, labels);
    };
    showToast(() => fill(text(key), { name: String(item.name ?? '') }), detail,
      { label: () => text('details'), run: () => actions.setView('downloads') });
  }

  // After a download was asked for: "added" while it runs; a request that failed at once (the
  // server said no before anything arrived) says why instead, as any failure does.
  function announceRequested(id) {
    const item = store.state.lastDownloads.find((record) => String(record.id) === String(id));
    if (item && item.state === 'failed') {
      if (!announcedFailures.has(String(item.id))) {
        unseenFailures.add(String(item.id));
        renderDownloadCount();
        showFailure(item);
      }
      return;
    }
    showToast(text('added'));
  }

  // Failures already told, by id, until the download runs again: a request's answer and the
  // host's list may both bring the same one.
  const announcedFailures = new Set();

  // Builds at most ROWS_BUILT_PER_TASK new rows now and the rest in later tasks, so that a long
  // list never blocks the page for long; a newer list takes over the pending work.
  function renderDownloadRows(records) {
    clearTimeout(pendingRows);
    shownEntries = [];
    if (records.length === 0) {
      downloadRows = new Map();
      downloadList.replaceChildren(emptyState('noDownloads', () => actions.setView('browse')));
      return;
    }
    const locale = locales.locale;
    const next = new Map();
    const rows = [];
    const entries = [];
    let built = 0;
    let complete = true;
    for (const item of records) {
      const key = String(item.id);
      let entry = next.has(key) ? null : downloadRows.get(key);
      if (entry && rowStillFits(entry, item, locale)) {
        refreshDownloadRow(entry, item);
      } else {
        if (built === ROWS_BUILT_PER_TASK) {
          complete = false;
          break;
        }
        entry = buildDownloadRow(item, locale);
        built += 1;
      }
      if (!next.has(key)) next.set(key, entry);
      rows.push(entry.row);
      entries.push(entry);
    }
    if (!complete) {
      for (const [key, entry] of downloadRows) if (!next.has(key)) next.set(key, entry);
      pendingRows = setTimeout(rerenderDownloadRows, 0);
    }
    downloadRows = next;
    const focused = focusedRowControl(downloadList);
    placeRows(downloadList, rows);
    restoreRowControl(downloadList, focused);
    if (complete) shownEntries = entries;
  }

  // Most renderings bring the same records in the same order with new progress: those refresh
  // the rows in place and allocate nothing.
  function refreshShownRows(records) {
    const locale = locales.locale;
    if (shownEntries.length !== records.length) return false;
    for (let index = 0; index < records.length; index += 1) {
      const entry = shownEntries[index];
      if (entry.item.id !== records[index].id || !rowStillFits(entry, records[index], locale)) return false;
    }
    for (let index = 0; index < records.length; index += 1) refreshDownloadRow(shownEntries[index], records[index]);
    return true;
  }

  function placeRows(list, rows) {
    const children = list.children;
    let same = 0;
    while (same < rows.length && same < children.length && children[same] === rows[same]) same += 1;
    if (same === children.length) list.append(...rows.slice(same));
    else if (same === rows.length) while (list.children.length > rows.length) list.lastElementChild.remove();
    else if (endsWithShownRows(children, rows)) list.prepend(...rows.slice(0, rows.length - children.length));
    else list.replaceChildren(...rows);
  }

  // New downloads go on top of the rows already shown: only they are inserted, so a long list is
  // not laid out again for each one.
  function endsWithShownRows(children, rows) {
    const offset = rows.length - children.length;
    if (offset <= 0) return false;
    for (let index = 0; index < children.length; index += 1) if (children[index] !== rows[index + offset]) return false;
    return true;
  }

  // A fallback for a host that stops telling: while its lists arrive, asking again for the
  // whole list would only add work (a long history makes every list large).
  function pollDownloads() {
    const { lastDownloads, lastListAt } = store.state;
    // A wait's countdown moves on without a new list.
    if (lastDownloads.some(isWaitingToRetry)) rerenderDownloadRows();
    if (performance.now() - lastListAt < POLL_MS * 2) return;
    if (lastDownloads.some(isActive)) actions.refreshDownloads();
  }

  function stopDownload(item, button) {
    button.disabled = true;
    actions.cancelDownload(item.id).then(actions.reloadDownloads, (error) => {
      button.disabled = false;
      showToast(text('requestFailed'), operationError(error));
    });
  }

  function showFile(item) {
    actions.noteDownload(item, '');
    actions.revealDownload(item.id).catch((error) => actions.noteDownload(item, 'showFileFailed', error));
  }

  // The install record of this download's app in its version or a newer one, if any.
  function installedRecordFor(item) {
    return store.state.lastInstalls.find((record) => record.productId === item.productId && record.platform === item.platform
      && compareVersions(record.version, item.version) >= 0) || null;
  }

  function markInstalled(item) {
    actions.saveInstallRecord(item, 'confirmMarkInstalled').catch(failureToast('requestFailed'));
  }

  async function deleteDownload(item) {
    const confirmed = await askConfirm({ title: String(item.name ?? ''), message: text('confirmDeleteDownload'), confirmKey: 'deleteFile', danger: true });
    if (!confirmed) return;
    actions.removeDownload(item, true);
  }

  // Clear finished: every download that is no longer running leaves the list; the files stay in
  // the downloads folder.

  function renderClearFinished() {
    clearFinishedButton.hidden = !store.state.lastDownloads.some((item) => !isActive(item));
  }

  async function clearFinished() {
    const finished = store.state.lastDownloads.filter((item) => !isActive(item));
    for (const item of finished) {
      try {
        await actions.removeDownloadRecord(item.id);
      } catch (error) {
        showToast(text('removeFailed'), errorText(error, ''));
        break;
      }
    }
    await actions.reloadDownloads();
    if (root.activeElement === clearFinishedButton && clearFinishedButton.hidden) root.getElementById('main-content')?.focus();
  }

  if (clearFinishedButton) clearFinishedButton.addEventListener('click', clearFinished);

  store.subscribe((state, previous) => {
    if (state.lastDownloads !== previous.lastDownloads || state.locale !== previous.locale) {
      renderDownloads(state.lastDownloads, previous.lastDownloads);
    } else if (state.downloadNotes !== previous.downloadNotes
      || (state.lastInstalls !== previous.lastInstalls && state.lastDownloads.length)) {
      // Rows again from the list as it is: a note or an install record changes their buttons.
      rerenderDownloadRows();
    }
    if (state.restartsNeeded !== previous.restartsNeeded || state.locale !== previous.locale) renderRestartNotice();
    if (state.viewEntries !== previous.viewEntries && state.currentView === 'downloads') markFailuresSeen();
    if (state.requested && state.requested !== previous.requested) announceRequested(state.requested.id);
  });
  renderDownloads(store.state.lastDownloads, store.state.lastDownloads);

  return {
    startPoll() {
      setInterval(pollDownloads, POLL_MS);
    }
  };
}
