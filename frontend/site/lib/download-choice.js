// What a product's download control offers: platform, package, availability and label.
// Pure, so the generator pre-renders the same control that the page script keeps current.
import { getPackageVariants, selectPackageVariant, platformLabel } from './catalog.js';
import { userAgentPlatform } from './surface.js';
import { DOWNLOAD_LABELS } from '../../shell/download-labels.js';

export const DEFAULT_LABELS = {
  choosePlatform: 'Choose platform',
  downloadFor: 'Download for {platform}',
  previewOnly: 'Preview only',
  downloadRequested: 'Download requested.',
  install: 'Install',
  noPackage: 'No package is published for this platform.',
  ...DOWNLOAD_LABELS.en,
};
export const NOT_AVAILABLE_LABEL = 'Not available for this device';

const packageFor = (product, platform) => product?.release?.packages?.[platform] ?? null;
const listedPlatforms = (product) => (Array.isArray(product?.platforms) ? product.platforms : []);

export function fallbackPlatform(product) {
  if (packageFor(product, 'android') && !packageFor(product, 'windows') && !packageFor(product, 'macos')) return 'android';
  return listedPlatforms(product)[0] ?? 'windows';
}

export function choosePlatform(product, surfacePlatform, userAgent) {
  const wanted = surfacePlatform ?? userAgentPlatform(userAgent);
  const platforms = listedPlatforms(product);
  if (wanted && platforms.includes(wanted) && packageFor(product, wanted)) return wanted;
  if (platforms.includes('windows') && packageFor(product, 'windows')) return 'windows';
  return fallbackPlatform(product);
}

export function choosePackage(product, platform, architecture) {
  if (platform === 'windows' && architecture) {
    return selectPackageVariant(getPackageVariants(product, 'windows'), architecture);
  }
  return packageFor(product, platform);
}

export function isControlAvailable(product, platform, architecture, chosen) {
  if (platform !== 'windows' || !architecture || chosen) return true;
  return getPackageVariants(product, 'windows').some((v) => v.format === 'exe');
}

// Everything the control shows for one state of the page.
export function controlView({ product, platform, architecture = null, isDesktop = false, ready = false, approved = true, labels = DEFAULT_LABELS }) {
  const chosen = choosePackage(product, platform, architecture);
  const available = isControlAvailable(product, platform, architecture, chosen);
  let label;
  let icon = 'download';
  let installs = false;
  if (!available) label = NOT_AVAILABLE_LABEL;
  else if (!approved) label = labels.previewOnly;
  else if (ready && isDesktop) {
    label = labels.install;
    icon = 'package-check';
    installs = true;
  } else label = labels.downloadFor.replace('{platform}', platformLabel(platform));
  return {
    platform,
    url: chosen?.url ?? '',
    label,
    icon,
    installs,
    disabled: !approved || !available,
    selectDisabled: listedPlatforms(product).length < 2,
  };
}
