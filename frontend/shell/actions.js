// Everything the shell asks of the host, and the change to the store after each answer. Views
// call these and redraw from the store; no view calls another. `ui` brings the toast and the
// dialogs that some actions need, so that this module reaches no page element of its own.
import { locales, text } from './locales.js';
import { ignoreFailure, errorText, operationError, storeSessionPlatform } from './state.js';
import { compareVersions } from './format.js';
import { isActive } from './download-state.js';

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

  // The site publishes its listings beside its pages; the shell reads their versions from there.
  async function loadCatalogVersions() {
    try {
      const response = await fetch(new URL('data/catalog.json', new URL(state().siteBase, window.location.href)));
      if (!response.ok) return;
      const listings = await response.json();
      const versions = new Map();
      for (const listing of Array.isArray(listings) ? listings : []) {
        const version = listing && listing.release && listing.release.version;
        if (typeof listing.id === 'string' && version) versions.set(listing.id, String(version));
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

  // A record the host was asked to keep: the Installed view and the Downloads rows follow.
  async function launchReadyInstall(item) {
    await bridge.launchInstall(item.id);
    if (item.platform === 'android') return;
    const found = await recordFromInstalledPrograms(item);
    if (found && found.record) {
      receiveInstalls(await bridge.listInstalls());
      offerInstallerDeletion(item, 'installFound');
      return;
    }
    // An update most often goes where the version before it was: its record prefills what the list
    // did not say.
    const previous = state().lastInstalls.find((record) => record.productId === item.productId && record.platform === item.platform);
    const suggested = { ...(found || {}) };
    if (previous && !suggested.installLocation) suggested.installLocation = previous.installLocation;
    if (previous && !suggested.uninstallerPath) suggested.uninstallerPath = previous.uninstallerPath;
    await saveInstallRecord(item, 'afterInstaller', suggested);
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

  function installPackage(item) {
    noteDownload(item, '');
    launchReadyInstall(item).catch((error) => {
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
    'getNetworkSettings', 'setProxy', 'recordInstall', 'choosePath', 'refreshCatalog'
  ].map((command) => [command, (...args) => bridge[command](...args)]));

  return {
    // Whether the page runs inside the program, with a host to ask.
    connected: Boolean(bridge),
    ...commands, offers, loadAppConfig, loadSiteAddress, loadPlatform, loadCatalogVersions, setLocale, setView, openView,
    receiveDownloads, reloadDownloads, refreshDownloads, receiveInstalls, refreshInstalls, refreshDetectedInstalls,
    noteDownload, announceRequested, clearStaleDownloads, choosePlatform, uninstallFromPage,
    launchReadyInstall, saveInstallRecord, removeDownload, removeDownloadRecord, installPackage, continueDownload
  };
}
