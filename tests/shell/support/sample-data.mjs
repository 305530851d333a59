// Realistic lists for looking at the views: one record per state the Downloads view knows.
const base = { architecture: 'x64', error: null, filePath: null };

export const sampleDownloads = [
  { ...base, id: 'd-1', productId: 'inkscape-like', name: 'VectorDraw Studio', version: '1.4.2', platform: 'windows', filename: 'vectordraw-1.4.2-x64.exe', state: 'downloading', bytes: 48200000, totalBytes: 112500000 },
  { ...base, id: 'd-9', productId: 'sketch', name: 'Pixel Sketch', version: '0.9.4', platform: 'windows', filename: 'pixel-sketch-0.9.4.zip', state: 'downloading', bytes: 5300000, totalBytes: null },
  { ...base, id: 'd-2', productId: 'notes', name: 'Plain Notes', version: '3.0.1', platform: 'macos', filename: 'plain-notes-3.0.1.dmg', state: 'queued', bytes: 0, totalBytes: null },
  { ...base, id: 'd-3', productId: 'player', name: 'Orbit Media Player', version: '24.11', platform: 'windows', filename: 'orbit-24.11.zip', state: 'verifying', bytes: 64000000, totalBytes: 64000000 },
  { ...base, id: 'd-4', productId: 'archiver', name: 'Squeeze Archiver', version: 'v23.01', platform: 'windows', filename: 'squeeze-23.01-x64.exe', state: 'ready', bytes: 1560000, totalBytes: 1560000 },
  { ...base, id: 'd-10', productId: 'terminal', name: 'Tidy Terminal', version: '1.22', platform: 'windows', filename: 'tidy-terminal-1.22.msi', state: 'ready', bytes: 4200000, totalBytes: 4200000 },
  { ...base, id: 'd-5', productId: 'reader', name: 'Pocket Reader', version: '2.8', platform: 'android', filename: 'pocket-reader-2.8.apk', state: 'ready', bytes: 9100000, totalBytes: 9100000 },
  { ...base, id: 'd-6', productId: 'editor', name: 'Lattice Code Editor', version: '1.95.0', platform: 'windows', filename: 'lattice-1.95.0.exe', state: 'failed', bytes: 2100000, totalBytes: 98000000, error: 'The package digest does not match the catalog: expected 3f1c…9a2e, got 77d0…41bb.' },
  { ...base, id: 'd-7', productId: 'mail', name: 'Swift Mail', version: '128.0', platform: 'windows', filename: 'swift-mail-128.exe', state: 'canceled', bytes: 12000, totalBytes: 70000000 },
  { ...base, id: 'd-8', productId: 'paint', name: 'Canvas Paint', version: '5.1', platform: 'windows', filename: 'canvas-5.1.exe', state: 'stopping', bytes: 3000000, totalBytes: 40000000 }
];

export const sampleInstalls = [
  { id: 'i-1', productId: 'archiver', name: 'Squeeze Archiver', version: 'v23.01', platform: 'windows', packagePath: 'C:\\Users\\ada\\AppData\\Roaming\\com.quillmere.desktop\\downloads\\squeeze-23.01-x64.exe', installLocation: 'C:\\Program Files\\Squeeze Archiver', uninstallerPath: 'C:\\Program Files\\Squeeze Archiver\\Uninstall.exe', installedAt: '1765432100' },
  { id: 'i-2', productId: 'notes', name: 'Plain Notes', version: '3.0.1', platform: 'macos', packagePath: '/Users/ada/Downloads/plain-notes.dmg', installLocation: '/Applications/Plain Notes.app', uninstallerPath: null, installedAt: '2026-11-02T14:30:00Z' },
  { id: 'i-3', productId: 'long', name: 'Very Long Product Name For Layout Checks', version: '10.0.19045.4529', platform: 'windows', packagePath: 'C:\\pkg.exe', installLocation: 'C:\\Program Files\\A Vendor With A Long Name\\A Very Long Product Name For Layout Checks\\bin\\app.exe', uninstallerPath: 'C:\\u.exe', installedAt: 1765000000 }
];
