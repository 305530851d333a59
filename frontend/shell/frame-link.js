// The catalog frame: its address, what the shell tells its pages, what the pages ask of the
// shell, and the clicks on package links and links to other sites inside it.
import { text } from './locales.js';
import { errorText, operationError } from './state.js';
import { composeFrameAddress, originOf, isPackageUrl } from './frame-address.js';
import { describeFailure } from './failure-wording.js';
import { STOPPABLE_STATES } from './download-state.js';
import { isWaitingToRetry } from './retry-wording.js';
import { showToast, failureToast } from './toast.js';
import { installedApps, newerCatalogVersion } from './installed-apps.js';
import { mountFrameFallback } from './frame-fallback.js';

const LOCALES = ['en', 'zh', 'de', 'fr', 'ja', 'ko'];

// The catalog built into the program, at the shell's own origin.
const BUILT_IN_SITE = '/site/';

function builtInSite() {
  return new URL(BUILT_IN_SITE, window.location.href).href;
}

function productKey(item) {
  return `${item.productId}\u0000${item.platform}`;
}

// Messages wait here in list order; a long list is posted fifty at a time, so that telling a
// freshly loaded page about hundreds of downloads never holds the page up for long.
const POSTS_PER_TASK = 50;

// A wait before the next try, in plain numbers for the page to count down.
function retryMessage(retry) {
  return { attempt: Number(retry.attempt) || 0, of: Number(retry.of) || 0, at: Number(retry.at) || 0, reason: String(retry.reason ?? '') };
}

// The state alone is what older pages read; progress, size, version, the failure's reason and a
// wait are extra members that they ignore.
function downloadStateMessage(item) {
  const failure = item.state === 'failed' ? describeFailure(item.error) : null;
  return {
    namespace: 'quillmere',
    type: 'download-state',
    productId: item.productId,
    platform: item.platform,
    state: item.state,
    bytes: Number(item.bytes) || 0,
    totalBytes: Number(item.totalBytes) || 0,
    error: item.state === 'failed' ? String(item.error ?? '') : '',
    failure: failure ? failure.kind : '',
    failureHost: failure ? failure.host : '',
    version: String(item.version ?? ''),
    // Only while the run waits to try again.
    ...(isWaitingToRetry(item) ? { retry: retryMessage(item.retry) } : {})
  };
}

