// The Installed view: the apps recorded as installed, their updates as they download and
// install, and the uninstall that ends with the record gone.
import { locales, text, plural } from './locales.js';
import { operationError } from './state.js';
import { fill, compareVersions, recordedTime, versionLabel } from './format.js';
import { element, actionButton, titleLine, emptyState, focusedRowControl, restoreRowControl, limitActions, progressBar } from './rows.js';
import { showToast } from './toast.js';
import { stateText } from './download-state.js';
import { retryAction } from './failure-wording.js';
import {
  installedApps, offeredUpdate, newerCatalogVersion, readUpdateChoices, writeUpdateChoices, withChoice
} from './installed-apps.js';

// `root` is the shell's document; `storage` keeps the choices about updates; `askConfirm` is the
// shell's confirmation dialog; `userAgent()` tells whether Windows' own pages can be offered.
export function mountInstalledView(root, store, actions, { askConfirm, storage, userAgent }) {
  const installedList = root.getElementById('installed-list');
  const installedCount = root.getElementById('installed-count');
  const installedCountLabel = root.getElementById('installed-count-label');
  const updateAllButton = root.getElementById('update-all');
  const updateAllStatus = root.getElementById('update-all-status');

  // The rows on show: recorded installs, then the apps found on this PC that are not recorded.
  let lastRows = [];
  // Skip this version / never update, per product, as kept in the shell's storage.
  let updateChoices = readUpdateChoices(storage);

  function offered(row) {
    return offeredUpdate(row, store.state.catalogVersions, updateChoices);
  }

  async function requestUpdate(record) {
    await actions.clearStaleDownloads(record.productId, record.platform);
    return actions.requestDownload(record.productId, record.platform, record.platform === 'android' ? undefined : store.state.architecture);
  }

  async function updateInstalled(record, button) {
    // Busy but still focusable: a disabled button would drop the keyboard to the page before the
    // row is rebuilt around the update's download.
    if (button.getAttribute('aria-disabled') === 'true') return;
    button.setAttribute('aria-disabled', 'true');
    let id;
    try {
      id = await requestUpdate(record);
    } catch (error) {
      button.removeAttribute('aria-disabled');
      showToast(text('requestFailed'), operationError(error));
      return;
    }
    await actions.announceRequested(id);
  }

  // Update all: every offered update is downloaded at once; each one that is ready is then opened
  // in turn, once the user confirms it. The batch's progress shows beside the button.
  const updateBatch = { ids: new Set(), asked: new Set(), asking: false };

  async function updateAll() {
    const rows = lastRows.filter(updateToRequest);
    // Busy but still focusable, as the rows' own Update is.
    if (!rows.length || updateAllButton.getAttribute('aria-disabled') === 'true') return;
    updateAllButton.setAttribute('aria-disabled', 'true');
    for (const row of rows) {
      try {
        // A failed or stopped update goes on from where it was.
        const download = updateDownloadFor(row);
        if (download) await actions.resumeDownload(download.id);
        else await requestUpdate(row);
        updateBatch.ids.add(row.productId);
      } catch (error) {
        noteInstall(row.productId, { key: 'requestFailed', detail: operationError(error), tone: 'error' });
      }
    }
    updateAllButton.removeAttribute('aria-disabled');
    await actions.reloadDownloads();
  }

  function renderUpdateBatch() {
    const updates = lastRows.filter((row) => updateBatch.ids.has(row.productId)).map(updateDownloadFor).filter(Boolean);
    const ready = updates.filter((item) => item.state === 'ready');
    updateAllStatus.textContent = updates.length ? fill(plural('updateAllProgress', updates.length), { ready: ready.length, total: updates.length }) : '';
    openReadyUpdates(ready);
  }

  async function openReadyUpdates(ready) {
    if (updateBatch.asking) return;
    const next = ready.find((item) => !updateBatch.asked.has(item.id));
    if (!next) return;
    updateBatch.asking = true;
    updateBatch.asked.add(next.id);
    // The previous question's dialog finishes closing first, so it cannot answer this one.
    await new Promise((resolve) => setTimeout(resolve));
    const name = rowName(next.productId);
    const install = await askConfirm({ title: name, message: fill(text('confirmInstallUpdate'), { name }), confirmKey: 'installUpdate' });
    if (install) await launchUpdate(next);
    updateBatch.asking = false;
    renderUpdateBatch();
  }

  async function launchUpdate(item) {
    try {
      await actions.launchReadyInstall(item);
    } catch (error) {
      showToast(text('installFailed'), operationError(error));
    }
  }

  function rowName(productId) {
    const row = lastRows.find((candidate) => candidate.productId === productId);
    return String(row ? row.name : productId);
  }

  function chooseUpdates(productId, choice) {
    updateChoices = withChoice(updateChoices, productId, choice);
    writeUpdateChoices(storage, updateChoices);
    render();
  }

  // What the last action on an installed app's row said, by product; it stays on the row until
  // the next action on it. { key, detail, tone, busy }
  const installNotes = new Map();

  function noteInstall(productId, note) {
    if (note) installNotes.set(productId, note);
    else installNotes.delete(productId);
    render();
  }

  // The newest download of a newer version than the recorded one: the update under way.
  function updateDownloadFor(record) {
    let found = null;
    for (const item of store.state.lastDownloads) {
      if (item.productId === record.productId && item.platform === record.platform
        && compareVersions(item.version, record.version) > 0) found = item;
    }
    return found;
  }

  // What the Installed rows show of their updates' downloads; a change re-renders them.
  let shownUpdateKey = '';
  function updateDownloadsKey() {
    return lastRows.map((record) => {
      const item = updateDownloadFor(record);
      return item ? `${item.id} ${item.state} ${item.bytes} ${item.totalBytes}` : '';
    }).join('\n');
  }

  function followUpdateDownloads() {
    if (!lastRows.length) return;
    if (updateDownloadsKey() !== shownUpdateKey) render();
  }

  function updateAction(record, update) {
    if (!update) {
      return offered(record) ? actionButton('update', 'small-primary', (button) => updateInstalled(record, button)) : null;
    }
    if (update.state === 'ready') return actionButton('installUpdate', 'small-primary', () => actions.installPackage(update));
    const retry = retryAction(update);
    return retry ? actionButton(retry, 'small-primary', () => actions.continueDownload(update)) : null;
  }

  // The row's actions in the order they matter: the update, the uninstall, then the choices about
  // updates and Mark as uninstalled, which are the first to go behind More on a full row.
  function installActions(record) {
    const buttons = element('div', 'download-actions');
    if (pendingMarks.has(record.productId)) {
      // Marked as uninstalled a moment ago: the one thing left to do is take it back.
      buttons.append(actionButton('undo', 'small-primary outline-button', () => undoMark(record.productId)));
      return buttons;
    }
    const note = installNotes.get(record.productId);
    const busy = Boolean(note && note.busy);
    const download = updateDownloadFor(record);
    const update = updateAction(record, download);
    if (update) buttons.append(update);
    if (record.detected) {
      // Found on this PC, not recorded: its folder, and how it is uninstalled.
      if (record.installLocation) buttons.append(actionButton('openAppFolder', 'text-button', () => openFolder(record)));
      const uninstall = actionButton('uninstall', 'text-button',
        () => { if (!busy) (record.uninstallable ? uninstallFound(record) : explainUninstall(record)); });
      if (busy) uninstall.setAttribute('aria-disabled', 'true');
      buttons.append(uninstall);
    } else if (record.uninstallerPath) {
      // While it runs the button stays focusable, so the keyboard is not dropped to the page.
      const run = actionButton('openUninstaller', 'small-primary', () => { if (!busy) runUninstaller(record); });
      if (busy) run.setAttribute('aria-disabled', 'true');
      buttons.append(run);
    } else {
      buttons.append(actionButton('uninstall', 'small-primary outline-button', () => explainUninstall(record)));
    }
    const latest = offered(record);
    if (latest && !download) {
      buttons.append(actionButton('skipVersion', 'text-button', () => chooseUpdates(record.productId, { skip: latest })));
      buttons.append(actionButton('neverUpdate', 'text-button', () => chooseUpdates(record.productId, { never: true })));
    }
    if (!record.detected) {
      // Always there: an uninstaller that removed itself, one run outside Quillmere, or Windows
      // Settings leaves only the record to drop. Undo takes it back.
      const mark = actionButton('markUninstalled', 'text-button', () => { if (!busy) markUninstalled(record); });
      if (busy) mark.setAttribute('aria-disabled', 'true');
      buttons.append(mark);
    }
    return limitActions(buttons);
  }

  function installNoteLine(record) {
    const note = pendingMarks.has(record.productId) ? { key: 'markedUninstalled', tone: 'note' } : installNotes.get(record.productId);
    if (!note) return null;
    const line = element('div', `install-note ${note.tone || 'note'}`);
    line.setAttribute('role', note.tone === 'error' ? 'alert' : 'status');
    line.textContent = note.key ? fill(text(note.key), note.params || {}) : '';
    if (note.detail) line.append(note.key ? ` ${note.detail}` : note.detail);
    // The next steps the note offers: Retry, Update anyway.
    for (const action of note.actions || []) line.append(' ', actionButton(action.key, 'text-button', action.run));
    // Where Windows' own page does the uninstalling, a button opens it.
    if (note.settings && onWindows() && actions.offers('openAppsSettings')) {
      line.append(' ', actionButton('openAppsSettings', 'text-button', () => {
        actions.openAppsSettings().catch((error) => showToast(text('openAppsSettingsFailed'), operationError(error)));
      }));
    }
    return line;
  }

  function onWindows() {
    return /\bWindows\b/.test(userAgent());
  }

  // An update the user left out says so, with Undo.
  function skippedLine(record) {
    const choice = updateChoices[record.productId];
    if (!choice || !newerCatalogVersion(record, store.state.catalogVersions) || offered(record)) return null;
    const line = element('div', 'install-skipped',
      choice.never ? text('updatesOff') : fill(text('versionSkipped'), { version: versionLabel(choice.skip) }));
    line.append(actionButton('undo', 'text-button', () => chooseUpdates(record.productId, null)));
    return line;
  }

  function installRow(record) {
    const row = element('article', 'download-row install-row');
    row.setAttribute('aria-label', String(record.name ?? ''));
    const info = element('div', 'download-info');
    info.append(titleLine(record));
    if (record.installLocation) {
      const location = element('div', 'install-location', fill(text('labelValue'), { label: text('location'), value: String(record.installLocation) }));
      location.title = String(record.installLocation);
      info.append(location);
    }
    if (record.detected) info.append(element('div', 'install-found', text('foundOnPc')));
    else info.append(element('div', 'download-state ready', `${text('recorded')} · ${recordedTime(record.installedAt, locales.locale)}`));
    const latest = offered(record);
    const update = updateDownloadFor(record);
    if (update) {
      // The update's own download, as the Downloads view shows it.
      const line = element('div', `install-update download-state ${update.state}`,
        `${versionLabel(update.version)} · ${stateText(update, locales.locale)}`);
      info.append(line, progressBar(update, {}));
    } else if (latest) {
      info.append(element('div', 'install-update',
        fill(text('updateAvailable'), { from: versionLabel(record.version), to: versionLabel(latest) })));
    }
    const skipped = skippedLine(record);
    if (skipped) info.append(skipped);
    const note = installNoteLine(record);
    if (note) info.append(note);
    const actions = installActions(record);
    row.classList.toggle('single-action', actions.children.length === 1);
    row.dataset.rowKey = String(record.productId ?? '');
    row.append(info, actions);
    return row;
  }

  // An offered update Update all can start or start again: none downloaded yet, or its download
  // failed or was stopped.
  function updateToRequest(row) {
    if (!offered(row)) return false;
    const download = updateDownloadFor(row);
    return !download || download.state === 'failed' || download.state === 'canceled';
  }

  // The count of offered updates on the Installed entry of the sidebar, said in words beside it for
  // readers and as its tooltip, and Update all.
  function renderUpdateCount() {
    const count = lastRows.filter(offered).length;
    const label = count ? fill(plural('updatesAvailable', count), { count }) : '';
    installedCount.hidden = count === 0;
    installedCount.textContent = String(count);
    installedCountLabel.textContent = label;
    if (count) installedCount.title = label;
    else installedCount.removeAttribute('title');
    updateAllButton.hidden = !lastRows.some(updateToRequest);
  }

  function render() {
    const { lastInstalls, detectedInstalls } = store.state;
    lastRows = installedApps(lastInstalls, detectedInstalls);
    shownUpdateKey = updateDownloadsKey();
    renderUpdateCount();
    renderUpdateBatch();
    if (lastRows.length === 0) {
      installedList.replaceChildren(emptyState('noInstalls', () => actions.setView('browse')));
      return;
    }
    const rows = root.createDocumentFragment();
    for (const record of lastRows) rows.append(installRow(record));
    const focused = focusedRowControl(installedList);
    installedList.replaceChildren(rows);
    restoreRowControl(installedList, focused);
  }

  updateAllButton.addEventListener('click', updateAll);

  // Notes that wait for a change made outside Quillmere (an uninstaller still running, Windows
  // Settings): coming back to the window reads Windows' list again.
  const OUTSIDE_CHANGE_NOTES = new Set(['foundUninstallerStarted', 'foundUninstallerEnded', 'uninstallHowFound']);
  root.defaultView?.addEventListener('focus', () => {
    if ([...installNotes.values()].some((note) => OUTSIDE_CHANGE_NOTES.has(note.key))) actions.refreshDetectedInstalls();
  });

  // Where the host can wait for the uninstaller it answers once it has ended, and has already
  // dropped the record when the app is gone; elsewhere the row says to mark it once finished.
  async function runUninstaller(record) {
    const productId = record.productId;
    noteInstall(productId, { key: 'uninstallerRunning', tone: 'note', busy: true });
    let run;
    try {
      run = await actions.openUninstaller(productId);
    } catch (error) {
      noteInstall(productId, { key: 'uninstallerFailed', detail: operationError(error), tone: 'error' });
      return;
    }
    if (run && run.uninstalled) {
      installNotes.delete(productId);
      await actions.refreshInstalls();
      showToast(text('uninstallRecorded'));
      return;
    }
    noteInstall(productId, { key: run && run.finished ? 'uninstallerEndedAppRemains' : 'uninstallerStarted', tone: 'note' });
  }

  // Mark as uninstalled takes the row away at once with Undo; the record goes once Undo is past.
  const MARK_UNDO_MS = 8000;
  const pendingMarks = new Map();

  function markUninstalled(record) {
    const productId = record.productId;
    installNotes.delete(productId);
    clearTimeout(pendingMarks.get(productId));
    pendingMarks.set(productId, setTimeout(() => forgetRecord(productId), MARK_UNDO_MS));
    render();
  }

  function undoMark(productId) {
    clearTimeout(pendingMarks.get(productId));
    pendingMarks.delete(productId);
    render();
    // Undo gave way to the row's own actions: the keyboard goes to the one that was used.
    const row = [...installedList.querySelectorAll('[data-row-key]')].find((node) => node.dataset.rowKey === productId);
    row?.querySelector('[data-action="markUninstalled"]')?.focus();
  }

  async function forgetRecord(productId) {
    if (!pendingMarks.has(productId)) return;
    try {
      await actions.removeInstallRecord(productId);
    } catch (error) {
      pendingMarks.delete(productId);
      // The host's sentence says why the record stays.
      noteInstall(productId, { detail: operationError(error) || text('uninstallNotRecorded'), tone: 'error' });
      return;
    }
    pendingMarks.delete(productId);
    await actions.refreshInstalls();
    showToast(() => text('uninstallRecorded'));
  }

  // An app found on this PC: after the user confirms, its entry's own uninstaller runs as Windows'
  // Apps list starts it; then Windows' list is read again and the row says how it ended.
  async function uninstallFound(record) {
    const productId = record.productId;
    const name = String(record.name ?? '');
    const confirmed = await askConfirm({ title: name, message: fill(text('confirmUninstallFound'), { name }), confirmKey: 'uninstall', danger: true });
    if (!confirmed) return;
    noteInstall(productId, { key: 'uninstallerRunning', tone: 'note', busy: true });
    let run;
    try {
      run = await actions.openUninstaller(productId);
    } catch (error) {
      noteInstall(productId, { key: 'uninstallerFailed', detail: operationError(error), tone: 'error', settings: true });
      return;
    }
    installNotes.delete(productId);
    await actions.refreshDetectedInstalls();
    if (run && run.uninstalled) {
      showToast(() => fill(text('foundUninstalled'), { name }));
      return;
    }
    noteInstall(productId, { key: run && run.finished ? 'foundUninstallerEnded' : 'foundUninstallerStarted', tone: 'note' });
  }

  function openFolder(record) {
    actions.openInstallFolder(record.productId).catch((error) => showToast(text('openAppFolderFailed'), operationError(error)));
  }

  // No uninstaller Quillmere knows of: the row says where it is done, with Windows' page a click away.
  function explainUninstall(record) {
    noteInstall(record.productId, { key: record.detected ? 'uninstallHowFound' : 'uninstallHow', tone: 'note', settings: true });
    const row = [...installedList.querySelectorAll('[data-row-key]')].find((node) => node.dataset.rowKey === record.productId);
    (row?.querySelector('.install-note [data-action="openAppsSettings"]') || row?.querySelector('[data-action="uninstall"]'))?.focus();
  }

  // A product page's Uninstall: the app's row takes over, so the keyboard, the progress and the
  // outcome are all in one place; it runs the recorded uninstaller or offers Mark as uninstalled.
  function uninstallFromPage(productId) {
    const record = lastRows.find((item) => item.productId === productId);
    const row = [...installedList.querySelectorAll('[data-row-key]')].find((node) => node.dataset.rowKey === productId);
    if (!record || !row) return;
    if (record.detected && record.uninstallable) {
      row.querySelector('[data-action="uninstall"]')?.focus();
      uninstallFound(record);
      return;
    }
    if (!record.uninstallerPath) {
      explainUninstall(record);
      return;
    }
    row.querySelector('[data-action="openUninstaller"]')?.focus();
    runUninstaller(record);
  }

  store.subscribe((state, previous) => {
    if (state.lastInstalls !== previous.lastInstalls || state.detectedInstalls !== previous.detectedInstalls
      || state.catalogVersions !== previous.catalogVersions || state.locale !== previous.locale) render();
    else if (state.lastDownloads !== previous.lastDownloads) followUpdateDownloads();
    if (state.uninstallAsked && state.uninstallAsked !== previous.uninstallAsked) uninstallFromPage(state.uninstallAsked.productId);
    if (state.installOutcome && state.installOutcome !== previous.installOutcome) {
      noteInstall(state.installOutcome.productId, state.installOutcome.note);
    }
  });
  render();
}
