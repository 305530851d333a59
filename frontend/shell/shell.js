// The shell page's start: it wires the views, the frame and the host's events together and asks
// the host for what the page needs first.
import { shell, storeSessionPlatform, operationError } from './state.js';
import { text, locales } from './locales.js';
import { showToast, failureToast } from './toast.js';
import { navButtons, setView, renderLocale, setLocale, switchPane, skipToContent, goBackKey } from './navigation.js';
import {
  frame, handleFrameMessage, installBrowserDownloadInterceptor, publishDownloadStates, publishInstallStates,
  reloadStartPage, useBuiltInSite
} from './frame-link.js';
import { frameLoaded, showFailure, onFallbackActions } from './frame-fallback.js';
import { renderDownloads, reloadDownloads, startDownloadPoll } from './downloads-view.js';
import { refreshInstalls, refreshDetectedInstalls } from './installed-view.js';
import { loadCatalogVersions } from './catalog-versions.js';
import { updateCatalogNotice } from './catalog-notice.js';
import { updateSaveNotice } from './save-notice.js';
import './dialogs.js';
import { attachNetworkSettings, loadNetworkSettings } from './network-settings.js';

const languageSelect = document.getElementById('settings-language-select');

function attachHandlers() {
  const bridge = shell.bridge;
  document.addEventListener('keydown', switchPane);
  document.addEventListener('keydown', goBackKey);
  document.addEventListener('mouseup', goBackKey);
  document.querySelector('.skip-link').addEventListener('click', skipToContent);
  for (const button of navButtons) {
    button.addEventListener('click', () => {
      setView(button.dataset.view);
      if (button.dataset.view === 'settings' && bridge) loadNetworkSettings();
      if (button.dataset.view === 'installed' && bridge) {
        refreshInstalls();
        refreshDetectedInstalls();
      }
    });
  }
  frame.addEventListener('error', () => showFailure('failed'));
  frame.addEventListener('load', frameLoaded);
  onFallbackActions(reloadStartPage, () => useBuiltInSite(locales.locale));
  languageSelect.addEventListener('change', () => setLocale(languageSelect.value));
  window.addEventListener('message', handleFrameMessage);
  document.addEventListener('quillmere:locale-changed', renderLocale);
  if (!bridge) return;
  for (const id of ['open-downloads', 'settings-open-folder']) {
    document.getElementById(id).addEventListener('click', () => bridge.openDownloadsFolder().catch(failureToast('openFolderFailed')));
  }
  attachNetworkSettings();
  document.getElementById('settings-open-source-notices')
    .addEventListener('click', () => bridge.openOpenSourceNotices().catch(failureToast('openNoticesFailed')));
  frame.addEventListener('load', () => {
    installBrowserDownloadInterceptor();
    publishDownloadStates(shell.lastDownloads);
    publishInstallStates();
  });
  document.addEventListener('quillmere:downloads-changed', reloadDownloads);
}

async function loadPlatform() {
  try {
    const [hostPlatform, hostArchitecture] = await Promise.all([shell.bridge.getPlatform(), shell.bridge.getArchitecture()]);
    shell.platform = hostPlatform;
    shell.architecture = hostArchitecture;
  } catch (_) {
    return;
  }
  storeSessionPlatform(shell.platform);
  shell.hostReady = true;
  renderLocale();
}

async function refreshCatalogInBackground() {
  try {
    await shell.bridge.refreshCatalog();
  } catch (error) {
    showToast(() => text('usingLastCatalog'), operationError(error));
  }
  updateCatalogNotice();
  // A refreshed catalog may list newer versions.
  loadCatalogVersions();
}

async function loadSiteAddress() {
  const bridge = shell.bridge;
  try {
    shell.appConfig = await bridge.getAppConfig();
    // The held catalog's site loads at once; a refresh that is slow or fails only says so.
    if (shell.appConfig && shell.appConfig.mode === 'database') refreshCatalogInBackground();
    const address = await bridge.getSiteUrl();
    if (typeof address !== 'string' || !address) return;
    shell.siteBase = address.endsWith('/') ? address : `${address}/`;
  } catch (_) {
    return;
  }
  renderLocale();
}

function start() {
  attachHandlers();
  const bridge = shell.bridge;
  if (bridge) {
    loadPlatform();
    loadSiteAddress();
    reloadDownloads();
    refreshInstalls();
    // The count of available updates shows on the sidebar from the start.
    refreshDetectedInstalls();
    loadCatalogVersions();
    updateSaveNotice();
    let saveCheckedAt = 0;
    bridge.onDownloadChanged((payload) => {
      shell.lastListAt = performance.now();
      renderDownloads(payload);
      // Each change was saved, or not: the notice follows, at most every two seconds.
      if (shell.lastListAt - saveCheckedAt > 2000) {
        saveCheckedAt = shell.lastListAt;
        updateSaveNotice();
      }
    });
    if (typeof bridge.onDownloadInterceptError === 'function') {
      bridge.onDownloadInterceptError((message) => showToast(text('requestFailed'), message));
    }
    startDownloadPoll();
  }
  renderLocale();
}

start();
