// Session storage that a sandboxed or storage-less frame cannot break.
import { detectDesktopSurface, SURFACE_KEY, PLATFORM_KEY, ARCHITECTURE_KEY } from '../lib/surface.js';

export function readSession(key) {
  try {
    return window.sessionStorage.getItem(key);
  } catch {
    return null;
  }
}

export function writeSession(key, value) {
  try {
    window.sessionStorage.setItem(key, value);
  } catch {
    // storage refused: the surface then lasts for this page only
  }
}

export function currentSurface() {
  return detectDesktopSurface({
    search: window.location.search,
    storedSurface: readSession(SURFACE_KEY),
    storedPlatform: readSession(PLATFORM_KEY),
    storedArchitecture: readSession(ARCHITECTURE_KEY),
    userAgent: window.navigator.userAgent,
  });
}

// Remembers the desktop surface for the pages opened by links inside the frame.
export function rememberDesktopSurface(surface) {
  if (!surface.isDesktop) return;
  writeSession(SURFACE_KEY, 'desktop');
  if (surface.architecture) writeSession(ARCHITECTURE_KEY, surface.architecture);
}

export { SURFACE_KEY, PLATFORM_KEY, ARCHITECTURE_KEY };
