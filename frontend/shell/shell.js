// The shell page's start: it builds the store and the actions, mounts the views on the page's
// elements, wires the host's events into the store and asks the host for what the page needs first.
import { text, locales } from './locales.js';
import { operationError } from './state.js';
import { createStore, initialShellState } from './store.js';
import { createActions } from './actions.js';
import { mountToast, showToast, failureToast } from './toast.js';
import { mountDialogs } from './dialogs.js';
import { mountNavigation } from './navigation.js';
import { mountFrameLink } from './frame-link.js';
import { mountDownloadsView } from './downloads-view.js';
import { mountInstalledView } from './installed-view.js';
import { mountNetworkSettings } from './network-settings.js';
import { updateCatalogNotice } from './catalog-notice.js';
import { updateSaveNotice } from './save-notice.js';

async function refreshCatalogInBackground(actions) {
  try {
    await actions.refreshCatalog();
  } catch (error) {
    showToast(() => text('usingLastCatalog'), operationError(error));
  }
  updateCatalogNotice();
  // A refreshed catalog may list newer versions.
  actions.loadCatalogVersions();
}

async function loadSiteAddress(actions) {
  const config = await actions.loadAppConfig();
  if (!config) return;
  // The held catalog's site loads at once; a refresh that is slow or fails only says so.
  if (config.appConfig && config.appConfig.mode === 'database') refreshCatalogInBackground(actions);
  await actions.loadSiteAddress();
}

function start(root) {
  // The host's bridge; absent when the page runs outside the program.
  const bridge = window.quillmere;
  const store = createStore({ ...initialShellState(), locale: locales.locale });
  mountToast(root, store);
  // The actions show toasts and ask through the dialogs, which record through the actions.
  const ui = { showToast };
  const actions = createActions(store, bridge, ui);
  const dialogs = mountDialogs(root, actions);
  Object.assign(ui, dialogs);
  const frame = root.getElementById('catalog-frame');
  const navigation = mountNavigation(root, store, actions, frame);
  mountFrameLink(root, store, actions, { frame, onFrameKeydown: navigation.switchPane });
  const downloads = mountDownloadsView(root, store, actions, dialogs);
  mountInstalledView(root, store, actions, { ...dialogs, storage: window.localStorage, userAgent: () => navigator.userAgent });
  mountNetworkSettings(root, store, actions);

  root.addEventListener('keydown', navigation.switchPane);
  root.addEventListener('quillmere:locale-changed', () => store.update({ locale: locales.locale }));
  if (!bridge) return;
  for (const id of ['open-downloads', 'settings-open-folder']) {
    root.getElementById(id).addEventListener('click', () => actions.openDownloadsFolder().catch(failureToast('openFolderFailed')));
  }
  root.getElementById('settings-open-source-notices')
    .addEventListener('click', () => actions.openOpenSourceNotices().catch(failureToast('openNoticesFailed')));
  root.addEventListener('quillmere:downloads-changed', actions.reloadDownloads);

  actions.loadPlatform();
  loadSiteAddress(actions);
  actions.reloadDownloads();
  actions.refreshInstalls();
  // The count of available updates shows on the sidebar from the start.
  actions.refreshDetectedInstalls();
  actions.loadCatalogVersions();
  updateSaveNotice();
  let saveCheckedAt = 0;
  bridge.onDownloadChanged((payload) => {
    actions.receiveDownloads(payload, true);
    // Each change was saved, or not: the notice follows, at most every two seconds.
    const at = store.state.lastListAt;
    if (at - saveCheckedAt > 2000) {
      saveCheckedAt = at;
      updateSaveNotice();
    }
  });
  if (typeof bridge.onDownloadInterceptError === 'function') {
    bridge.onDownloadInterceptError((message) => showToast(text('requestFailed'), message));
  }
  downloads.startPoll();
}

start(document);
