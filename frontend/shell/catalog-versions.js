// The catalog's current version of each product, for updates of installed apps.
import { shell } from './state.js';
import { compareVersions } from './format.js';
import { isActive } from './download-state.js';
import { reloadDownloads } from './downloads-view.js';
import { renderInstalls } from './installed-view.js';

// Updates are offered from the catalog the host verified and requests are checked against, never
// from the site's own copy of the listings.
export async function loadCatalogVersions() {
  if (typeof shell.bridge?.getCatalogVersions !== 'function') return;
  try {
    const listed = await shell.bridge.getCatalogVersions();
    const versions = new Map();
    for (const [productId, version] of Object.entries(listed && typeof listed === 'object' ? listed : {})) {
      if (typeof version === 'string' && version) versions.set(productId, version);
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
