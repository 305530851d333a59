// Turns a package as recorded in a public package manifest into a catalog
// package object. Every value handed in must be copied from that manifest;
// nothing here fills in a digest, a size or an address of its own.

const GITHUB_RELEASE_CDN_HOSTS = ['objects.githubusercontent.com', 'release-assets.githubusercontent.com'];

const FORMATS = ['exe', 'msi', 'zip', 'dmg', 'apk'];

export function fileNameOf(url) {
  const path = new URL(url).pathname;
  return decodeURIComponent(path.slice(path.lastIndexOf('/') + 1));
}

export function formatOf(url) {
  const name = fileNameOf(url).toLowerCase();
  const ext = name.slice(name.lastIndexOf('.') + 1);
  if (!FORMATS.includes(ext)) throw new Error(`${url}: not a package format the catalog knows`);
  return ext;
}

// GitHub answers a release download with a redirect to its asset store, so
// both store hosts must be allowed or the host refuses the redirect.
export function allowedHostsFor(url) {
  const parsed = new URL(url);
  const hosts = [parsed.hostname.toLowerCase()];
  if (parsed.hostname === 'github.com' && /^\/[^/]+\/[^/]+\/releases\/download\//.test(parsed.pathname)) {
    hosts.push(...GITHUB_RELEASE_CDN_HOSTS);
  }
  return hosts;
}

// GitHub release tag page for a release download address, when it is one.
export function releasePageFor(url) {
  const match = /^https:\/\/github\.com\/([^/]+)\/([^/]+)\/releases\/download\/([^/]+)\//.exec(url);
  return match ? `https://github.com/${match[1]}/${match[2]}/releases/tag/${match[3]}` : null;
}

/**
 * One package from one manifest.
 * @param {object} note
 * @param {{repo: string, path: string, commit?: string, kind: string}} note.manifest where it was read
 * @param {string} note.url the manifest's download address
 * @param {string|null} note.sha256 the manifest's digest, or null when it records none
 * @param {number|null} [note.sizeBytes] the manifest's size, or null when it records none
 * @param {string} [note.architecture] the manifest's architecture for the file
 */
export function recordedPackage({ manifest, url, sha256, sizeBytes = null, architecture, filename }) {
  if (!manifest || !manifest.repo || !manifest.path) throw new Error(`${url}: package without its manifest`);
  if (sha256 !== null && !/^[0-9a-fA-F]{64}$/.test(sha256)) throw new Error(`${url}: digest is not 64 hex digits`);
  const pkg = { format: formatOf(url) };
  if (architecture) pkg.architecture = architecture;
  pkg.url = url;
  pkg.allowedHosts = allowedHostsFor(url);
  pkg.sizeBytes = sizeBytes;
  pkg.sha256 = sha256;
  pkg.filename = filename ?? fileNameOf(url);
  return { pkg, manifest };
}

/**
 * The disk images of one Homebrew cask. The cask writes its address as a
 * template; it is expanded exactly as Homebrew does, with the cask's own
 * version and, per processor, the cask's own arch text.
 * @param {object} cask
 * @param {object} cask.manifest where the cask was read
 * @param {string} cask.version the cask's version
 * @param {string} cask.url the cask's url template
 * @param {string|{arm: string, intel: string}} cask.sha256 one digest, or one per processor
 * @param {{arm: string, intel: string}} [cask.arch] the cask's arch texts
 * @param {{[expression: string]: string}} [cask.parts] values of other version
 *   expressions in the template, such as "#{version.csv.first}"
 * @returns {object[]} the Apple silicon build first
 */
export function caskPackages({ manifest, version, url, sha256, arch, parts = {} }) {
  const expand = (archText) => {
    let text = url;
    for (const [expression, value] of Object.entries(parts)) text = text.replaceAll(expression, value);
    text = text.replaceAll('#{version}', version).replaceAll('#{arch}', archText ?? '');
    if (text.includes('#{')) throw new Error(`${url}: template part left unexpanded`);
    return text;
  };
  if (typeof sha256 === 'string') return [recordedPackage({ manifest, url: expand(), sha256 })];
  return [
    recordedPackage({ manifest, architecture: 'arm64', url: expand(arch.arm), sha256: sha256.arm }),
    recordedPackage({ manifest, architecture: 'x64', url: expand(arch.intel), sha256: sha256.intel }),
  ];
}

/**
 * One APK of an F-Droid repository index: the index names the repository's
 * address once and each file by apkName, with its sha256 hash and size.
 */
export function fdroidPackage({ manifest, address, apkName, hash, size }) {
  return recordedPackage({ manifest, url: `${address}/${apkName}`, sha256: hash, sizeBytes: size });
}
