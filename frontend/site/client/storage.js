// Session storage that a sandboxed or storage-less frame cannot break.
import { detectDesktopSurface, SURFACE_KEY, PLATFORM_KEY } from '../lib/surface.js';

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
    userAgent: window.navigator.userAgent,
  });
}

export { SURFACE_KEY, PLATFORM_KEY };
