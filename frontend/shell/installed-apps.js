// The Installed view's list and its updates, as plain data: recorded installs beside the apps
// found on this PC, which of them have an update, and the user's choices to skip a version or
// never update an app (kept in the shell's storage, undoable).
import { isNewerVersion } from './version-order.js';

export const UPDATE_CHOICES_KEY = 'quillmere.updateChoices';

// Recorded installs in the host's order, then the detected apps not recorded, in catalog order.
// A recorded install wins for the same product.
export function installedApps(recorded, detected) {
  const rows = (Array.isArray(recorded) ? recorded : []).map((record) => ({ ...record, detected: false }));
  const known = new Set(rows.map((row) => row.productId));
  for (const found of Array.isArray(detected) ? detected : []) {
    if (!found || typeof found.productId !== 'string' || known.has(found.productId)) continue;
    known.add(found.productId);
    rows.push({
      productId: found.productId,
      name: String(found.name ?? ''),
      version: String(found.version ?? ''),
      platform: 'windows',
      installLocation: found.installLocation ?? '',
      uninstallerPath: null,
      // Windows' entry names an uninstaller the host can run.
      uninstallable: found.uninstallable === true,
      detected: true,
    });
  }
  return rows;
}

// { productId: { skip: version } | { never: true } } from storage; anything unreadable is no choice.
export function readUpdateChoices(storage) {
  try {
    const parsed = JSON.parse(storage.getItem(UPDATE_CHOICES_KEY) ?? '{}');
    return parsed && typeof parsed === 'object' && !Array.isArray(parsed) ? parsed : {};
  } catch {
    return {};
  }
}

export function writeUpdateChoices(storage, choices) {
  try {
    storage.setItem(UPDATE_CHOICES_KEY, JSON.stringify(choices));
  } catch {
    // A storage that refuses keeps the choice for this session only.
  }
}

export function withChoice(choices, productId, choice) {
  const next = { ...choices };
  if (choice) next[productId] = choice;
  else delete next[productId];
  return next;
}

// The catalog's version when it is newer than the installed one, else ''.
export function newerCatalogVersion(row, catalogVersions) {
  const latest = catalogVersions.get(row.productId);
  return latest && isNewerVersion(latest, row.version) ? latest : '';
}

// The update to offer: the newer catalog version, unless the user skipped it or never updates.
export function offeredUpdate(row, catalogVersions, choices) {
  const latest = newerCatalogVersion(row, catalogVersions);
  const choice = choices[row.productId];
  if (!latest || (choice && (choice.never === true || choice.skip === latest))) return '';
  return latest;
}

export function availableUpdateCount(rows, catalogVersions, choices) {
  return rows.filter((row) => offeredUpdate(row, catalogVersions, choices)).length;
}
