// Inside the program, the cards of products it recorded as installed carry a badge: Installed, or
// Update when the catalog lists a newer version than the one installed.
import { onInstallStates, installedVersion } from './frame-messages.js';
import { DOWNLOAD_LABELS } from '../../shell/download-labels.js';
import { isNewerVersion } from '../../shell/version-order.js';

const PLATFORMS = ['windows', 'macos', 'android'];

function pageLabels() {
  const code = (document.documentElement.lang || 'en').slice(0, 2).toLowerCase();
  return DOWNLOAD_LABELS[code] ?? DOWNLOAD_LABELS.en;
}

export function InstallBadges(root) {
  const labels = pageLabels();
  function render() {
    for (const card of root.querySelectorAll('.app-card[data-product-id]')) {
      const installed = PLATFORMS.map((platform) => installedVersion(card.dataset.productId, platform)).find(Boolean);
      let badge = card.querySelector('.install-badge');
      if (!installed) {
        badge?.remove();
        continue;
      }
      if (!badge) {
        badge = document.createElement('span');
        badge.className = 'install-badge';
        (card.querySelector('.app-card-art') ?? card).append(badge);
      }
      // The shell's "latest" is checked with the same version order, so equal versions never read as an update.
      const update = Boolean(installed.latestVersion) && isNewerVersion(installed.latestVersion, installed.version);
      badge.dataset.kind = update ? 'update' : 'installed';
      badge.textContent = update ? labels.updateBadge : labels.installedBadge;
    }
  }
  onInstallStates(render);
  render();
}
