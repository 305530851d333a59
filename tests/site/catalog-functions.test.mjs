import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  inferArchitecture, getPackageVariants, selectPackageVariant, isPackageCompatibleWithArchitecture,
  getProductLogo, productTranslation, productsForEdition,
} from '../../frontend/site/lib/catalog.js';
import { detectDesktopSurface } from '../../frontend/site/lib/surface.js';
import { choosePlatform, controlView } from '../../frontend/site/lib/download-choice.js';
import { passesCatalogFilters, isAndroidOnlyFor, gridListing } from '../../frontend/site/lib/catalog-filters.js';

const WINDOWS_UA = 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36';
const WINDOWS_ARM_UA = 'Mozilla/5.0 (Windows NT 10.0; ARM; Win64) AppleWebKit/537.36';
const MAC_UA = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0) AppleWebKit/605.1.15';
const LINUX_UA = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36';

const pkg = (format, filename, architecture) => ({ format, filename, url: `https://dl.test-host.org/${filename}`, ...(architecture ? { architecture } : {}) });
const product = (release, extra = {}) => ({ id: 'p', name: 'P', platforms: ['windows'], release, ...extra });

test('inferArchitecture reads the lower-cased file name, arm64 words first', () => {
  const cases = [
    ['App-ARM64.msi', 'arm64'], ['app_aarch64.zip', 'arm64'], ['app-arm-v8.apk', 'arm64'], ['app-armv8.apk', 'arm64'],
    ['app-armeabi-v7a.apk', 'armeabi-v7a'], ['app-ARMv7.apk', 'armeabi-v7a'], ['app-arm32.apk', 'armeabi-v7a'],
    ['App-x64.exe', 'x64'], ['app-x86_64.zip', 'x64'], ['app-AMD64.msi', 'x64'], ['App-Intel.dmg', 'x64'],
    ['app-win64.zip', 'x64'], ['App 64-bit.exe', 'x64'], ['app-arm64-x64-bundle.zip', 'arm64'],
    ['app-setup.exe', null], ['', null], [undefined, null],
  ];
  for (const [name, expected] of cases) assert.equal(inferArchitecture(name), expected, String(name));
});

test('getPackageVariants prefers the variant list and fills in an inferred architecture otherwise', () => {
  const variants = [pkg('zip', 'a-x64.zip', 'x64'), pkg('msi', 'a-arm64.msi', 'arm64')];
  assert.deepEqual(getPackageVariants(product({ packages: { windows: pkg('exe', 'one.exe') }, packageVariants: { windows: variants } }), 'windows'), variants);
  const single = getPackageVariants(product({ packages: { windows: pkg('msi', 'tool-arm64.msi') }, packageVariants: { windows: [] } }), 'windows');
  assert.equal(single.length, 1);
  assert.equal(single[0].architecture, 'arm64');
  assert.deepEqual(getPackageVariants(product({ packages: {} }), 'macos'), []);
});

test('selectPackageVariant takes the first exact architecture, then the first compatible one, on ARM64 last the x64 one', () => {
  const mixed = [pkg('zip', 'a-x64.zip', 'x64'), pkg('msi', 'a-x64.msi', 'x64'), pkg('zip', 'a-arm64.zip', 'arm64'), pkg('msi', 'a-arm64.msi', 'arm64')];
  assert.equal(selectPackageVariant(mixed, 'arm64').filename, 'a-arm64.zip');
  assert.equal(selectPackageVariant(mixed, 'x64').filename, 'a-x64.zip');
  const unknown = [pkg('zip', 'tool-setup.zip'), pkg('msi', 'tool.msi')];
  assert.equal(selectPackageVariant(unknown, 'arm64').filename, 'tool-setup.zip');
  assert.equal(selectPackageVariant([pkg('zip', 'a-x64.zip', 'x64'), pkg('exe', 'a-x64-setup.exe', 'x64')], 'arm64').format, 'exe');
  assert.equal(selectPackageVariant([pkg('zip', 'a-x64.zip', 'x64')], 'arm64').filename, 'a-x64.zip');
  assert.equal(selectPackageVariant([pkg('zip', 'a-arm64.zip', 'arm64')], 'x64'), null);
  assert.equal(isPackageCompatibleWithArchitecture(pkg('msi', 'a.msi', 'x64'), 'arm64'), false);
  assert.equal(isPackageCompatibleWithArchitecture(pkg('msi', 'a-win64.msi'), 'arm64'), false, 'inferred from the file name');
});

