// Whether the page runs inside the desktop program's frame, and on which machine.

export const SURFACE_KEY = 'quillmere.surface';
export const PLATFORM_KEY = 'quillmere.platform';
export const ARCHITECTURE_KEY = 'quillmere.architecture';

const DESKTOP_PLATFORMS = ['windows', 'macos'];
const ARCHITECTURES = ['x64', 'arm64'];

export function userAgentPlatform(userAgent) {
  const ua = String(userAgent ?? '');
  if (ua.includes('Windows')) return 'windows';
  if (ua.includes('Mac')) return 'macos';
  return null;
}

export function detectDesktopSurface({ search = '', storedSurface = null, storedPlatform = null, storedArchitecture = null, userAgent = '' } = {}) {
  const params = new URLSearchParams(search);
  const ua = String(userAgent ?? '');
  if (params.get('surface') !== 'desktop' && storedSurface !== 'desktop') {
    return { isDesktop: false, platform: null, architecture: null };
  }
  const queryPlatform = params.get('platform');
  const platform = DESKTOP_PLATFORMS.includes(queryPlatform)
    ? queryPlatform
    : userAgentPlatform(ua) ?? (DESKTOP_PLATFORMS.includes(storedPlatform) ? storedPlatform : null);
  const queryArchitecture = params.get('architecture');
  let architecture = null;
  // A Windows web view reports x64 even on ARM64, so the architecture the shell gave in an
  // earlier address outranks the user agent.
  if (ARCHITECTURES.includes(queryArchitecture)) architecture = queryArchitecture;
  else if (ARCHITECTURES.includes(storedArchitecture)) architecture = storedArchitecture;
  else if (ua.includes('ARM')) architecture = 'arm64';
  else if (ua.includes('Windows')) architecture = 'x64';
  return { isDesktop: true, platform, architecture };
}