// `root` is the shell's document, `frame` the catalog frame; `onFrameKeydown` takes the keys the
// catalog's pages of the shell's own origin do not use themselves (F6).
export function mountFrameLink(root, store, actions, { frame, onFrameKeydown }) {
  const { expectFrameLoad, frameShowedPage, onFallbackActions, offerBuiltIn } = mountFrameFallback(root, frame);

  // Set while the frame itself chose the language: it is already on the page the user wants.
  let frameChoseLocale = false;

  function loadFrameAddress(locale) {
    const shell = store.state;
    // Once the user chose the catalog inside the program, it stays for this session.
    const builtIn = shell.useBuiltInSite || new URL(shell.siteBase, window.location.href).href === builtInSite();
    const browseUrl = composeFrameAddress({
      siteBase: shell.useBuiltInSite ? BUILT_IN_SITE : shell.siteBase, pageAddress: window.location.href,
      config: shell.useBuiltInSite ? { ...shell.appConfig, mode: 'html' } : shell.appConfig,
      locale, platform: shell.platform, architecture: shell.architecture
    });
    store.update({ browseUrl });
    offerBuiltIn(!builtIn);
    if (!frameChoseLocale && frame.src !== browseUrl) {
      expectFrameLoad();
      frame.src = browseUrl;
    }
  }

  // The fallback page's "Browse the catalog in this program".
  function useBuiltInSite() {
    store.update({ useBuiltInSite: true });
    loadFrameAddress(store.state.locale);
  }

  // Every entry to Browse shows the start page, even when already there. One navigation only:
  // blanking the frame first and loading the page at the next frame raced in the web view, and
  // the blank page could land after the start page, leaving an empty catalog.
  function reloadStartPage() {
    const shell = store.state;
    if (!shell.browseUrl) return;
    expectFrameLoad();
    const target = frame.contentWindow;
    if (frame.getAttribute('src') === shell.browseUrl && target) {
      try {
        target.location.replace(shell.browseUrl);
        return;
      } catch (_) {
        // Fall through to setting the address again.
      }
    }
    frame.src = shell.browseUrl;
  }

  // The frame's document, or null for a page from another origin, which is out of reach.
  function frameDocument() {
    try {
      return frame.contentDocument;
    } catch (_) {
      return null;
    }
  }

  // Back in the catalog frame: the frame's own history where the shell can reach it, otherwise the
  // window's, which holds the frame's pages too.
  function frameBack() {
    try {
      frame.contentWindow.history.back();
    } catch (_) {
      window.history.back();
    }
  }

  // The catalog's search, or the page's content where it has none; a page from another origin is
  // asked to move there itself.
  function focusCatalogSearch() {
    const doc = frameDocument();
    frame.focus();
    const target = doc && (doc.querySelector('input[data-filter="search"]') || doc.getElementById('main'));
    if (target) {
      target.focus();
      return;
    }
    const address = frameAddress();
    const origin = address ? originOf(address) : '';
    if (frame.contentWindow && origin) frame.contentWindow.postMessage({ namespace: 'quillmere', type: 'focus-search' }, origin);
  }

  function frameAddress() {
    const address = frame.getAttribute('src') ? frame.src : '';
    return address === 'about:blank' ? '' : address;
  }

  // What the frame's current document was last told, by record id. A frame load starts afresh.
  let postedStates = new Map();
  let outbox = [];
  let outboxTimer = 0;

  // Queues the states of the records whose product is in `wanted` (all when it is null), in list
  // order, and remembers every record's state as told.
  function postDownloadStates(items, wanted) {
    const told = new Map();
    for (const item of items) {
      const message = downloadStateMessage(item);
      told.set(String(item.id), message);
      if (!wanted || wanted.has(productKey(item))) outbox.push(message);
    }
    postedStates = told;
    flushOutbox();
  }

  function flushOutbox() {
    clearTimeout(outboxTimer);
    outboxTimer = 0;
    const target = frame.contentWindow;
    const address = frameAddress();
    const origin = address ? originOf(address) : '';
    if (!target || !origin) {
      outbox = [];
      return;
    }
    for (const message of outbox.splice(0, POSTS_PER_TASK)) {
      try {
        target.postMessage(message, origin);
      } catch (_) {
        outbox = [];
        return;
      }
    }
    if (outbox.length) outboxTimer = setTimeout(flushOutbox, 0);
  }

  // Every state, for a page that has just loaded; what was queued for the page before it is moot.
  function publishDownloadStates(items) {
    outbox = [];
    postDownloadStates(items, null);
  }

  // Only what changed since the last post: the page keeps the last state it hears per product and
  // platform, so a change re-sends that product's records in list order and the last one still wins.
  function publishChangedStates(items) {
    let changed = null;
    let present = 0;
    for (const item of items) {
      const told = postedStates.get(String(item.id));
      if (told) present += 1;
      if (!told || told.state !== item.state || told.productId !== item.productId || told.platform !== item.platform
        || told.bytes !== (Number(item.bytes) || 0) || told.totalBytes !== (Number(item.totalBytes) || 0)
        || told.error !== (item.state === 'failed' ? String(item.error ?? '') : '')
        || (told.retry?.at ?? 0) !== (isWaitingToRetry(item) ? Number(item.retry.at) || 0 : 0)) {
        changed ||= new Set();
        changed.add(productKey(item));
        if (told) changed.add(productKey(told));
      }
    }
    // Records the page was told about and that are gone: their products are told again.
    if (present < postedStates.size) {
      const ids = new Set(items.map((item) => String(item.id)));
      for (const [id, told] of postedStates) {
        if (!ids.has(id)) {
          changed ||= new Set();
          changed.add(productKey(told));
        }
      }
    }
    if (changed) postDownloadStates(items, changed);
  }

  // The pages learn which products are installed, in which version, and whether the catalog has a
  // newer one: the installs Quillmere recorded and the apps found on this PC alike.
  function publishInstallStates() {
    const shell = store.state;
    const target = frame.contentWindow;
    const address = frameAddress();
    const origin = address ? originOf(address) : '';
    if (!target || !origin) return;
    const items = installedApps(shell.lastInstalls, shell.detectedInstalls).map((row) => ({
      productId: String(row.productId ?? ''),
      platform: String(row.platform ?? ''),
      version: String(row.version ?? ''),
      latestVersion: newerCatalogVersion(row, shell.catalogVersions),
      detected: row.detected
    }));
    try {
      target.postMessage({ namespace: 'quillmere', type: 'install-states', items }, origin);
    } catch (_) {
      // A frame that moved to another origin is told at its next load.
    }
  }

  function handleFrameMessage(event) {
    const address = frameAddress();
    if (!address || event.origin !== originOf(address)) return;
    const data = event.data;
    if (!data || typeof data !== 'object' || data.namespace !== 'quillmere') return;
    switch (data.type) {
      case 'locale-changed':
        if (LOCALES.includes(data.locale)) {
          frameChoseLocale = true;
          try {
            actions.setLocale(data.locale);
          } finally {
            frameChoseLocale = false;
          }
        }
        break;
      case 'platform-changed':
        if (data.platform === 'windows' || data.platform === 'macos') choosePlatform(data.platform);
        break;
      case 'request-install':
        if (typeof data.productId === 'string' && (data.platform === 'windows' || data.platform === 'macos')) {
          installFromFrame(data.productId, data.platform);
        }
        break;
      case 'page-shown':
        frameShowedPage();
        store.update({
          framePath: typeof data.path === 'string' ? data.path : '',
          shownProduct: typeof data.productId === 'string' && data.productId && typeof data.title === 'string'
            ? data.title.trim().slice(0, 80) : ''
        });
        break;
      case 'request-open-folder':
        if (typeof data.productId === 'string') {
          actions.openInstallFolder(data.productId).catch(failureToast('openAppFolderFailed'));
        }
        break;
      case 'request-uninstall':
        if (typeof data.productId === 'string') uninstallFromFrame(data.productId);
        break;
      case 'request-stop':
        if (typeof data.productId === 'string' && typeof data.platform === 'string') stopFromFrame(data.productId, data.platform);
        break;
      case 'request-download':
        if (typeof data.productId === 'string'
          && ['windows', 'macos', 'android'].includes(data.platform)
          && (data.architecture === undefined || data.architecture === 'x64' || data.architecture === 'arm64')) {
          downloadFromFrame(data.productId, data.platform, data.architecture);
        }
        break;
      default:
        break;
    }
  }

  // A product page's Stop: the product's running download on that platform stops, as its row's would.
  function stopFromFrame(productId, productPlatform) {
    const running = store.state.lastDownloads.find((record) => record.productId === productId && record.platform === productPlatform
      && STOPPABLE_STATES.includes(record.state));
    if (!running) return;
    actions.cancelDownload(running.id).catch(failureToast('requestFailed'));
  }

  function uninstallFromFrame(productId) {
    actions.uninstallFromPage(productId);
  }

  function choosePlatform(value) {
    actions.choosePlatform(value);
  }

  function installFromFrame(productId, productPlatform) {
    const item = store.state.lastDownloads.find((record) =>
      record.productId === productId && record.platform === productPlatform && record.state === 'ready');
    if (!item) return;
    actions.launchReadyInstall(item).catch(failureToast('installFailed'));
  }

  // A page's retry continues the product's stopped or failed download; anything older than the
  // catalog's version makes way for the new one first.
  async function downloadFromFrame(productId, productPlatform, productArchitecture) {
    let id;
    try {
      await actions.clearStaleDownloads(productId, productPlatform);
      const stopped = store.state.lastDownloads.find((record) => record.productId === productId && record.platform === productPlatform
        && (record.state === 'failed' || record.state === 'canceled'));
      if (stopped) {
        await actions.resumeDownload(stopped.id);
        id = stopped.id;
      } else {
        id = await actions.requestDownload(productId, productPlatform, productArchitecture);
      }
    } catch (error) {
      showToast(text('requestFailed'), operationError(error));
      return;
    }
    await actions.announceRequested(id);
  }

  function installBrowserDownloadInterceptor() {
    const doc = frameDocument();
    // The host's download hook covers pages from another origin.
    if (!doc || doc.__quillmereDownloadInterceptor) return;
    doc.__quillmereDownloadInterceptor = true;
    doc.addEventListener('click', (event) => interceptPackageClick(doc, event), true);
    doc.addEventListener('auxclick', (event) => event.button === 1 && interceptPackageClick(doc, event), true);
    doc.addEventListener('keydown', onFrameKeydown);
  }

  // A product page's button turns into Install once its package is ready here. Taken as a link it
  // would ask for the same package again, which the host refuses; the page's own handler sends
  // the install request instead.
  function isReadyInstallButton(target) {
    const button = target.closest('div.download-control button.primary-button');
    if (!button) return false;
    const marked = button.closest('[data-download-state]');
    return Boolean(marked && marked.dataset.downloadState === 'ready' && marked.closest('div.download-control'));
  }

  // Links to other sites (repository, release notes) open in the system's browser through the
  // host; inside the frame they would replace the catalog, and offline show nothing at all.
  function openElsewhere(doc, url, event) {
    if (url.protocol !== 'https:' && url.protocol !== 'http:') return;
    let own = '';
    try {
      own = new URL(doc.baseURI).origin;
    } catch (_) {
      own = '';
    }
    if (url.origin === own || !actions.offers('openUrl')) return;
    event.preventDefault();
    event.stopImmediatePropagation();
    actions.openUrl(url.href).catch((error) => showToast(text('openLinkFailed'), operationError(error)));
  }

  function interceptPackageClick(doc, event) {
    const target = event.target;
    if (!target || target.nodeType !== 1 || target.ownerDocument !== doc) return;
    if (isReadyInstallButton(target)) return;
    const source = target.closest('a[href], area[href], [data-download-url]');
    if (!source) return;
    const linkHref = typeof source.href === 'string' ? source.href : '';
    const raw = source.getAttribute('data-download-url') || linkHref;
    if (!raw) return;
    let url;
    try {
      url = new URL(raw, doc.baseURI);
    } catch (_) {
      return;
    }
    if (!isPackageUrl(url)) {
      openElsewhere(doc, url, event);
      return;
    }
    event.preventDefault();
    event.stopImmediatePropagation();
    const { platform, architecture } = store.state;
    const packagePlatform = source.getAttribute('data-download-platform') || platform;
    const packageArchitecture = platform === 'android' ? undefined : architecture;
    const control = source.closest('[data-product-id]');
    const ready = control ? actions.clearStaleDownloads(control.dataset.productId, packagePlatform) : Promise.resolve();
    ready.then(() => actions.requestDownloadUrl(url.href, packagePlatform, packageArchitecture)).then(actions.announceRequested, (error) => {
      showToast(text('requestFailed'), errorText(error, 'Download URL is not recognized.'));
    });
  }


  store.subscribe((state, previous) => {
    if (state.lastDownloads !== previous.lastDownloads) publishChangedStates(state.lastDownloads);
    if (state.lastInstalls !== previous.lastInstalls || state.detectedInstalls !== previous.detectedInstalls
      || state.catalogVersions !== previous.catalogVersions) publishInstallStates();
    const addressChanged = state.locale !== previous.locale || state.siteBase !== previous.siteBase
      || state.hostReady !== previous.hostReady || state.appConfig !== previous.appConfig;
    if (addressChanged && state.siteBase && state.hostReady) loadFrameAddress(state.locale);
    if (state.viewEntries !== previous.viewEntries && state.currentView === 'browse' && state.browseUrl) reloadStartPage();
  });

  frame.addEventListener('load', () => {
    if (!actions.connected) return;
    installBrowserDownloadInterceptor();
    publishDownloadStates(store.state.lastDownloads);
    publishInstallStates();
  });
  onFallbackActions(reloadStartPage, useBuiltInSite);
  window.addEventListener('message', handleFrameMessage);

  // On Browse the skip link leads to the catalog's search.
  function skipToContent(event) {
    if (store.state.currentView !== 'browse') return;
    event.preventDefault();
    focusCatalogSearch();
  }

  // Alt+Left and the mouse's back button go back a page in the catalog, as in a browser; inside the
  // frame its pages do the same themselves.
  function goBackKey(event) {
    const key = event.type === 'keydown' && event.key === 'ArrowLeft' && event.altKey && !event.ctrlKey && !event.metaKey && !event.shiftKey;
    const button = event.type === 'mouseup' && event.button === 3;
    if ((!key && !button) || store.state.currentView !== 'browse') return;
    event.preventDefault();
    frameBack();
  }

  root.querySelector('.skip-link').addEventListener('click', skipToContent);
  root.getElementById('frame-back').addEventListener('click', frameBack);
  root.addEventListener('keydown', goBackKey);
  root.addEventListener('mouseup', goBackKey);
}
