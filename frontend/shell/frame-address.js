// Where the catalog frame goes and what counts as the frame's origin or a package link. Plain
// functions of their arguments, so that node can check them.

const PACKAGE_PATTERN = /\.(?:exe|msi|dmg|zip|apk)(?:$|[?#])/i;

// The start page of the catalog for the shell's language, platform and architecture: the
// directory route in database mode, otherwise the stored site's home page.
export function composeFrameAddress({ siteBase, pageAddress, config, locale, platform, architecture }) {
  const settings = config || {};
  const siteLocale = settings.edition === 'open-source' ? 'en' : locale;
  const siteRoot = new URL(siteBase, pageAddress);
  let address;
  if (settings.mode === 'database') {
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
  address.searchParams.set('catalog', String(settings.configVersion || settings.edition || 'current'));
  return address.href;
}

// Custom schemes have an opaque URL origin, while their messages carry scheme://host.
export function originOf(address) {
  try {
    const url = new URL(address);
    if (url.origin !== 'null') return url.origin;
    return url.host ? `${url.protocol}//${url.host}` : '';
  } catch (_) {
    return '';
  }
}

export function isPackageUrl(url) {
  return PACKAGE_PATTERN.test(url.pathname + url.search + url.hash);
}

// Whether the frame shows another page than the catalog's start page.
export function frameAwayFromStart(framePath, browseUrl) {
  if (!framePath || !browseUrl) return false;
  return framePath !== new URL(browseUrl).pathname;
}
