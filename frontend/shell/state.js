// What the shell's views and the catalog frame share: the host's answers and the page's place.
export const shell = {
  // The host's bridge; absent when the page runs outside the program.
  bridge: window.quillmere,
  platform: 'windows',
  architecture: 'x64',
  siteBase: '',
  appConfig: null,
  browseUrl: '',
  // Browse shows the catalog built into the program in place of the configured site.
  useBuiltInSite: false,
  hostReady: false,
  currentView: 'browse',
  lastDownloads: [],
  // When the host last sent a list by itself.
  lastListAt: -Infinity,
  lastInstalls: [],
  // The catalog's apps found on this PC by the host, beside the recorded ones.
  detectedInstalls: [],
  // The product page the frame shows, as the page announced it; empty elsewhere.
  shownProduct: '',
  // The path of the catalog page the frame shows, as the page announced it.
  framePath: '',
  // The catalog's current version per product, read from the site's data once it is known.
  catalogVersions: new Map()
};

export function storeSessionPlatform(value) {
  try {
    window.sessionStorage.setItem('quillmere.platform', value);
  } catch (_) {
    // Without session storage the site falls back to its own platform choice.
  }
}

export function ignoreFailure() {}

// String-aware: a host refusal is a string; a thrown error carries its message.
export function errorText(error, fallback) {
  if (typeof error === 'string') return error;
  if (error && typeof error === 'object' && typeof error.message === 'string') return error.message;
  return fallback;
}

export function operationError(error) {
  return errorText(error, '');
}
