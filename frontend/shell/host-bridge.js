// Bridge from the shell page to the host's commands and events. Exists only inside the host.
(function () {
  'use strict';

  const ipc = window.__QUILLMERE_IPC__;
  if (!ipc || typeof ipc.invoke !== 'function') return;

  // Undefined members are left out of what is sent; null is kept on purpose.
  // Async so that an invoke that throws still reaches the caller as a rejection.
  async function call(command, args) {
    if (!args) return ipc.invoke(command);
    const sent = {};
    for (const [key, value] of Object.entries(args)) {
      if (value !== undefined) sent[key] = value;
    }
    return ipc.invoke(command, sent);
  }

  async function requestAndAnnounce(command, args) {
    const result = await call(command, args);
    document.dispatchEvent(new Event('quillmere:downloads-changed'));
    return result;
  }

  function listen(event, callback) {
    if (typeof ipc.listen !== 'function') return;
    ipc.listen(event, (payload) => callback(payload));
  }

  window.quillmere = {
    getPlatform: () => call('get_platform'),
    getArchitecture: () => call('get_architecture'),
    getSiteUrl: () => call('get_site_url'),
    getAppConfig: () => call('get_app_config'),
    refreshCatalog: () => call('refresh_catalog'),
    getCatalogFreshness: () => call('get_catalog_freshness'),
    // {productId: version} of the catalog the host verified and uses, for update offers.
    getCatalogVersions: () => call('get_catalog_versions'),
    getSaveHealth: () => call('get_save_health'),
    listDownloads: () => call('list_downloads'),
    resumeDownload: (id) => call('resume_download', { id }),
    removeDownload: (id, deleteFile) => call('remove_download', { id, deleteFile }),
    listInstalls: () => call('list_installs'),
    // The catalog's apps found in Windows' own list of installed programs ([] elsewhere).
    detectInstalls: () => call('detect_installs'),
    // After an installer has ended: the install recorded from that list, or what to suggest.
    recordDetectedInstall: (id) => call('record_detected_install', { id }),
    requestDownload: (productId, platform, architecture) =>
      requestAndAnnounce('request_download', { productId, platform, architecture }),
    requestDownloadUrl: (url, platform, architecture) =>
      requestAndAnnounce('request_download_url', { url, platform, architecture }),
    cancelDownload: (id) => call('cancel_download', { id }),
    revealDownload: (id) => call('reveal_download', { id }),
    // true once the installer ended well (or was handed over); { exitCode, outcome } otherwise.
    launchInstall: (id) => call('launch_install', { id }),
    // Whether a program of the app's installation folder is running now.
    isAppRunning: (productId) => call('is_app_running', { productId }),
    recordInstall: (id, installLocation, uninstallerPath) =>
      call('record_install', { id, installLocation, uninstallerPath: uninstallerPath || null }),
    openUninstaller: (productId) => call('open_uninstaller', { productId }),
    completeUninstall: (productId) => call('complete_uninstall', { productId }),
    removeInstallRecord: (productId) => call('remove_install_record', { productId }),
    openDownloadsFolder: () => call('open_downloads_folder'),
    // The folder of a recorded app (the one holding it, when its executable was recorded).
    openInstallFolder: (productId) => call('open_install_folder', { productId }),
    openOpenSourceNotices: () => call('open_open_source_notices'),
    // Windows Settings at its list of installed apps.
    openAppsSettings: () => call('open_apps_settings'),
    // The proxy choice and the routes it gives a sample package address; a bad text is refused.
    getNetworkSettings: () => call('get_network_settings'),
    setProxy: (mode, address) => call('set_proxy', { mode, address }),
    // A link to another site, in the system's browser; only https is accepted.
    openUrl: (url) => call('open_url', { url }),
    // The system's chooser: "folder" or "file"; answers the path, or null when cancelled.
    choosePath: (kind, title) => call('choose_path', { kind, title }),
    onDownloadChanged: (callback) => listen('downloads:changed', callback),
    onDownloadInterceptError: (callback) => listen('downloads:intercept-error', callback)
  };
})();
