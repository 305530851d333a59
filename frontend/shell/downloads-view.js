// The Downloads view: one row per download with the actions its state allows, the count on the
// navigation button, and the notices of downloads that ended while the user was elsewhere.
import { locales, text } from './locales.js';
import { shell, ignoreFailure, errorText, operationError } from './state.js';
import { fill, compareVersions, recordedDate, versionLabel } from './format.js';
import { isNewerVersion } from './version-order.js';
import { showLastingNotice } from './lasting-notice.js';
import { describeFailure, failureReason, failureNextStep, withNextStep, mustStartOver, retryCannotHelp } from './failure-wording.js';
import { downloadLabels } from './download-labels.js';
import {
  STOPPABLE_STATES, isActive, hasLocalFile, stateText, progressLimits, TransferRates
} from './download-state.js';
import { isWaitingToRetry, isWaitingForNetwork } from './retry-wording.js';
import { element, actionButton, titleLine, emptyState, focusedRowControl, restoreRowControl, limitActions } from './rows.js';
import { showToast, failureToast } from './toast.js';
import { askConfirm, askInstallLocation, closeInstallDialog } from './dialogs.js';
import { setView } from './navigation.js';
import { publishChangedStates } from './frame-link.js';
import { renderInstalls, followUpdateDownloads, noteInstallOutcome, refreshDetectedInstalls } from './installed-view.js';

const POLL_MS = 1000;

const downloadList = document.getElementById('download-list');
const downloadCount = document.getElementById('download-count');
const clearFinishedButton = document.getElementById('clear-finished');

let downloadRefreshInFlight = false;
// Downloads that failed while the user was elsewhere; the badge keeps them until Downloads is opened.
const unseenFailures = new Set();
const transferRates = new TransferRates();

// `shown` remembers what the bar last got, so that renderings with nothing new write nothing.
function showProgress(bar, item, shown = {}) {
  const { max, value } = progressLimits(item);
  if (shown.max !== max) bar.max = max;
  if (shown.value !== value) {
    if (value === null) bar.removeAttribute('value');
    else bar.value = value;
  }
  shown.max = max;
  shown.value = value;
}

export function progressBar(item, shown) {
  const bar = element('progress', 'download-progress');
  showProgress(bar, item, shown);
  bar.setAttribute('aria-label', String(item.name ?? ''));
  return bar;
}

// Handlers read entry.item, so a reused row acts on the record it shows now.
function downloadActions(entry) {
  const item = entry.item;
  const actions = element('div', 'download-actions');
  const state = item.state;
  if (STOPPABLE_STATES.includes(state)) {
    entry.stop = actionButton('stop', 'small-primary outline-button', (button) => stopDownload(entry.item, button));
    actions.append(entry.stop);
  } else if (state === 'stopping') {
    // The status line already says "Stopping…"; the button stays where Stop was, disabled.
    const stopping = actionButton('stop', 'small-primary outline-button');
    stopping.disabled = true;
    actions.append(stopping);
  }
  if (state === 'ready') {
    const android = item.platform === 'android';
    actions.append(actionButton('showFile', 'small-primary outline-button', () => showFile(entry.item)));
    const installed = installedRecordFor(item);
    if (installed) {
      // Recorded as installed in this version or a newer one: nothing to install from here.
      actions.append(element('span', 'installed-note', fill(text('installedOn'), { date: recordedDate(installed.installedAt, locales.locale) })));
    } else {
      actions.append(actionButton(android ? 'open' : 'install', 'small-primary', () => installPackage(entry.item)));
      if (!android) actions.append(actionButton('markInstalled', 'text-button', () => markInstalled(entry.item)));
    }
  }
  const retry = retryAction(item);
  if (retry) actions.append(actionButton(retry, 'small-primary', () => continueDownload(entry.item)));
  if (!isActive(item)) {
    const remove = actionButton('removeFromList', 'text-button', () => removeDownloadRecord(entry.item));
    remove.title = text('removeFromListHint');
    actions.append(remove);
    if (hasLocalFile(item)) {
      const erase = actionButton('deleteFile', 'text-button danger-button', () => deleteDownload(entry.item));
      erase.title = text('deleteFileHint');
      actions.append(erase);
    }
  }
  return limitActions(actions);
}

