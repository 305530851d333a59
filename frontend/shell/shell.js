// The shell page: navigation, toast, Downloads and Installed views, the catalog frame and its messages.
(function () {
  'use strict';

  const bridge = window.quillmere;
  const locales = window.quillmereLocaleRuntime;

  const TOAST_MS = 2600;
  const TOAST_ACTION_MS = 8000;
  const POLL_MS = 1000;
  const LOCALES = ['en', 'zh', 'de', 'fr', 'ja', 'ko'];
  const ACTIVE_STATES = ['queued', 'downloading', 'verifying', 'stopping'];
  const STOPPABLE_STATES = ['queued', 'downloading', 'verifying'];
  const PLATFORM_LABELS = { macos: 'macOS', android: 'Android' };
  const PACKAGE_PATTERN = /\.(?:exe|msi|dmg|zip|apk)(?:$|[?#])/i;

  // Shell state shared by the views and the frame.
  let platform = 'windows';
  let architecture = 'x64';
  let siteBase = '';
  let appConfig = null;
  let browseUrl = '';
  let hostReady = false;
  let currentView = 'browse';
  let lastDownloads = [];
  let lastListAt = -Infinity;  // when the host last sent a list by itself
  let downloadRefreshInFlight = false;
  let lastInstalls = [];
  let toastTimer = null;
  // The product page the frame shows, as the page announced it; empty elsewhere.
  let shownProduct = '';
  // Downloads that failed while the user was elsewhere; the badge keeps them until Downloads is opened.
  const unseenFailures = new Set();
  // The catalog's current version per product, read from the site's data once it is known.
  let catalogVersions = new Map();

  const frame = document.getElementById('catalog-frame');
  const panels = Array.from(document.querySelectorAll('[data-panel]'));
  const navButtons = Array.from(document.querySelectorAll('button[data-view]'));
  const downloadList = document.getElementById('download-list');
  const installedList = document.getElementById('installed-list');
  const downloadCount = document.getElementById('download-count');
  const breadcrumb = document.getElementById('breadcrumb');
  const languageSelect = document.getElementById('settings-language-select');
  const toast = document.getElementById('toast');

  function text(key) {
    return locales.text(key);
  }

  function operationError(error) {
    return errorText(error, '');
  }

  function errorText(error, fallback) {
    if (typeof error === 'string') return error;
    if (error && typeof error === 'object' && typeof error.message === 'string') return error.message;
    return fallback;
  }

  function element(tag, className, content) {
    const node = document.createElement(tag);
    if (className) node.className = className;
    if (content !== undefined) node.textContent = content;
    return node;
  }

  function platformLabel(value) {
    return PLATFORM_LABELS[value] || 'Windows';
  }

  // Catalog versions are often written with their own leading "v"; "vv3.5.2" would be wrong.
  function versionLabel(version) {
    const text = String(version ?? '');
    return /^[vV]/.test(text) ? text : `v${text}`;
  }

  function titleLine(record) {
    const title = element('div', 'download-title');
    title.append(element('b', '', String(record.name ?? '')), ' ',
      element('small', '', `${versionLabel(record.version)} · ${platformLabel(record.platform)}`));
    return title;
  }

  function storeSessionPlatform(value) {
    try {
      window.sessionStorage.setItem('quillmere.platform', value);
    } catch (_) {
      // Without session storage the site falls back to its own platform choice.
    }
  }

  function ignoreFailure() {}

  // `action` ({ label, run }) adds one button; such a toast stays longer so that it can be reached.
  function showToast(message, detail = '', action = null) {
    const extra = detail == null ? '' : String(detail);
    toast.textContent = extra ? `${message} ${extra}` : message;
    toast.title = extra;
    toast.classList.toggle('with-action', Boolean(action));
    if (action) {
      const button = element('button', 'toast-action', action.label);
      button.type = 'button';
      button.addEventListener('click', () => {
        hideToast();
        action.run();
      });
      // The message keeps its own box so that the button sits beside it, not inside the text.
      const message = element('span', 'toast-text', toast.textContent);
      toast.replaceChildren(message, button);
    }
    toast.classList.add('visible');
    clearTimeout(toastTimer);
    toastTimer = setTimeout(hideToast, action ? TOAST_ACTION_MS : TOAST_MS);
  }

  function hideToast() {
    toast.classList.remove('visible', 'with-action');
  }

  // Texts with {name}-style slots.
  function fill(template, values) {
    return template.replace(/\{(\w+)\}/g, (whole, key) => (key in values ? String(values[key]) : whole));
  }

  function breadcrumbKey() {
    return currentView === 'browse' ? 'browseSoftware' : currentView;
  }

  // On Browse the breadcrumb also names the product page that the frame shows.
  function renderBreadcrumb() {
    const key = breadcrumbKey();
    breadcrumb.dataset.i18n = key;
    breadcrumb.textContent = currentView === 'browse' && shownProduct ? `${text(key)} / ${shownProduct}` : text(key);
  }

  function setView(view) {
    currentView = view;
    for (const panel of panels) panel.hidden = panel.dataset.panel !== view;
    for (const button of navButtons) {
      const selected = button.dataset.view === view;
      button.classList.toggle('selected', selected);
      if (selected) button.setAttribute('aria-current', 'page');
      else button.removeAttribute('aria-current');
    }
    if (view === 'downloads') {
      // The view shows what the notice said; the notice would only cover the rows.
      if (toast.classList.contains('with-action')) hideToast();
      if (unseenFailures.size) {
        unseenFailures.clear();
        renderDownloadCount();
      }
    }
    if (view === 'browse') shownProduct = '';
    renderBreadcrumb();
    if (view === 'browse' && browseUrl) reloadStartPage();
  }

  // Every entry to Browse shows the start page, even when already there. One navigation only:
  // blanking the frame first and loading the page at the next frame raced in the web view, and
  // the blank page could land after the start page, leaving an empty catalog.
  function reloadStartPage() {
    const target = frame.contentWindow;
    if (frame.getAttribute('src') === browseUrl && target) {
      try {
        target.location.replace(browseUrl);
        return;
      } catch (_) {
        // Fall through to setting the address again.
      }
    }
    frame.src = browseUrl;
  }

  function renderLocale() {
    const locale = locales.locale;
    document.documentElement.lang = locale;
    for (const node of document.querySelectorAll('[data-i18n]')) node.textContent = text(node.dataset.i18n);
    languageSelect.value = locale;
    // The catalog has English and Chinese pages; other languages read it in English.
    document.getElementById('catalog-languages').hidden = locale === 'en' || locale === 'zh' || (appConfig || {}).edition === 'open-source';
    renderBreadcrumb();
    if (siteBase && hostReady) loadFrameAddress();
    renderDownloads(lastDownloads);
    renderInstalls(lastInstalls);
  }

  function setLocale(locale) {
    locales.set(locale);
    renderLocale();
  }

  function composeFrameAddress() {
    const config = appConfig || {};
    const siteLocale = config.edition === 'open-source' ? 'en' : locales.locale;
    const siteRoot = new URL(siteBase, window.location.href);
    let address;
    if (config.mode === 'database') {
      const directory = new URL(siteRoot.href);
      if (!directory.pathname.endsWith('/')) directory.pathname += '/';
      directory.search = '';
      directory.hash = '';
      address = new URL(siteLocale === 'en' ? 'software/' : `${siteLocale}/software/`, directory);
    } else {
      address = new URL(siteLocale === 'zh' ? 'zh/index.html' : 'index.html', siteRoot);
    }
    address.searchParams.set('surface', 'desktop');
    address.searchParams.set('platform', platform);
    address.searchParams.set('architecture', architecture);
    address.searchParams.set('catalog', String(config.configVersion || config.edition || 'current'));
    return address.href;
  }

  // Set while the frame itself chose the language: it is already on the page the user wants.
  let frameChoseLocale = false;

  function loadFrameAddress() {
    browseUrl = composeFrameAddress();
    if (!frameChoseLocale && frame.src !== browseUrl) frame.src = browseUrl;
  }

  // Custom schemes have an opaque URL origin, while their messages carry scheme://host.
  function originOf(address) {
    try {
      const url = new URL(address);
      if (url.origin !== 'null') return url.origin;
      return url.host ? `${url.protocol}//${url.host}` : '';
    } catch (_) {
      return '';
    }
  }

  function frameAddress() {
    const address = frame.getAttribute('src') ? frame.src : '';
    return address === 'about:blank' ? '' : address;
  }

  // What the frame's current document was last told, by record id. A frame load starts afresh.
  let postedStates = new Map();

  function productKey(item) {
    return `${item.productId}\u0000${item.platform}`;
  }

  // Messages wait here in list order; a long list is posted fifty at a time, so that telling a
  // freshly loaded page about hundreds of downloads never holds the page up for long.
  const POSTS_PER_TASK = 50;
  let outbox = [];
  let outboxTimer = 0;

  // Queues the states of the records whose product is in `wanted` (all when it is null), in list
  // order, and remembers every record's state as told.
  // The state alone is what older pages read; progress, size, version and the failure's reason are
  // extra members that they ignore.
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
      version: String(item.version ?? '')
    };
  }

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
        || told.error !== (item.state === 'failed' ? String(item.error ?? '') : '')) {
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
            setLocale(data.locale);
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
        shownProduct = typeof data.productId === 'string' && data.productId && typeof data.title === 'string'
          ? data.title.trim().slice(0, 80) : '';
        renderBreadcrumb();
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

  function choosePlatform(value) {
    platform = value;
    storeSessionPlatform(value);
    if (browseUrl) {
      const address = new URL(browseUrl);
      address.searchParams.set('platform', value);
      browseUrl = address.href;
    }
  }

  function installFromFrame(productId, productPlatform) {
    const item = lastDownloads.find((record) =>
      record.productId === productId && record.platform === productPlatform && record.state === 'ready');
    if (!item) return;
    launchReadyInstall(item).catch(failureToast('installFailed'));
  }

  // A page's retry continues the product's stopped or failed download; anything older than the
  // catalog's version makes way for the new one first.
  async function downloadFromFrame(productId, productPlatform, productArchitecture) {
    try {
      await clearStaleDownloads(productId, productPlatform);
      const stopped = lastDownloads.find((record) => record.productId === productId && record.platform === productPlatform
        && (record.state === 'failed' || record.state === 'canceled'));
      if (stopped) await bridge.resumeDownload(stopped.id);
      else await bridge.requestDownload(productId, productPlatform, productArchitecture);
    } catch (error) {
      showToast(text('requestFailed'), operationError(error));
      return;
    }
    await reloadDownloads();
    showToast(text('added'));
  }

  function isPackageUrl(url) {
    return PACKAGE_PATTERN.test(url.pathname + url.search + url.hash);
  }

  function installBrowserDownloadInterceptor() {
    let doc = null;
    try {
      doc = frame.contentDocument;
    } catch (_) {
      doc = null;
    }
    // A page from another origin is out of reach; the host's download hook covers it.
    if (!doc || doc.__quillmereDownloadInterceptor) return;
    doc.__quillmereDownloadInterceptor = true;
    doc.addEventListener('click', (event) => interceptPackageClick(doc, event), true);
    doc.addEventListener('keydown', switchPane);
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
    if (url.origin === own || typeof bridge.openUrl !== 'function') return;
    event.preventDefault();
    event.stopImmediatePropagation();
    bridge.openUrl(url.href).catch((error) => showToast(text('openLinkFailed'), operationError(error)));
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
    const packagePlatform = source.getAttribute('data-download-platform') || platform;
    const packageArchitecture = platform === 'android' ? undefined : architecture;
    const control = source.closest('[data-product-id]');
    const ready = control ? clearStaleDownloads(control.dataset.productId, packagePlatform) : Promise.resolve();
    ready.then(() => bridge.requestDownloadUrl(url.href, packagePlatform, packageArchitecture)).then(async () => {
      await reloadDownloads();
      showToast(text('added'));
    }, (error) => {
      showToast(text('requestFailed'), errorText(error, 'Download URL is not recognized.'));
    });
  }

  // Plain words for the failures users meet most; the host's own text stays under Technical details.
  const FAILURE_PATTERNS = [
    ['verification', /SHA-256 verification failed/i],
    ['missing', /downloaded file is missing/i],
    ['interrupted', /app closed before the download finished/i],
    ['resolve', /(?:Could not|Couldn't) resolve (?:host|proxy)(?: name)?(?::\s*([^\s;,]+))?/i],
    ['timeout', /timed out|Timeout was reached/i],
    ['reset', /Connection reset|Recv failure|transfer closed with|Connection died|Empty reply|Failure when receiving|Send failure/i],
    ['connect', /Failed to connect|Couldn't connect|Connection refused|No route to host|Network is unreachable/i],
    ['certificate', /SSL|certificate|TLS/i],
    ['http', /returned HTTP (\d{3})/i],
    ['disk', /No space left|Disk full|not enough space/i]
  ];

  function describeFailure(error) {
    const raw = String(error ?? '');
    for (const [kind, pattern] of FAILURE_PATTERNS) {
      const match = raw.match(pattern);
      if (match) return { kind, host: kind === 'resolve' ? match[1] || '' : '', code: kind === 'http' ? match[1] : '', raw };
    }
    return { kind: raw ? 'other' : '', host: '', code: '', raw };
  }

  const FAILURE_KEYS = {
    verification: 'failedVerification', interrupted: 'failureInterrupted', timeout: 'failureTimeout', reset: 'failureReset',
    connect: 'failureConnect', certificate: 'failureCertificate', http: 'failureHttp', disk: 'failureDisk'
  };

  // One line saying why, or empty when the host's text fits no known case.
  function failureReason(failure) {
    if (failure.kind === 'resolve') return failure.host ? fill(text('failureResolve'), { host: failure.host }) : text('failureConnect');
    const key = FAILURE_KEYS[failure.kind];
    return key ? fill(text(key), { code: failure.code }) : '';
  }

  function isVerificationFailure(item) {
    return item.state === 'failed' && describeFailure(item.error).kind === 'verification';
  }

  // Nothing is left to continue from: the file failed its digest or went away outside the app.
  function mustStartOver(item) {
    if (item.state !== 'failed') return false;
    const kind = describeFailure(item.error).kind;
    return kind === 'verification' || kind === 'missing';
  }

  // A failed or stopped download keeps its partial file, except when the file failed its digest:
  // the host deleted that one.
  function hasLocalFile(item) {
    if (item.state === 'ready') return true;
    if (item.state === 'failed' || item.state === 'canceled') return !mustStartOver(item) && Number(item.bytes) > 0;
    return true;
  }

  function isActive(item) {
    return ACTIVE_STATES.includes(item.state);
  }

  // Sizes with one decimal in the UI language's digits and separators ("2.5 MB", "2,5 MB").
  const sizeFormats = new Map();
  function formatBytes(value) {
    const bytes = Number(value);
    if (!bytes) return '0 B';
    const locale = locales.locale;
    if (!sizeFormats.has(locale)) {
      sizeFormats.set(locale, new Intl.NumberFormat(locale, { minimumFractionDigits: 1, maximumFractionDigits: 1, useGrouping: false }));
    }
    const format = sizeFormats.get(locale);
    if (bytes >= 1000000) return `${format.format(Math.round(bytes / 100000) / 10)} MB`;
    return `${format.format(Math.round(bytes / 100) / 10)} KB`;
  }

  // Transfer speed per download id, learned from successive updates of the same record and
  // smoothed so that one burst or stall does not swing it.
  const RATE_HALF_LIFE_MS = 3000;
  const RATE_SETTLE_MS = 2000;
  const RATE_STEP_MS = 500;
  const LONGEST_ESTIMATE_S = 100 * 3600;
  const transferRates = new Map();
  const unitFormats = new Map();

  let transferTurn = 0;

  function observeTransfers(records, now) {
    transferTurn += 1;
    let seen = 0;
    for (const item of records) {
      if (item.state !== 'downloading') continue;
      const id = String(item.id);
      const bytes = Number(item.bytes) || 0;
      let rate = transferRates.get(id);
      // A first sight, or a transfer that started over, begins a new measure.
      if (!rate || bytes < rate.bytes) {
        rate = { since: now, time: now, bytes, speed: null };
      } else if (now - rate.time >= RATE_STEP_MS) {
        const elapsed = now - rate.time;
        const sample = (bytes - rate.bytes) * 1000 / elapsed;
        const weight = 1 - Math.pow(0.5, elapsed / RATE_HALF_LIFE_MS);
        rate.speed = rate.speed === null ? sample : rate.speed + weight * (sample - rate.speed);
        rate.time = now;
        rate.bytes = bytes;
      }
      if (rate.turn !== transferTurn) seen += 1;
      rate.turn = transferTurn;
      transferRates.set(id, rate);
    }
    // Forget downloads that have finished, stopped or gone.
    if (transferRates.size > seen) {
      for (const [id, rate] of transferRates) if (rate.turn !== transferTurn) transferRates.delete(id);
    }
  }

  function formatUnit(value, unit) {
    const key = `${locales.locale} ${unit}`;
    if (!unitFormats.has(key)) {
      unitFormats.set(key, new Intl.NumberFormat(locales.locale, { style: 'unit', unit, unitDisplay: 'short', maximumFractionDigits: 0 }));
    }
    return unitFormats.get(key).format(value);
  }

  function formatDuration(seconds) {
    if (seconds < 60) return formatUnit(Math.max(1, Math.ceil(seconds)), 'second');
    const minutes = Math.ceil(seconds / 60);
    if (minutes < 60) return formatUnit(minutes, 'minute');
    const hours = Math.floor(minutes / 60);
    const rest = minutes % 60;
    return rest ? `${formatUnit(hours, 'hour')} ${formatUnit(rest, 'minute')}` : formatUnit(hours, 'hour');
  }

  // "2.4 MB/s · 23 sec left" once enough has been seen; the time left only when the total is known.
  // The text changes only with a new measure, so most renderings write nothing here.
  function rateText(item) {
    if (item.state !== 'downloading') return '';
    const rate = transferRates.get(String(item.id));
    if (!rate || rate.speed === null || rate.time - rate.since < RATE_SETTLE_MS) return '';
    const key = `${rate.time} ${locales.locale}`;
    if (rate.textKey !== key) {
      rate.text = describeRate(rate.speed, item);
      rate.textKey = key;
    }
    return rate.text;
  }

  function describeRate(measured, item) {
    const speed = Math.max(0, measured);
    const parts = [`${formatBytes(speed)}/s`];
    const remaining = (Number(item.totalBytes) || 0) - (Number(item.bytes) || 0);
    if (Number(item.totalBytes) && remaining > 0 && speed > 0) {
      const seconds = remaining / speed;
      if (seconds < LONGEST_ESTIMATE_S) parts.push(text('timeLeft').replace('{time}', formatDuration(seconds)));
    }
    return parts.join(' · ');
  }

  function receivedText(item) {
    const total = Number(item.totalBytes);
    return total ? `${formatBytes(item.bytes)} / ${formatBytes(total)}` : formatBytes(item.bytes);
  }

  function stateText(item) {
    switch (item.state) {
      case 'ready': return text('verified');
      case 'failed': {
        const failure = describeFailure(item.error);
        if (failure.kind === 'verification') return text('failedVerification');
        if (failure.kind === 'missing') return text('packageMissing');
        const reason = failureReason(failure);
        const line = reason ? `${text('failed')}: ${reason}` : text('failed');
        return Number(item.bytes) ? `${line} · ${receivedText(item)}` : line;
      }
      case 'canceled': return Number(item.bytes) ? `${text('stopped')} · ${receivedText(item)}` : text('stopped');
      case 'stopping': return text('stopping');
      case 'verifying': return text('verifying');
      case 'downloading': {
        let line = `${text('downloading')} · ${formatBytes(item.bytes)}`;
        const total = Number(item.totalBytes);
        if (total) {
          const percent = Math.min(100, Math.round((Number(item.bytes) || 0) / total * 100));
          line += ` / ${formatBytes(total)} · ${percent}%`;
        }
        return line;
      }
      default: return text('queued');
    }
  }

  // A download of unknown size has nothing to measure against: its bar runs without a value
  // rather than standing full as if it had finished.
  function progressLimits(item) {
    if (item.state === 'downloading' && !Number(item.totalBytes)) return { max: 1, value: null };
    // The bytes were thrown away; a full bar would say otherwise.
    if (mustStartOver(item)) return { max: 1, value: 0 };
    const max = Number(item.totalBytes) || Number(item.bytes) || 1;
    return { max, value: item.state === 'ready' ? max : Number(item.bytes) || 0 };
  }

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

  function progressBar(item, shown) {
    const bar = element('progress', 'download-progress');
    showProgress(bar, item, shown);
    bar.setAttribute('aria-label', String(item.name ?? ''));
    return bar;
  }

  function actionButton(labelKey, className, onClick) {
    const button = element('button', className, text(labelKey));
    button.type = 'button';
    button.dataset.action = labelKey;
    if (onClick) button.addEventListener('click', () => onClick(button));
    return button;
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
        actions.append(element('span', 'installed-note', fill(text('installedOn'), { date: recordedDate(installed.installedAt) })));
      } else {
        actions.append(actionButton(android ? 'open' : 'install', 'small-primary', () => installPackage(entry.item)));
        if (!android) actions.append(actionButton('markInstalled', 'text-button', () => markInstalled(entry.item)));
      }
    }
    if (state === 'failed' || state === 'canceled') {
      actions.append(actionButton(mustStartOver(item) ? 'downloadAgain' : 'continue', 'small-primary', () => continueDownload(entry.item)));
    }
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
    return actions;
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
    entry.shownStatus = stateText(item);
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
    const rate = rateText(item);
    if (entry.shownRate === rate) return;
    entry.shownRate = rate;
    entry.rate.textContent = rate;
    entry.rate.hidden = !rate;
  }

  function refreshDownloadRow(entry, item) {
    entry.item = item;
    const status = stateText(item);
    if (entry.shownStatus !== status) entry.status.textContent = status;
    entry.shownStatus = status;
    if (entry.rate) showRate(entry, item);
    showProgress(entry.bar, item, entry.shownProgress);
    // A new rendering gives a pressed Stop button back, as a rebuilt row would.
    if (entry.stop && entry.stop.disabled) entry.stop.disabled = false;
  }

  // An empty list says so and offers the way to fill it.
  function emptyState(key) {
    const empty = element('div', 'empty-state');
    const message = element('p', 'empty-state-text', text(key));
    message.dataset.i18n = key;
    const browseButton = actionButton('browseCatalog', 'small-primary', () => setView('browse'));
    browseButton.dataset.i18n = 'browseCatalog';
    empty.append(message, browseButton);
    return empty;
  }

  let downloadRows = new Map();
  // The entries on screen in list order, once every row of the list is built.
  let shownEntries = [];
  let pendingRows = 0;
  const ROWS_BUILT_PER_TASK = 25;

  // Many events a second carry the whole list; rebuilding only the rows that changed keeps each
  // rendering short, and leaves open technical details open while other downloads progress.
  function renderDownloads(items) {
    const records = Array.isArray(items) ? items : [];
    const previous = lastDownloads;
    // Rendering the same list again (a language change) is no new measure of the transfers.
    if (records !== previous) observeTransfers(records, performance.now());
    lastDownloads = records;
    publishChangedStates(records);
    followUpdateDownloads();
    if (records !== previous) noticeEndedDownloads(previous, records);
    renderDownloadCount();
    const shown = newestFirst(records);
    if (shown.length === 0 || !refreshShownRows(shown)) renderDownloadRows(shown);
  }

  // The host appends new records, so its order read backwards puts the newest on top.
  function newestFirst(records) {
    return records.slice().reverse();
  }

  // Active downloads are counted; with none, failures the user has not seen yet keep a mark.
  function renderDownloadCount() {
    let active = 0;
    for (const item of lastDownloads) if (isActive(item)) active += 1;
    for (const id of unseenFailures) {
      if (!lastDownloads.some((item) => String(item.id) === id && item.state === 'failed')) unseenFailures.delete(id);
    }
    const attention = active === 0 && unseenFailures.size > 0;
    downloadCount.textContent = attention ? '!' : String(active);
    downloadCount.classList.toggle('attention', attention);
    if (attention) downloadCount.title = text('failedNotice');
    else downloadCount.removeAttribute('title');
    downloadCount.hidden = active === 0 && !attention;
  }

  // A download that just became ready or failed is announced with what to do next, unless the
  // Downloads view, which shows it anyway, is open.
  function noticeEndedDownloads(previous, records) {
    if (!previous.length) return;
    const before = new Map(previous.map((item) => [String(item.id), item.state]));
    for (const item of records) {
      const was = before.get(String(item.id));
      if (!was || !isActive({ state: was }) || isActive(item)) continue;
      if (item.state === 'ready') announceReady(item);
      else if (item.state === 'failed') announceFailure(item);
    }
  }

  function announceReady(item) {
    if (currentView === 'downloads') return;
    const android = item.platform === 'android';
    showToast(fill(text('downloadReady'), { name: String(item.name ?? '') }), '',
      { label: text(android ? 'open' : 'install'), run: () => installPackage(item) });
  }

  function announceFailure(item) {
    if (currentView === 'downloads') return;
    unseenFailures.add(String(item.id));
    const failure = describeFailure(item.error);
    const key = failure.kind === 'verification' ? 'verificationFailedNotice' : 'downloadFailedNotice';
    showToast(fill(text(key), { name: String(item.name ?? '') }), failure.kind === 'verification' ? '' : failureReason(failure),
      { label: text('details'), run: () => setView('downloads') });
  }

  // Builds at most ROWS_BUILT_PER_TASK new rows now and the rest in later tasks, so that a long
  // list never blocks the page for long; a newer list takes over the pending work.
  function renderDownloadRows(records) {
    clearTimeout(pendingRows);
    shownEntries = [];
    if (records.length === 0) {
      downloadRows = new Map();
      downloadList.replaceChildren(emptyState('noDownloads'));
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
      pendingRows = setTimeout(() => renderDownloadRows(newestFirst(lastDownloads)), 0);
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
  function reloadDownloads() {
    return bridge.listDownloads().then(renderDownloads, ignoreFailure);
  }

  async function refreshDownloads() {
    if (downloadRefreshInFlight) return;
    downloadRefreshInFlight = true;
    try {
      renderDownloads(await bridge.listDownloads());
    } catch (_) {
      // The next tick tries again.
    } finally {
      downloadRefreshInFlight = false;
    }
  }

  // A fallback for a host that stops telling: while its lists arrive, asking again for the
  // whole list would only add work (a long history makes every list large).
  function pollDownloads() {
    if (performance.now() - lastListAt < POLL_MS * 2) return;
    if (lastDownloads.some(isActive)) refreshDownloads();
  }

  // The host's refusal is the detail of every failure toast: it says why.
  function failureToast(key) {
    return (error) => showToast(text(key), operationError(error));
  }

  function stopDownload(item, button) {
    button.disabled = true;
    bridge.cancelDownload(item.id).then(reloadDownloads, (error) => {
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
    renderDownloadRows(newestFirst(lastDownloads));
  }

  function showFile(item) {
    noteDownload(item, '');
    bridge.revealDownload(item.id).catch((error) => noteDownload(item, 'showFileFailed', error));
  }

  function installPackage(item) {
    noteDownload(item, '');
    launchReadyInstall(item).catch((error) => {
      noteDownload(item, 'installFailed', error);
      if (currentView !== 'downloads') showToast(text('installFailed'), operationError(error));
    });
  }

  // The install record of this download's app in its version or a newer one, if any.
  function installedRecordFor(item) {
    return lastInstalls.find((record) => record.productId === item.productId && record.platform === item.platform
      && compareVersions(record.version, item.version) >= 0) || null;
  }

  function markInstalled(item) {
    saveInstallRecord(item, 'confirmMarkInstalled').catch(failureToast('requestFailed'));
  }

  function continueDownload(item) {
    noteDownload(item, '');
    // The host's change event brings the new state; no fetch here.
    bridge.resumeDownload(item.id).catch((error) => noteDownload(item, 'requestFailed', error));
  }

  function removeDownloadRecord(item) {
    bridge.removeDownload(item.id, false).then(reloadDownloads, (error) => {
      showToast(text('removeFailed'), errorText(error, ''));
    });
  }

  async function deleteDownload(item) {
    const confirmed = await askConfirm({ title: String(item.name ?? ''), message: text('confirmDeleteDownload'), confirmKey: 'deleteFile', danger: true });
    if (!confirmed) return;
    bridge.removeDownload(item.id, true).then(reloadDownloads, (error) => {
      showToast(text('deleteFailed'), errorText(error, ''));
    });
  }

  // The install dialog that follows asks where the software went; its Cancel is the user's "not now".
  async function launchReadyInstall(item) {
    await bridge.launchInstall(item.id);
    if (item.platform !== 'android') await saveInstallRecord(item, 'afterInstaller');
  }

  async function saveInstallRecord(item, introKey) {
    const recorded = await askInstallLocation(item, introKey);
    if (!recorded) return;
    renderInstalls(await bridge.listInstalls());
    showToast(text('installRecorded'));
  }

  const installDialog = document.getElementById('install-dialog');
  const installForm = document.getElementById('install-dialog-form');
  const installProduct = document.getElementById('install-dialog-product');
  const locationInput = document.getElementById('install-location-input');
  const uninstallerInput = document.getElementById('uninstaller-path-input');
  const installError = document.getElementById('install-dialog-error');
  const installIntro = document.getElementById('install-dialog-intro');
  const installCancel = document.getElementById('install-dialog-cancel');
  const installSave = document.getElementById('install-dialog-save');
  let installRequest = null;

  function setInstallError(message) {
    installError.textContent = message;
    if (message) locationInput.setAttribute('aria-invalid', 'true');
    else locationInput.removeAttribute('aria-invalid');
  }

  function setInstallBusy(busy) {
    installSave.disabled = busy;
    installCancel.disabled = busy;
    installDialog.classList.toggle('busy', busy);
  }

  // Resolves true once the host saved the record, false when the user gives up.
  function askInstallLocation(item, introKey) {
    if (installRequest) return Promise.resolve(false);
    return new Promise((resolve) => {
      installRequest = { item, resolve, busy: false, opener: document.activeElement };
      installProduct.textContent = `${String(item.name ?? '')} · ${versionLabel(item.version)} · ${platformLabel(item.platform)}`;
      installIntro.dataset.i18n = introKey;
      installIntro.textContent = text(introKey);
      locationInput.value = '';
      uninstallerInput.value = '';
      setInstallError('');
      setInstallBusy(false);
      installDialog.showModal();
      locationInput.focus();
    });
  }

  function finishInstallRequest(recorded) {
    const request = installRequest;
    installRequest = null;
    if (installDialog.open) installDialog.close();
    if (request) {
      returnFocus(request.opener);
      request.resolve(recorded);
    }
  }

  function returnFocus(node) {
    if (node && node.isConnected && typeof node.focus === 'function') node.focus();
  }

  // Tab and Shift+Tab go round the dialog's own controls; the page behind stays out of reach.
  function trapFocus(dialog) {
    dialog.addEventListener('keydown', (event) => {
      if (event.key !== 'Tab') return;
      const controls = Array.from(dialog.querySelectorAll('button, input, select, textarea, a[href]'))
        .filter((node) => !node.disabled && node.getClientRects().length > 0);
      if (!controls.length) return;
      const first = controls[0];
      const last = controls[controls.length - 1];
      if (event.shiftKey && (document.activeElement === first || !dialog.contains(document.activeElement))) {
        event.preventDefault();
        last.focus();
      } else if (!event.shiftKey && (document.activeElement === last || !dialog.contains(document.activeElement))) {
        event.preventDefault();
        first.focus();
      }
    });
  }

  // The app's own confirmation: translated, modal, Escape or Cancel answers false.
  const confirmDialog = document.getElementById('confirm-dialog');
  const confirmForm = document.getElementById('confirm-dialog-form');
  const confirmTitle = document.getElementById('confirm-dialog-title');
  const confirmMessage = document.getElementById('confirm-dialog-message');
  const confirmCancel = document.getElementById('confirm-dialog-cancel');
  const confirmOk = document.getElementById('confirm-dialog-ok');
  let confirmRequest = null;

  function askConfirm({ title, message, confirmKey, danger = false }) {
    if (confirmRequest) return Promise.resolve(false);
    return new Promise((resolve) => {
      confirmRequest = { resolve, opener: document.activeElement };
      confirmTitle.textContent = title;
      confirmMessage.textContent = message;
      confirmOk.dataset.i18n = confirmKey;
      confirmOk.textContent = text(confirmKey);
      confirmOk.classList.toggle('danger-primary', danger);
      confirmDialog.showModal();
      // A destructive answer is never the one a stray Enter gives.
      (danger ? confirmCancel : confirmOk).focus();
    });
  }

  function finishConfirm(answer) {
    const request = confirmRequest;
    confirmRequest = null;
    if (confirmDialog.open) confirmDialog.close();
    if (request) {
      returnFocus(request.opener);
      request.resolve(answer);
    }
  }

  confirmForm.addEventListener('submit', (event) => {
    event.preventDefault();
    finishConfirm(true);
  });
  confirmCancel.addEventListener('click', () => finishConfirm(false));
  confirmDialog.addEventListener('close', () => finishConfirm(false));
  trapFocus(confirmDialog);

  async function submitInstallLocation(event) {
    event.preventDefault();
    const request = installRequest;
    if (!request || request.busy) return;
    request.busy = true;
    setInstallBusy(true);
    setInstallError('');
    try {
      await bridge.recordInstall(request.item.id, locationInput.value.trim(), uninstallerInput.value.trim() || null);
    } catch (error) {
      request.busy = false;
      setInstallBusy(false);
      setInstallError(errorText(error, '') || text('requestFailed'));
      locationInput.focus();
      locationInput.select();
      return;
    }
    finishInstallRequest(true);
  }

  // Browse… beside each path asks the system's chooser, so that nobody has to type a path.
  async function choosePathFor(button) {
    const input = document.getElementById(button.dataset.chooses);
    const label = installForm.querySelector(`label[for="${input.id}"]`);
    button.disabled = true;
    try {
      const chosen = await bridge.choosePath(button.dataset.kind, label ? label.textContent : '');
      if (typeof chosen === 'string' && chosen) {
        input.value = chosen;
        if (input === locationInput) setInstallError('');
      }
    } catch (error) {
      showToast(text('chooseFailed'), operationError(error));
    } finally {
      button.disabled = false;
      input.focus();
    }
  }

  for (const button of installForm.querySelectorAll('button[data-chooses]')) {
    if (bridge && typeof bridge.choosePath === 'function') button.addEventListener('click', () => choosePathFor(button));
    else button.hidden = true;
  }

  installForm.addEventListener('submit', submitInstallLocation);
  installCancel.addEventListener('click', () => finishInstallRequest(false));
  installDialog.addEventListener('cancel', (event) => {
    // Escape must not drop a save that the host is still working on.
    if (installRequest && installRequest.busy) event.preventDefault();
  });
  installDialog.addEventListener('close', () => {
    if (installRequest && !installRequest.busy) finishInstallRequest(false);
  });
  trapFocus(installDialog);

  function recordedDate(value) {
    const raw = String(value ?? '');
    const date = /^\d+$/.test(raw) ? new Date(Number(raw) * 1000) : new Date(raw);
    return Number.isNaN(date.getTime()) ? '' : date.toLocaleDateString(locales.locale);
  }

  function recordedTime(value) {
    const raw = String(value ?? '');
    const date = /^\d+$/.test(raw) ? new Date(Number(raw) * 1000) : new Date(raw);
    return Number.isNaN(date.getTime()) ? '' : date.toLocaleString(locales.locale);
  }

  // Version texts as users read them: a leading "v" ignored, numeric parts compared as numbers.
  function compareVersions(left, right) {
    const parts = (value) => String(value ?? '').trim().replace(/^[vV]/, '').split(/[^0-9]+/).filter(Boolean).map(Number);
    const a = parts(left);
    const b = parts(right);
    for (let index = 0; index < Math.max(a.length, b.length); index += 1) {
      const difference = (a[index] || 0) - (b[index] || 0);
      if (difference) return Math.sign(difference);
    }
    return 0;
  }

  // The catalog's version when it is newer than the recorded one, else empty.
  function newerVersion(record) {
    const latest = catalogVersions.get(record.productId);
    return latest && compareVersions(latest, record.version) > 0 ? latest : '';
  }

  // The site publishes its listings beside its pages; the shell reads their versions from there.
  async function loadCatalogVersions() {
    try {
      const response = await fetch(new URL('data/catalog.json', new URL(siteBase, window.location.href)));
      if (!response.ok) return;
      const listings = await response.json();
      const versions = new Map();
      for (const listing of Array.isArray(listings) ? listings : []) {
        const version = listing && listing.release && listing.release.version;
        if (typeof listing.id === 'string' && version) versions.set(listing.id, String(version));
      }
      catalogVersions = versions;
    } catch (_) {
      // Without the listings no update is offered; everything else works.
      return;
    }
    renderInstalls(lastInstalls);
  }

  // Downloads of an older version than the catalog's are in the way of an update: the host keeps
  // one record per product and platform. Their files stay in the downloads folder.
  async function clearStaleDownloads(productId, productPlatform) {
    const latest = catalogVersions.get(productId);
    if (!latest) return;
    const stale = lastDownloads.filter((record) => record.productId === productId && record.platform === productPlatform
      && !isActive(record) && compareVersions(record.version, latest) < 0);
    for (const record of stale) await bridge.removeDownload(record.id, false);
    if (stale.length) await reloadDownloads();
  }

  async function updateInstalled(record, button) {
    button.disabled = true;
    try {
      await clearStaleDownloads(record.productId, record.platform);
      await bridge.requestDownload(record.productId, record.platform, record.platform === 'android' ? undefined : architecture);
    } catch (error) {
      button.disabled = false;
      showToast(text('requestFailed'), operationError(error));
      return;
    }
    await reloadDownloads();
    showToast(text('added'));
  }

  // The pages learn which products are installed, in which version, and whether the catalog has a newer one.
  function publishInstallStates() {
    const target = frame.contentWindow;
    const address = frameAddress();
    const origin = address ? originOf(address) : '';
    if (!target || !origin) return;
    const items = lastInstalls.map((record) => ({
      productId: String(record.productId ?? ''),
      platform: String(record.platform ?? ''),
      version: String(record.version ?? ''),
      latestVersion: newerVersion(record)
    }));
    try {
      target.postMessage({ namespace: 'quillmere', type: 'install-states', items }, origin);
    } catch (_) {
      // A frame that moved to another origin is told at its next load.
    }
  }

  // What the last action on an installed app's row said, by product; it stays on the row until
  // the next action on it. { key, detail, tone, busy }
  const installNotes = new Map();

  function noteInstall(productId, note) {
    if (note) installNotes.set(productId, note);
    else installNotes.delete(productId);
    renderInstalls(lastInstalls);
  }

  // The newest download of a newer version than the recorded one: the update under way.
  function updateDownloadFor(record) {
    let found = null;
    for (const item of lastDownloads) {
      if (item.productId === record.productId && item.platform === record.platform
        && compareVersions(item.version, record.version) > 0) found = item;
    }
    return found;
  }

  // What the Installed rows show of their updates' downloads; a change re-renders them.
  let shownUpdateKey = '';
  function updateDownloadsKey() {
    return lastInstalls.map((record) => {
      const item = updateDownloadFor(record);
      return item ? `${item.id} ${item.state} ${item.bytes} ${item.totalBytes}` : '';
    }).join('\n');
  }

  function followUpdateDownloads() {
    if (!lastInstalls.length) return;
    if (updateDownloadsKey() !== shownUpdateKey) renderInstalls(lastInstalls);
  }

  function updateAction(record, update) {
    if (!update) {
      return newerVersion(record) ? actionButton('update', 'small-primary', (button) => updateInstalled(record, button)) : null;
    }
    if (update.state === 'ready') return actionButton('installUpdate', 'small-primary', () => installPackage(update));
    if (update.state === 'failed' || update.state === 'canceled') {
      return actionButton(mustStartOver(update) ? 'downloadAgain' : 'continue', 'small-primary', () => continueDownload(update));
    }
    return null;
  }

  function installActions(record) {
    const actions = element('div', 'download-actions');
    const note = installNotes.get(record.productId);
    const busy = Boolean(note && note.busy);
    const update = updateAction(record, updateDownloadFor(record));
    if (update) actions.append(update);
    if (record.uninstallerPath) {
      // While it runs the button stays focusable, so the keyboard is not dropped to the page.
      const run = actionButton('openUninstaller', 'small-primary', () => { if (!busy) runUninstaller(record); });
      if (busy) run.setAttribute('aria-disabled', 'true');
      actions.append(run);
    }
    // Always there: an uninstaller that removed itself, or one run outside Quillmere, is no dead end.
    const mark = actionButton('markUninstalled', record.uninstallerPath ? 'small-primary outline-button' : 'small-primary',
      () => { if (!busy) markUninstalled(record); });
    if (busy) mark.setAttribute('aria-disabled', 'true');
    actions.append(mark);
    actions.append(actionButton('removeRecord', 'text-button', () => removeInstall(record)));
    return actions;
  }

  function installNoteLine(record) {
    const note = installNotes.get(record.productId);
    if (!note) return null;
    const line = element('div', `install-note ${note.tone || 'note'}`);
    line.setAttribute('role', note.tone === 'error' ? 'alert' : 'status');
    line.textContent = note.key ? text(note.key) : '';
    if (note.detail) line.append(note.key ? ` ${note.detail}` : note.detail);
    return line;
  }

  function installRow(record) {
    const row = element('article', 'download-row install-row');
    row.setAttribute('aria-label', String(record.name ?? ''));
    const info = element('div', 'download-info');
    info.append(titleLine(record));
    if (record.installLocation) {
      const location = element('div', 'install-location', `${text('location')}: ${record.installLocation}`);
      location.title = String(record.installLocation);
      info.append(location);
    }
    info.append(element('div', 'download-state ready', `${text('recorded')} · ${recordedTime(record.installedAt)}`));
    const latest = newerVersion(record);
    const update = updateDownloadFor(record);
    if (update) {
      // The update's own download, as the Downloads view shows it.
      const line = element('div', `install-update download-state ${update.state}`,
        `${versionLabel(update.version)} · ${stateText(update)}`);
      info.append(line, progressBar(update, {}));
    } else if (latest) {
      info.append(element('div', 'install-update',
        fill(text('updateAvailable'), { from: versionLabel(record.version), to: versionLabel(latest) })));
    }
    const note = installNoteLine(record);
    if (note) info.append(note);
    const actions = installActions(record);
    row.classList.toggle('single-action', actions.children.length === 1);
    row.dataset.rowKey = String(record.productId ?? '');
    row.append(info, actions);
    return row;
  }

  function renderInstalls(items) {
    const records = Array.isArray(items) ? items : [];
    const changed = records !== lastInstalls;
    lastInstalls = records;
    publishInstallStates();
    // Ready downloads of apps that are now recorded (or no longer) change their buttons.
    if (changed && lastDownloads.length) renderDownloadRows(newestFirst(lastDownloads));
    shownUpdateKey = updateDownloadsKey();
    if (records.length === 0) {
      installedList.replaceChildren(emptyState('noInstalls'));
      return;
    }
    const rows = document.createDocumentFragment();
    for (const record of records) rows.append(installRow(record));
    const focused = focusedRowControl(installedList);
    installedList.replaceChildren(rows);
    restoreRowControl(installedList, focused);
  }

  // A rebuilt row keeps the keyboard where it was: on the same action of the same product.
  function focusedRowControl(list) {
    const active = document.activeElement;
    if (!active || !list.contains(active) || !active.dataset.action) return null;
    const row = active.closest('[data-row-key]');
    return row ? { key: row.dataset.rowKey, action: active.dataset.action } : null;
  }

  function restoreRowControl(list, focused) {
    if (!focused) return;
    if (document.activeElement && list.contains(document.activeElement)) return;
    for (const row of list.querySelectorAll('[data-row-key]')) {
      if (row.dataset.rowKey !== focused.key) continue;
      // The same action, or the one that took its place (Download → Install, Run → Mark).
      const control = row.querySelector(`[data-action="${focused.action}"]`)
        || row.querySelector('.download-actions button:not([disabled])');
      // A control that is disabled for now leaves the keyboard on its row.
      if (control && !control.disabled) control.focus();
      else {
        row.tabIndex = -1;
        row.focus();
      }
    }
  }

  function refreshInstalls() {
    return bridge.listInstalls().then(renderInstalls, ignoreFailure);
  }

  // Where the host can wait for the uninstaller it answers once it has ended, and has already
  // dropped the record when the app is gone; elsewhere the row says to mark it once finished.
  async function runUninstaller(record) {
    const productId = record.productId;
    noteInstall(productId, { key: 'uninstallerRunning', tone: 'note', busy: true });
    let run;
    try {
      run = await bridge.openUninstaller(productId);
    } catch (error) {
      noteInstall(productId, { key: 'uninstallerFailed', detail: operationError(error), tone: 'error' });
      return;
    }
    if (run && run.uninstalled) {
      installNotes.delete(productId);
      await refreshInstalls();
      showToast(text('uninstallRecorded'));
      return;
    }
    noteInstall(productId, { key: run && run.finished ? 'uninstallerEndedAppRemains' : 'uninstallerStarted', tone: 'note' });
  }

  async function markUninstalled(record) {
    const productId = record.productId;
    noteInstall(productId, null);
    try {
      await bridge.completeUninstall(productId);
    } catch (error) {
      // The host's one sentence says why: the app's location is still there.
      noteInstall(productId, { detail: operationError(error) || text('uninstallNotRecorded'), tone: 'error' });
      return;
    }
    await refreshInstalls();
    showToast(text('uninstallRecorded'));
  }

  async function removeInstall(record) {
    const confirmed = await askConfirm({ title: String(record.name ?? ''), message: text('confirmRemoveRecord'), confirmKey: 'removeRecord', danger: true });
    if (!confirmed) return;
    try {
      await bridge.removeInstallRecord(record.productId);
    } catch (error) {
      // The host's sentence says why the record stays.
      const reason = operationError(error);
      if (reason) showToast(reason);
      return;
    }
    await refreshInstalls();
  }

  // F6 moves between the sidebar and the content, as browsers move between their panes.
  function switchPane(event) {
    if (event.key !== 'F6' || event.altKey || event.ctrlKey || event.metaKey) return;
    event.preventDefault();
    const inSidebar = document.querySelector('.sidebar').contains(document.activeElement);
    if (!inSidebar) {
      (navButtons.find((button) => button.classList.contains('selected')) || navButtons[0]).focus();
    } else if (currentView === 'browse') {
      frame.focus();
    } else {
      const panel = panels.find((node) => !node.hidden);
      const first = panel && panel.querySelector('button, a[href], input, select');
      if (first) first.focus();
    }
  }

  function attachHandlers() {
    document.addEventListener('keydown', switchPane);
    for (const button of navButtons) {
      button.addEventListener('click', () => {
        setView(button.dataset.view);
        if (button.dataset.view === 'installed' && bridge) refreshInstalls();
      });
    }
    frame.addEventListener('error', () => showToast('The software library could not be loaded', frame.src));
    languageSelect.addEventListener('change', () => setLocale(languageSelect.value));
    window.addEventListener('message', handleFrameMessage);
    document.addEventListener('quillmere:locale-changed', renderLocale);
    if (!bridge) return;
    for (const id of ['open-downloads', 'settings-open-folder']) {
      document.getElementById(id).addEventListener('click', () => bridge.openDownloadsFolder().catch(failureToast('openFolderFailed')));
    }
    document.getElementById('settings-open-source-notices')
      .addEventListener('click', () => bridge.openOpenSourceNotices().catch(failureToast('openNoticesFailed')));
    frame.addEventListener('load', () => {
      installBrowserDownloadInterceptor();
      publishDownloadStates(lastDownloads);
      publishInstallStates();
    });
    document.addEventListener('quillmere:downloads-changed', reloadDownloads);
  }

  async function loadPlatform() {
    try {
      const [hostPlatform, hostArchitecture] = await Promise.all([bridge.getPlatform(), bridge.getArchitecture()]);
      platform = hostPlatform;
      architecture = hostArchitecture;
    } catch (_) {
      return;
    }
    storeSessionPlatform(platform);
    hostReady = true;
    renderLocale();
  }

  async function loadSiteAddress() {
    try {
      appConfig = await bridge.getAppConfig();
      if (appConfig && appConfig.mode === 'database') {
        try {
          await bridge.refreshCatalog();
        } catch (error) {
          showToast('Using the last catalog snapshot', operationError(error));
        }
        window.quillmereCatalogNotice.update();
      }
      const address = await bridge.getSiteUrl();
      if (typeof address !== 'string' || !address) return;
      siteBase = address.endsWith('/') ? address : `${address}/`;
    } catch (_) {
      return;
    }
    renderLocale();
    loadCatalogVersions();
  }

  function start() {
    attachHandlers();
    if (bridge) {
      loadPlatform();
      loadSiteAddress();
      reloadDownloads();
      refreshInstalls();
      bridge.onDownloadChanged((payload) => {
        lastListAt = performance.now();
        renderDownloads(payload);
      });
      if (typeof bridge.onDownloadInterceptError === 'function') {
        bridge.onDownloadInterceptError((message) => showToast(text('requestFailed'), message));
      }
      setInterval(pollDownloads, POLL_MS);
    }
    renderLocale();
  }

  start();
})();
