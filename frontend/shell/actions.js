// Everything the shell asks of the host, and the change to the store after each answer. Views
// call these and redraw from the store; no view calls another. `ui` brings the toast and the
// dialogs that some actions need, so that this module reaches no page element of its own.
import { locales, text } from './locales.js';
import { ignoreFailure, errorText, operationError, storeSessionPlatform } from './state.js';
import { compareVersions, fill, versionLabel } from './format.js';
import { isActive } from './download-state.js';
import { isNewerVersion } from './version-order.js';

export function createActions(store, bridge, ui) {
  const state = () => store.state;
  let downloadRefreshInFlight = false;

  // A list of downloads from the host; `byHost` marks one the host sent by itself.
  function receiveDownloads(items, byHost = false) {
    const records = Array.isArray(items) ? items : [];
    store.update(byHost ? { lastDownloads: records, lastListAt: performance.now() } : { lastDownloads: records });
  }

  // Fetch after an action: a failed fetch leaves the list as it is and says nothing.
  function reloadDownloads() {
    return bridge.listDownloads().then((items) => receiveDownloads(items), ignoreFailure);
  }

  // The poll's fetch: one at a time, and a failure waits for the next tick.
  async function refreshDownloads() {
    if (downloadRefreshInFlight) return;
    downloadRefreshInFlight = true;
    try {
      receiveDownloads(await bridge.listDownloads());
    } catch (_) {
      // The next tick tries again.
    } finally {
      downloadRefreshInFlight = false;
    }
  }

  function receiveInstalls(items) {
    store.update({ lastInstalls: Array.isArray(items) ? items : [] });
  }

  function refreshInstalls() {
    return bridge.listInstalls().then(receiveInstalls, ignoreFailure);
  }

  // Windows' own list of installed programs, read by the host; a failure keeps the last answer.
  async function refreshDetectedInstalls() {
    if (typeof bridge.detectInstalls !== 'function') return;
    let found;
    try {
      found = await bridge.detectInstalls();
    } catch (_) {
      return;
    }
    store.update({ detectedInstalls: Array.isArray(found) ? found : [] });
  }

  function setView(view) {
    const now = state();
    store.update({
      currentView: view,
      shownProduct: view === 'browse' ? '' : now.shownProduct,
      viewEntries: now.viewEntries + 1
    });
  }

  // A view chosen in the sidebar: Installed asks the host again for what it shows.
  function openView(view) {
    setView(view);
    if (view === 'installed' && bridge) {
      refreshInstalls();
      refreshDetectedInstalls();
    }
  }

  function noteDownload(item, key, error) {
    const id = String(item.id);
    const notes = state().downloadNotes;
    if (!key && !notes.has(id)) return;
    const next = new Map(notes);
    if (key) {
      const reason = operationError(error);
      next.set(id, reason ? `${text(key)} ${reason}` : text(key));
    } else {
      next.delete(id);
    }
    store.update({ downloadNotes: next });
  }

  // After a download was asked for: the Downloads view announces it once the list has it.
  async function announceRequested(id) {
    await reloadDownloads();
    store.update({ requested: { id } });
  }

  // Downloads of an older version than the catalog's are in the way of an update: the host keeps
  // one record per product and platform. Their files stay in the downloads folder.
  async function clearStaleDownloads(productId, productPlatform) {
    const latest = state().catalogVersions.get(productId);
    if (!latest) return;
    const stale = state().lastDownloads.filter((record) => record.productId === productId && record.platform === productPlatform
      && !isActive(record) && compareVersions(record.version, latest) < 0);
    for (const record of stale) await bridge.removeDownload(record.id, false);
    if (stale.length) await reloadDownloads();
  }

  // Updates are offered from the catalog the host verified and requests are checked against, never
  // from the site's own copy of the listings.
  async function loadCatalogVersions() {
    if (!offers('getCatalogVersions')) return;
    try {
      const listed = await bridge.getCatalogVersions();
      const versions = new Map();
      for (const [productId, version] of Object.entries(listed && typeof listed === 'object' ? listed : {})) {
        if (typeof version === 'string' && version) versions.set(productId, version);
      }
      store.update({ catalogVersions: versions });
    } catch (_) {
      // Without the listings no update is offered; everything else works.
    }
  }

  function choosePlatform(value) {
    storeSessionPlatform(value);
    let browseUrl = state().browseUrl;
    if (browseUrl) {
      const address = new URL(browseUrl);
      address.searchParams.set('platform', value);
      browseUrl = address.href;
    }
    store.update({ platform: value, browseUrl });
  }

  // The app this download installs is already on this PC, recorded or found in Windows' list: the
  // download is its update.
  function installedBefore(item) {
    const now = state();
    return now.lastInstalls.find((record) => record.productId === item.productId && record.platform === item.platform)
      || (item.platform === 'windows' && now.detectedInstalls.find((found) => found.productId === item.productId)) || null;
  }

  async function appIsRunning(item) {
    if (!offers('isAppRunning')) return false;
    try {
      return (await bridge.isAppRunning(item.productId)) === true;
    } catch (_) {
      return false;
    }
  }

  // How an install or update the user started on an app ended, for its Installed row; null clears it.
  function noteInstallOutcome(productId, note) {
    store.update({ installOutcome: { productId, note } });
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
    store.update({ downloadNotes: new Map(state().downloadNotes).set(String(item.id), fill(text(key), { code: ended.exitCode })) });
  }

  // Installed, but Windows finishes it at the next restart: a notice that stays until then.
  function noteRestartNeeded(item, update) {
    const restartsNeeded = new Map(state().restartsNeeded);
    restartsNeeded.set(String(item.productId), { key: update ? 'restartToFinishUpdate' : 'restartToFinishInstall', name: String(item.name ?? '') });
    store.update({ restartsNeeded });
  }

  // On Windows the host answers once the installer has ended, with its exit code when that was not
  // success, and can then record the install from Windows' own list; an update is said to be done
  // only once that list names its version. Otherwise the dialog asks where the software went,
  // prefilled with what the list said. Its Cancel is the user's "not now".
  async function launchReadyInstall(item, { evenIfRunning = false } = {}) {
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
    const ended = await bridge.launchInstall(item.id);
    if (item.platform === 'android') return;
    if (ended && typeof ended === 'object' && ended.outcome !== 'restart') {
      reportInstallerEnd(item, Boolean(previous), ended);
      return;
    }
    if (ended && typeof ended === 'object') noteRestartNeeded(item, Boolean(previous));
    const found = await recordFromInstalledPrograms(item);
    if (found && found.record) {
      receiveInstalls(await bridge.listInstalls());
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

  // One record off the list, its file kept; the caller fetches the list when it is done.
  function removeDownloadRecord(id) {
    return bridge.removeDownload(id, false);
  }

  function removeDownload(item, deleteFile) {
    return bridge.removeDownload(item.id, deleteFile).then(reloadDownloads, (error) => {
      ui.showToast(text(deleteFile ? 'deleteFailed' : 'removeFailed'), errorText(error, ''));
    });
  }

  // Once the install is recorded its installer has done its work: the toast offers to delete it.
  function offerInstallerDeletion(item, key) {
    ui.showToast(() => text(key), '', { label: () => text('deleteInstaller'), run: () => removeDownload(item, true) });
  }

  async function recordFromInstalledPrograms(item) {
    if (typeof bridge.recordDetectedInstall !== 'function') return null;
    try {
      return await bridge.recordDetectedInstall(item.id);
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
        ui.closeInstallDialog(item);
      }
    };
    window.addEventListener('focus', lookAgain);
    let recorded;
    try {
      recorded = await ui.askInstallLocation(item, introKey, suggested);
    } finally {
      window.removeEventListener('focus', lookAgain);
    }
    if (!recorded) return;
    receiveInstalls(await bridge.listInstalls());
    offerInstallerDeletion(item, found ? 'installFound' : 'installRecorded');
  }

  function installPackage(item, options) {
    noteDownload(item, '');
    launchReadyInstall(item, options).catch((error) => {
      noteDownload(item, 'installFailed', error);
      if (state().currentView !== 'downloads') ui.showToast(text('installFailed'), operationError(error));
    });
  }

  function continueDownload(item) {
    noteDownload(item, '');
    // The host's change event brings the new state; no fetch here.
    bridge.resumeDownload(item.id).catch((error) => noteDownload(item, 'requestFailed', error));
  }

  async function loadPlatform() {
    let platform;
    let architecture;
    try {
      [platform, architecture] = await Promise.all([bridge.getPlatform(), bridge.getArchitecture()]);
    } catch (_) {
      return false;
    }
    storeSessionPlatform(platform);
    store.update({ platform, architecture, hostReady: true });
    return true;
  }

  function setLocale(locale) {
    locales.set(locale);
    store.update({ locale: locales.locale });
  }

  // A product page's Uninstall: the Installed view takes over with the app's row.
  async function uninstallFromPage(productId) {
    setView('installed');
    await refreshInstalls();
    store.update({ uninstallAsked: { productId } });
  }

  // What the shell asked for first: the configuration, then the site's address.
  async function loadAppConfig() {
    try {
      const appConfig = await bridge.getAppConfig();
      store.update({ appConfig });
      return { appConfig };
    } catch (_) {
      return null;
    }
  }

  async function loadSiteAddress() {
    let address;
    try {
      address = await bridge.getSiteUrl();
    } catch (_) {
      return false;
    }
    if (typeof address !== 'string' || !address) return false;
    store.update({ siteBase: address.endsWith('/') ? address : `${address}/` });
    return true;
  }

  // The host's commands that change nothing the store holds: the view that asked says what came
  // of them. `offers` tells whether this host has a command (older hosts lack some).
  const offers = (command) => Boolean(bridge) && typeof bridge[command] === 'function';
  const commands = Object.fromEntries([
    'cancelDownload', 'revealDownload', 'resumeDownload', 'requestDownload', 'requestDownloadUrl', 'openInstallFolder',
    'openUninstaller', 'removeInstallRecord', 'openAppsSettings', 'openUrl', 'openDownloadsFolder', 'openOpenSourceNotices',
    'getNetworkSettings', 'setProxy', 'recordInstall', 'choosePath', 'refreshCatalog', 'isAppRunning'
  ].map((command) => [command, (...args) => bridge[command](...args)]));

  return {
    // Whether the page runs inside the program, with a host to ask.
    connected: Boolean(bridge),
    ...commands, offers, loadAppConfig, loadSiteAddress, loadPlatform, loadCatalogVersions, setLocale, setView, openView,
    receiveDownloads, reloadDownloads, refreshDownloads, receiveInstalls, refreshInstalls, refreshDetectedInstalls,
    noteDownload, announceRequested, clearStaleDownloads, choosePlatform, uninstallFromPage,
    launchReadyInstall, noteInstallOutcome, saveInstallRecord, removeDownload, removeDownloadRecord, installPackage, continueDownload
  };
}