// The one way on from a stopped or failed download, named the same wherever it is offered:
// Continue after a stop, Try again after a failure, Download again when nothing is left to
// continue from, and nothing when the server said the file is not there.
export function retryAction(item) {
  if (item.state === 'canceled') return 'continue';
  if (item.state !== 'failed' || retryCannotHelp(item)) return null;
  return mustStartOver(item) ? 'downloadAgain' : 'tryAgain';
}

// A row is reused while everything it shows apart from its progress stays the same.
const ROW_FIELDS = ['state', 'name', 'version', 'platform', 'productId'];

function rowStillFits(entry, item, locale) {
  const shown = entry.item;
  if (entry.locale !== locale || ROW_FIELDS.some((field) => shown[field] !== item[field])) return false;
  if ((entry.note || '') !== (downloadNotes.get(String(item.id)) || '')) return false;
  if (item.state === 'ready' && entry.installed !== Boolean(installedRecordFor(item))) return false;
  if (item.state === 'failed' && (shown.error || '') !== (item.error || '')) return false;
  // Whether a stopped download still has a file decides its buttons.
  return !['failed', 'canceled'].includes(item.state) || hasLocalFile(shown) === hasLocalFile(item);
}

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

// The product's name in a small coloured tile. Words wrap only between words or at a joint inside
// a compound, never mid-word; the longest piece sets the type size so that it fits the tile.
function nameTile(item, name) {
  const mark = element('span', `download-mark tile-${tileColour(item.productId ?? name)}`);
  mark.setAttribute('role', 'img');
  mark.setAttribute('aria-label', name);
  const label = element('span', 'download-mark-text');
  const pieces = name.split(WORD_JOINT);
  pieces.forEach((piece, index) => {
    if (index) label.append(document.createElement('wbr'));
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
  const entry = { item, locale, stop: null, note: downloadNotes.get(String(item.id)) || '',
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

  const actions = downloadActions(entry);
  row.classList.toggle('single-action', actions.children.length === 1);
  row.dataset.rowKey = String(item.id);
  row.append(mark, info, actions);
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
const ROWS_BUILT_PER_TASK = 25;

// Many events a second carry the whole list; rebuilding only the rows that changed keeps each
// rendering short, and leaves open technical details open while other downloads progress.
export function renderDownloads(items) {
  const records = Array.isArray(items) ? items : [];
  const previous = shell.lastDownloads;
  // Rendering the same list again (a language change) is no new measure of the transfers.
  if (records !== previous) transferRates.observe(records, performance.now());
  shell.lastDownloads = records;
  publishChangedStates(records);
  renderRestartNotice();
  followUpdateDownloads();
  if (records !== previous) noticeEndedDownloads(previous, records);
  renderDownloadCount();
  if (clearFinishedButton) renderClearFinished();
  renderOfflineNotice(records);
  const shown = newestFirst(records);
  if (shown.length === 0 || !refreshShownRows(shown)) renderDownloadRows(shown);
}

// Rows again from the list as it is, after something beside the list changed (installs, notes).
export function rerenderDownloadRows() {
  renderDownloadRows(newestFirst(shell.lastDownloads));
}

// One lasting notice while downloads wait for the machine's network, in place of a failure each.
const offlineNotice = document.getElementById('offline-notice');
function renderOfflineNotice(records) {
  if (!offlineNotice) return;
  const offline = records.some(isWaitingForNetwork);
  const wording = offline ? downloadLabels(locales.locale).offlineNotice : '';
  if (offlineNotice.textContent !== wording) offlineNotice.textContent = wording;
  offlineNotice.hidden = !offline;
}

// The host appends new records, so its order read backwards puts the newest on top.
function newestFirst(records) {
  return records.slice().reverse();
}

// Active downloads are counted; with none, failures the user has not seen yet keep a mark.
function renderDownloadCount() {
  let active = 0;
  for (const item of shell.lastDownloads) if (isActive(item)) active += 1;
  for (const id of unseenFailures) {
    if (!shell.lastDownloads.some((item) => String(item.id) === id && item.state === 'failed')) unseenFailures.delete(id);
  }
  const attention = active === 0 && unseenFailures.size > 0;
  downloadCount.textContent = attention ? '!' : String(active);
  downloadCount.classList.toggle('attention', attention);
  if (attention) downloadCount.title = text('failedNotice');
  else downloadCount.removeAttribute('title');
  downloadCount.hidden = active === 0 && !attention;
}

// Opening Downloads shows the failures; the badge's mark has said what it had to.
export function markFailuresSeen() {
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
  if (shell.currentView === 'downloads') return;
  const android = item.platform === 'android';
  showToast(() => fill(text('downloadReady'), { name: String(item.name ?? '') }), '',
    { label: () => text(android ? 'open' : 'install'), run: () => installPackage(item) });
}

function announceFailure(item) {
  if (shell.currentView === 'downloads' || announcedFailures.has(String(item.id))) return;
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
    { label: () => text('details'), run: () => setView('downloads') });
}

// After a download was asked for: "added" while it runs; a request that failed at once (the
// server said no before anything arrived) says why instead, as any failure does.
export async function announceRequested(id) {
  await reloadDownloads();
  const item = shell.lastDownloads.find((record) => String(record.id) === String(id));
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
    downloadList.replaceChildren(emptyState('noDownloads', () => setView('browse')));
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

// Fetch after an action: a failed fetch leaves the list as it is and says nothing.
export function reloadDownloads() {
  return shell.bridge.listDownloads().then(renderDownloads, ignoreFailure);
}

async function refreshDownloads() {
  if (downloadRefreshInFlight) return;
  downloadRefreshInFlight = true;
  try {
    renderDownloads(await shell.bridge.listDownloads());
  } catch (_) {
    // The next tick tries again.
  } finally {
    downloadRefreshInFlight = false;
  }
}

// A fallback for a host that stops telling: while its lists arrive, asking again for the
// whole list would only add work (a long history makes every list large).
function pollDownloads() {
  // A wait's countdown moves on without a new list.
  if (shell.lastDownloads.some(isWaitingToRetry)) rerenderDownloadRows();
  if (performance.now() - shell.lastListAt < POLL_MS * 2) return;
  if (shell.lastDownloads.some(isActive)) refreshDownloads();
}

export function startDownloadPoll() {
  setInterval(pollDownloads, POLL_MS);
}

function stopDownload(item, button) {
  button.disabled = true;
  shell.bridge.cancelDownload(item.id).then(reloadDownloads, (error) => {
    button.disabled = false;
    showToast(text('requestFailed'), operationError(error));
  });
}

// What went wrong with a download's last action, by id; it stays on the row until the next
// action on it, while a toast would vanish and cover the page.
const downloadNotes = new Map();

function noteDownload(item, key, error) {
  const id = String(item.id);
  if (key) {
    const reason = operationError(error);
    downloadNotes.set(id, reason ? `${text(key)} ${reason}` : text(key));
  } else if (!downloadNotes.delete(id)) {
    return;
  }
  rerenderDownloadRows();
}

function showFile(item) {
  noteDownload(item, '');
  shell.bridge.revealDownload(item.id).catch((error) => noteDownload(item, 'showFileFailed', error));
}

export function installPackage(item, options) {
  noteDownload(item, '');
  launchReadyInstall(item, options).catch((error) => {
    noteDownload(item, 'installFailed', error);
    if (shell.currentView !== 'downloads') showToast(text('installFailed'), operationError(error));
  });
}

// The install record of this download's app in its version or a newer one, if any.
function installedRecordFor(item) {
  return shell.lastInstalls.find((record) => record.productId === item.productId && record.platform === item.platform
    && compareVersions(record.version, item.version) >= 0) || null;
}

function markInstalled(item) {
  saveInstallRecord(item, 'confirmMarkInstalled').catch(failureToast('requestFailed'));
}

export function continueDownload(item) {
  noteDownload(item, '');
  // The host's change event brings the new state; no fetch here.
  shell.bridge.resumeDownload(item.id).catch((error) => noteDownload(item, 'requestFailed', error));
}

function removeDownloadRecord(item) {
  shell.bridge.removeDownload(item.id, false).then(reloadDownloads, (error) => {
    showToast(text('removeFailed'), errorText(error, ''));
  });
}

async function deleteDownload(item) {
  const confirmed = await askConfirm({ title: String(item.name ?? ''), message: text('confirmDeleteDownload'), confirmKey: 'deleteFile', danger: true });
  if (!confirmed) return;
  shell.bridge.removeDownload(item.id, true).then(reloadDownloads, (error) => {
    showToast(text('deleteFailed'), errorText(error, ''));
  });
}

// The app this download installs is already on this PC, recorded or found in Windows' list: the
// download is its update.
function installedBefore(item) {
  return shell.lastInstalls.find((record) => record.productId === item.productId && record.platform === item.platform)
    || (item.platform === 'windows' && shell.detectedInstalls.find((found) => found.productId === item.productId)) || null;
}

async function appIsRunning(item) {
  if (typeof shell.bridge.isAppRunning !== 'function') return false;
  try {
    return (await shell.bridge.isAppRunning(item.productId)) === true;
  } catch (_) {
    return false;
  }
}

// What an installer's exit code means, in the words the row shows.
const INSTALLER_END_KEYS = { cancelled: 'installerCancelled', busy: 'installerBusy', failed: 'installerFailed' };

// An installer that did not install says why where the user started it: the app's Installed row
// for an update, with Retry, else the download's row, whose Install is the retry.
function reportInstallerEnd(item, update, ended) {
  const key = INSTALLER_END_KEYS[ended.outcome] || 'installerFailed';
  if (update) {
    noteInstallOutcome(item.productId, { key, params: { code: ended.exitCode }, tone: 'error',
      actions: [{ key: 'retry', run: () => installPackage(item) }] });
    return;
  }
  downloadNotes.set(String(item.id), fill(text(key), { code: ended.exitCode }));
  rerenderDownloadRows();
}

// Installed, but Windows finishes it at the next restart: a notice that stays until then, said
// again in each language the user picks.
const restartsNeeded = new Map();
function noteRestartNeeded(item, update) {
  restartsNeeded.set(String(item.productId), { key: update ? 'restartToFinishUpdate' : 'restartToFinishInstall', name: String(item.name ?? '') });
  renderRestartNotice();
}

function renderRestartNotice() {
  if (!restartsNeeded.size) return;
  showLastingNotice('restart-notice', 'status', [...restartsNeeded.values()].map(({ key, name }) => fill(text(key), { name })).join(' '));
}

// On Windows the host answers once the installer has ended, with its exit code when that was not
// success, and can then record the install from Windows' own list; an update is said to be done
// only once that list names its version. Otherwise the dialog asks where the software went,
// prefilled with what the list said. Its Cancel is the user's "not now".
export async function launchReadyInstall(item, { evenIfRunning = false } = {}) {
  const previous = item.platform === 'android' ? null : installedBefore(item);
  const name = String(item.name ?? '');
  if (previous) {
    // An installer would stop at files in use, or ask for a restart: the user closes the app first.
    if (!evenIfRunning && await appIsRunning(item)) {
      noteInstallOutcome(item.productId, { key: 'closeBeforeUpdate', params: { name }, tone: 'error', actions: [
        { key: 'retry', run: () => installPackage(item) },
        { key: 'updateAnyway', run: () => installPackage(item, { evenIfRunning: true }) }
      ] });
      return;
    }
    noteInstallOutcome(item.productId, null);
  }
  const ended = await shell.bridge.launchInstall(item.id);
  if (item.platform === 'android') return;
  if (ended && typeof ended === 'object' && ended.outcome !== 'restart') {
    reportInstallerEnd(item, Boolean(previous), ended);
    return;
  }
  if (ended && typeof ended === 'object') noteRestartNeeded(item, Boolean(previous));
  const found = await recordFromInstalledPrograms(item);
  if (found && found.record) {
    renderInstalls(await shell.bridge.listInstalls());
    if (previous) noteInstallOutcome(item.productId, { key: 'updatedTo', params: { version: versionLabel(found.listedVersion || found.record.version) }, tone: 'note' });
    refreshDetectedInstalls();
    offerInstallerDeletion(item, 'installFound');
    return;
  }
  // Windows still lists the version from before: the installer ended without updating.
  if (found && typeof found.listedVersion === 'string' && isNewerVersion(item.version, found.listedVersion)) {
    noteInstallOutcome(item.productId, { key: 'updateNotInstalled', params: { version: versionLabel(found.listedVersion) }, tone: 'error',
      actions: [{ key: 'retry', run: () => installPackage(item) }] });
    return;
  }
  // An update most often goes where the version before it was: its record prefills what the list
  // did not say.
  const suggested = { ...(found || {}) };
  if (previous && !suggested.installLocation) suggested.installLocation = previous.installLocation;
  if (previous && !suggested.uninstallerPath) suggested.uninstallerPath = previous.uninstallerPath;
  // Asked after an installer the host waited for, the dialog says why: Windows' list did not say.
  await saveInstallRecord(item, ended === true ? 'afterInstallerEnded' : 'afterInstaller', suggested);
}

// Once the install is recorded its installer has done its work: the toast offers to delete it.
function offerInstallerDeletion(item, key) {
  showToast(() => text(key), '', {
    label: () => text('deleteInstaller'),
    run: () => shell.bridge.removeDownload(item.id, true).then(reloadDownloads, (error) => showToast(text('deleteFailed'), errorText(error, '')))
  });
}

async function recordFromInstalledPrograms(item) {
  if (typeof shell.bridge.recordDetectedInstall !== 'function') return null;
  try {
    return await shell.bridge.recordDetectedInstall(item.id);
  } catch (_) {
    // The dialog still asks.
    return null;
  }
}

async function saveInstallRecord(item, introKey, suggested = {}) {
  // While the dialog asks, coming back to the window looks in Windows' list again: an installer
  // that wrote its entry late is recorded from it, and the dialog closes.
  let found = false;
  const lookAgain = async () => {
    if (item.platform === 'android') return;
    const again = await recordFromInstalledPrograms(item);
    if (again && again.record) {
      found = true;
      closeInstallDialog(item);
    }
  };
  window.addEventListener('focus', lookAgain);
  let recorded;
  try {
    recorded = await askInstallLocation(item, introKey, suggested);
  } finally {
    window.removeEventListener('focus', lookAgain);
  }
  if (!recorded) return;
  renderInstalls(await shell.bridge.listInstalls());
  offerInstallerDeletion(item, found ? 'installFound' : 'installRecorded');
}

// Clear finished: every download that is no longer running leaves the list; the files stay in
// the downloads folder.

function renderClearFinished() {
  clearFinishedButton.hidden = !shell.lastDownloads.some((item) => !isActive(item));
}

async function clearFinished() {
  const finished = shell.lastDownloads.filter((item) => !isActive(item));
  for (const item of finished) {
    try {
      await shell.bridge.removeDownload(item.id, false);
    } catch (error) {
      showToast(text('removeFailed'), errorText(error, ''));
      break;
    }
  }
  await reloadDownloads();
  if (document.activeElement === clearFinishedButton && clearFinishedButton.hidden) document.getElementById('main-content')?.focus();
}

if (clearFinishedButton) clearFinishedButton.addEventListener('click', clearFinished);