test('getProductLogo ranks the candidates and keeps the logo first on a tie', () => {
  const icon = (sourceUrl) => ({ src: '/assets/apps/github/a/icon.png', source: 'repository-readme', sourceUrl, collectedAt: '2026-01-01T00:00:00Z' });
  const wordmark = { src: '/assets/apps/a/wordmark.svg', kind: 'generated-wordmark' };
  const cases = [
    [{ logo: wordmark }, 'generated-wordmark', wordmark.src],
    [{ logo: wordmark, icon: icon('https://github.com/o/r/blob/main/docs/logo.png') }, 'readme-logo', '/assets/apps/github/a/icon.png'],
    [{ logo: wordmark, icon: icon('https://github.com/o/r/raw/main/Resources/Icons/app.png') }, 'official-icon', '/assets/apps/github/a/icon.png'],
    [{ logo: { src: '/assets/a/logo.png', kind: 'readme-logo' }, icon: icon('https://x.org/readme.png') }, 'readme-logo', '/assets/a/logo.png'],
    [{ logo: { src: '/assets/a/pub.png', kind: 'publisher-logo' } }, 'publisher-logo', '/assets/a/pub.png'],
    [{}, 'fallback-wordmark', null],
  ];
  for (const [fields, kind, src] of cases) {
    const logo = getProductLogo({ name: 'A', ...fields });
    assert.deepEqual([logo.kind, logo.src], [kind, src], JSON.stringify(fields));
  }
});

test('productTranslation falls back to the own name and the source README', () => {
  const translated = { name: 'Board', source: { kind: 'ostrel' }, translations: { en: { name: 'Board', readme: 'en' }, zh: { name: '板', readme: '中' } } };
  assert.deepEqual(productTranslation(translated, 'zh'), { name: '板', readme: '中' });
  assert.deepEqual(productTranslation({ name: 'Tool', source: { kind: 'github', readme: '# Tool' } }, 'zh'), { name: 'Tool', readme: '# Tool' });
  assert.deepEqual(productTranslation({ name: 'Bare' }, 'en'), { name: 'Bare', readme: '' });
});

test('productsForEdition orders the three collections and narrows open-source to repositories', () => {
  const entries = [{ id: 'q', source: { kind: 'quillmere' } }, { id: 'o', source: { kind: 'ostrel' } }, { id: 'g1', source: { kind: 'github' } }, { id: 'g2', source: { kind: 'github' } }];
  const ids = (edition) => productsForEdition(edition, entries).map((e) => e.id);
  assert.deepEqual(ids('all'), ['g1', 'g2', 'o', 'q']);
  assert.deepEqual(ids('ostrel'), ['g1', 'g2', 'o', 'q']);
  assert.deepEqual(ids('anything'), ['g1', 'g2', 'o', 'q']);
  assert.deepEqual(ids('open-source'), ['g1', 'g2']);
});

test('detectDesktopSurface: query first, then user agent, then the stored platform; a stored architecture outranks the user agent', () => {
  const cases = [
    [{ search: '', userAgent: WINDOWS_UA }, { isDesktop: false, platform: null, architecture: null }],
    [{ search: '?surface=desktop&platform=windows&architecture=arm64', userAgent: MAC_UA }, { isDesktop: true, platform: 'windows', architecture: 'arm64' }],
    [{ search: '?surface=desktop', userAgent: WINDOWS_UA }, { isDesktop: true, platform: 'windows', architecture: 'x64' }],
    [{ search: '?surface=desktop', userAgent: WINDOWS_ARM_UA }, { isDesktop: true, platform: 'windows', architecture: 'arm64' }],
    [{ storedSurface: 'desktop', storedPlatform: 'windows', userAgent: MAC_UA }, { isDesktop: true, platform: 'macos', architecture: null }],
    [{ storedSurface: 'desktop', storedPlatform: 'macos', userAgent: LINUX_UA }, { isDesktop: true, platform: 'macos', architecture: null }],
    [{ storedSurface: 'desktop', storedPlatform: 'android', userAgent: LINUX_UA }, { isDesktop: true, platform: null, architecture: null }],
    [{ search: '?surface=desktop&platform=android&architecture=armeabi-v7a&catalog=v9', userAgent: LINUX_UA }, { isDesktop: true, platform: null, architecture: null }],
    [{ search: '?surface=web', storedSurface: 'web', userAgent: WINDOWS_UA }, { isDesktop: false, platform: null, architecture: null }],
    [{ storedSurface: 'desktop', storedArchitecture: 'arm64', userAgent: WINDOWS_UA }, { isDesktop: true, platform: 'windows', architecture: 'arm64' }],
    [{ search: '?architecture=x64', storedSurface: 'desktop', storedArchitecture: 'arm64', userAgent: WINDOWS_UA }, { isDesktop: true, platform: 'windows', architecture: 'x64' }],
    [{ storedSurface: 'desktop', storedArchitecture: 'armeabi-v7a', userAgent: WINDOWS_UA }, { isDesktop: true, platform: 'windows', architecture: 'x64' }],
    [{ storedArchitecture: 'arm64', userAgent: WINDOWS_UA }, { isDesktop: false, platform: null, architecture: null }],
  ];
  for (const [input, expected] of cases) assert.deepEqual(detectDesktopSurface(input), expected, JSON.stringify(input));
});

