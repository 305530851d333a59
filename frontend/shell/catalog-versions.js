// The catalog's current version of each product, for updates of installed apps.
import { shell } from './state.js';
import { compareVersions } from './format.js';
import { isActive } from './download-state.js';
import { reloadDownloads } from './downloads-view.js';
import { renderInstalls } from './installed-view.js';

// The site publishes its listings beside its pages; the shell reads their versions from there.
export async function loadCatalogVersions() {
  try {
    const response = await fetch(new URL('data/catalog.json', new URL(shell.siteBase, window.location.href)));
    if (!response.ok) return;
    const listings = await response.json();
    const versions = new Map();
    for (const listing of Array.isArray(listings) ? listings : []) {
      const version = listing && listing.release && listing.release.version;
      if (typeof listing.id === 'string' && version) versions.set(listing.id, String(version));
    }
    shell.catalogVersions = versions;
  } catch (_) {
    // Without the listings no update is offered; everything else works.
    return;
  }
  renderInstalls(shell.lastInstalls);
}

// Downloads of an older version than the catalog's are in the way of an update: the host keeps
// one record per product and platform. Their files stay in the downloads folder.
export async function clearStaleDownloads(productId, productPlatform) {
  const latest = shell.catalogVersions.get(productId);
  if (!latest) return;
  const stale = shell.lastDownloads.filter((record) => record.productId === productId && record.platform === productPlatform
    && !isActive(record) && compareVersions(record.version, latest) < 0);
  for (const record of stale) await shell.bridge.removeDownload(record.id, false);
  if (stale.length) await reloadDownloads();
}
