// Catalog functions shared by the generator and the page script.

const LOGO_RANK = ['official-icon', 'release-icon', 'readme-logo', 'publisher-logo', 'generated-wordmark', 'fallback-wordmark'];
const OFFICIAL_ICON_FOLDER = /(^|\/)(assets\/app-icon|assets\/icons|resources\/icons|icons)\//i;
export const COLLECTIONS = ['github', 'ostrel', 'quillmere'];

export function inferArchitecture(filename) {
  if (typeof filename !== 'string' || filename === '') return null;
  const name = filename.toLowerCase();
  if (['arm64', 'aarch64', 'arm-v8', 'armv8'].some((w) => name.includes(w))) return 'arm64';
  if (['armeabi-v7a', 'armv7', 'arm32'].some((w) => name.includes(w))) return 'armeabi-v7a';
  if (['x64', 'x86_64', 'amd64', 'intel', 'win64', '64-bit'].some((w) => name.includes(w))) return 'x64';
  return null;
}

export function packageArchitecture(pkg) {
  return pkg?.architecture || inferArchitecture(pkg?.filename);
}

export function getPackageVariants(product, platform) {
  const release = product?.release ?? {};
  const variants = release.packageVariants?.[platform];
  if (Array.isArray(variants) && variants.length > 0) return variants;
  const pkg = release.packages?.[platform];
  if (!pkg) return [];
  return [pkg.architecture ? pkg : { ...pkg, architecture: inferArchitecture(pkg.filename) ?? undefined }];
}

export function isPackageCompatibleWithArchitecture(pkg, architecture) {
  if (pkg?.format === 'exe') return true;
  const own = packageArchitecture(pkg);
  return !own || own === architecture;
}

// Windows on ARM64 runs x64 programs emulated: an x64 package is its last choice.
export function selectPackageVariant(variants, architecture) {
  const list = Array.isArray(variants) ? variants : [];
  return (
    list.find((v) => packageArchitecture(v) === architecture) ??
    list.find((v) => isPackageCompatibleWithArchitecture(v, architecture)) ??
    (architecture === 'arm64' ? selectPackageVariant(list, 'x64') : null)
  );
}

function iconKind(icon) {
  let path = '';
  try {
    path = new URL(icon.sourceUrl).pathname;
  } catch {
    path = String(icon.sourceUrl ?? '');
  }
  return OFFICIAL_ICON_FOLDER.test(path) ? 'official-icon' : 'readme-logo';
}

// { kind, src } of the listing's best image; src is null for the text-mark fallback.
export function getProductLogo(product) {
  const candidates = [];
  if (product?.logo?.src) candidates.push({ kind: product.logo.kind, src: product.logo.src });
  if (product?.icon?.src) candidates.push({ kind: iconKind(product.icon), src: product.icon.src });
  const rank = (c) => {
    const r = LOGO_RANK.indexOf(c.kind);
    return r === -1 ? LOGO_RANK.length : r;
  };
  // A stable sort keeps the logo ahead of the icon on a tie.
  const best = candidates.sort((a, b) => rank(a) - rank(b))[0];
  return best ?? { kind: 'fallback-wordmark', src: null, text: product?.name ?? '' };
}

export function productTranslation(product, locale) {
  const translated = product?.translations?.[locale];
  if (translated && typeof translated.name === 'string') return { name: translated.name, readme: translated.readme ?? '' };
  return { name: product?.name ?? '', readme: product?.source?.readme ?? '' };
}

// The listing's tagline in the locale: the translation's own line when it has one, otherwise
// the English line, marked as not translated so that the page can say so.
export function productLine(product, locale) {
  const own = product?.translations?.[locale]?.line;
  if (typeof own === 'string' && own.trim()) return { line: own, translated: true };
  return { line: product?.line ?? '', translated: locale === 'en' };
}

export function collectionOf(product) {
  return product?.source?.kind ?? null;
}

// The listings an edition shows: "open-source" only the repository collection, any other
// edition the three collections in their fixed order.
export function productsForEdition(edition, products) {
  const list = Array.isArray(products) ? products : [];
  const collections = edition === 'open-source' ? ['github'] : COLLECTIONS;
  return collections.flatMap((kind) => list.filter((p) => collectionOf(p) === kind));
}

export function isDownloadAllowed(product) {
  return product?.listingReview?.status === 'approved' && product?.membership !== 'included';
}

export function hasAndroidApk(product) {
  return product?.release?.packages?.android?.format === 'apk';
}

// A version as the desktop program shows it: one leading "v", never two.
export function versionLabel(version) {
  const text = String(version ?? '').trim();
  if (!text) return '';
  return /^v/i.test(text) ? text : `v${text}`;
}

export function platformLabel(platform) {
  if (platform === 'macos') return 'macOS';
  if (platform === 'android') return 'Android';
  return 'Windows';
}

// The host's own choice of a Windows package for a request naming `architecture`: the first
// variant stating or named for it, else the first that fits (an EXE fits every machine);
// without a variant list, the single package when it fits; on ARM64, last, the x64 choice.
// Null when the host would refuse.
function hostPackageArchitecture(pkg) {
  if (typeof pkg?.architecture === 'string') return pkg.architecture;
  return typeof pkg?.filename === 'string' ? inferArchitecture(pkg.filename) : null;
}

function hostPackageFits(pkg, architecture) {
  if (pkg?.format === 'exe') return true;
  const own = hostPackageArchitecture(pkg);
  return own !== null && own === architecture;
}

export function hostWindowsPackage(product, architecture) {
  const release = product?.release;
  const variants = release?.packageVariants?.windows;
  let chosen = null;
  if (Array.isArray(variants)) {
    chosen = variants.find((v) => hostPackageArchitecture(v) === architecture) ?? variants.find((v) => hostPackageFits(v, architecture)) ?? null;
  } else {
    const single = release?.packages?.windows;
    chosen = single && hostPackageFits(single, architecture) ? single : null;
  }
  return chosen ?? (architecture === 'arm64' ? hostWindowsPackage(product, 'x64') : null);
}