test('the download control chooses platform, package and label as the machine dictates', () => {
  const variants = { windows: [pkg('zip', 'a-x64.zip', 'x64'), pkg('msi', 'a-x64.msi', 'x64')] };
  const x64Only = product({ packages: { windows: variants.windows[1], macos: pkg('dmg', 'a.dmg') }, packageVariants: variants }, { platforms: ['windows', 'macos'] });
  const androidOnly = product({ packages: { android: pkg('apk', 'a.apk') } }, { platforms: ['android'] });
  const unpackaged = product({ packages: {} }, { platforms: ['windows', 'macos'] });

  assert.equal(choosePlatform(androidOnly, 'windows', WINDOWS_UA), 'android');
  assert.equal(choosePlatform(x64Only, null, MAC_UA), 'macos');
  assert.equal(choosePlatform(x64Only, 'macos', WINDOWS_UA), 'macos');
  assert.equal(choosePlatform(unpackaged, 'macos', MAC_UA), 'windows', 'no package: the first listed platform');

  // Windows on ARM64 runs x64 apps emulated: the x64 package, when nothing fits natively.
  const arm = controlView({ product: x64Only, platform: 'windows', architecture: 'arm64', isDesktop: true });
  assert.deepEqual([arm.label, arm.disabled, arm.url], ['Download for Windows', false, 'https://dl.test-host.org/a-x64.zip']);
  const armOnly = product({ packages: { windows: pkg('msi', 'a-arm64.msi', 'arm64') } }, { platforms: ['windows'] });
  const onX64 = controlView({ product: armOnly, platform: 'windows', architecture: 'x64', isDesktop: true });
  assert.deepEqual([onX64.label, onX64.disabled, onX64.url], ['Not available for this device', true, '']);
  const x64 = controlView({ product: x64Only, platform: 'windows', architecture: 'x64', isDesktop: true });
  assert.deepEqual([x64.label, x64.disabled, x64.url], ['Download for Windows', false, 'https://dl.test-host.org/a-x64.zip']);
  const noArch = controlView({ product: x64Only, platform: 'windows' });
  assert.equal(noArch.url, 'https://dl.test-host.org/a-x64.msi', 'without an architecture the single package is offered');
  const ready = controlView({ product: x64Only, platform: 'macos', isDesktop: true, ready: true });
  assert.deepEqual([ready.label, ready.icon], ['Install', 'package-check']);
  assert.equal(controlView({ product: x64Only, platform: 'macos', ready: true }).label, 'Download for macOS', 'ready counts only on the desktop surface');
  const preview = controlView({ product: x64Only, platform: 'macos', approved: false });
  assert.deepEqual([preview.label, preview.disabled], ['Preview only', true]);
  assert.equal(controlView({ product: androidOnly, platform: 'android' }).selectDisabled, true);
});

test('the grid filters by category, platform and the architecture rule of the host', () => {
  const arm = product({ packages: { windows: pkg('msi', 'a.msi') }, packageVariants: { windows: [pkg('msi', 'a-arm64.msi', 'arm64')] } }, { category: 'Design', description: 'Draws' });
  const inferred = product({ packages: { windows: pkg('msi', 'tool-x64.msi') } }, { category: 'Media', name: 'Viewer', description: 'Shows' });
  const unstated = product({ packages: { windows: pkg('zip', 'b.zip') }, packageVariants: { windows: [pkg('zip', 'b.zip')] } }, { category: 'Notes' });
  const anyExe = product({ packages: { windows: pkg('exe', 'setup.exe') } }, { category: 'Notes' });
  const emptyVariants = product({ packages: { windows: pkg('exe', 'setup.exe') }, packageVariants: { windows: [] } }, { category: 'Notes' });
  const android = product({ packages: { android: pkg('apk', 'n.apk') } }, { platforms: ['android'], category: 'Notes', name: 'Pocket' });
  const cases = [
    [arm, { platform: 'windows' }, 'arm64', true],
    [arm, { platform: 'windows' }, 'x64', false],
    [inferred, { platform: 'windows' }, 'x64', true],
    [inferred, { platform: 'windows' }, 'arm64', true],
    [unstated, { platform: 'windows' }, 'x64', false],
    [unstated, { platform: 'all' }, 'x64', true],
    [anyExe, { platform: 'windows' }, 'arm64', true],
    [emptyVariants, { platform: 'windows' }, 'x64', false],
    [android, { platform: 'windows' }, 'x64', true],
    [android, { platform: 'macos' }, null, true],
    [arm, { platform: 'macos' }, null, false],
    [arm, { category: 'Design' }, null, true],
    [arm, { category: 'Media' }, null, false],
  ];
  for (const [p, filters, architecture, expected] of cases) {
    assert.equal(passesCatalogFilters(gridListing(p, 'en'), filters, architecture), expected, `${p.name} ${JSON.stringify(filters)} ${architecture}`);
  }
  assert.equal(isAndroidOnlyFor(gridListing(android, 'en'), 'windows', 'x64'), true);
  assert.equal(isAndroidOnlyFor(gridListing(android, 'en'), 'android', null), false);
  assert.equal(isAndroidOnlyFor(gridListing(inferred, 'en'), 'windows', 'x64'), false);
});
