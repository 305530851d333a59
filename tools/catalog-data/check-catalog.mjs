#!/usr/bin/env node
// A quick local check of the shipped catalog while it is being assembled:
// the document's field rules and the publication rules, one problem a line.
// Run: node tools/catalog-data/check-catalog.mjs [resources/catalog.json]
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const SLUG = /^[a-z0-9-]+$/;
const PLATFORMS = ['windows', 'macos', 'android'];
const CATEGORIES = ['Design', 'Productivity', 'Utilities', 'Notes', 'Media'];
const COLORS = ['coral', 'blue', 'violet', 'yellow', 'mint', 'pink', 'indigo', 'orange', 'aqua', 'lilac'];
const ARCHS = ['x64', 'arm64', 'armeabi-v7a'];
const FORMATS = ['zip', 'dmg', 'exe', 'msi', 'apk'];
const LOGO_KINDS = ['official-icon', 'release-icon', 'readme-logo', 'publisher-logo', 'generated-wordmark', 'fallback-wordmark'];
const UTC = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?Z$/;
const DATE = /^\d{4}-\d{2}-\d{2}$/;
const IMAGE_PATH = /^\/(?!.*\.\.\/)[A-Za-z0-9._\/-]+\.(png|jpe?g|webp|svg)$/i;

const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const isText = (v, min, max) => typeof v === 'string' && v.length >= min && v.length <= max;
const notBlank = (v) => typeof v === 'string' && v.trim() !== '';
function isUrl(v) {
  if (typeof v !== 'string') return false;
  try {
    new URL(v);
    return true;
  } catch {
    return false;
  }
}

function fieldChecker(problems, at) {
  return {
    only(obj, allowed) {
      for (const key of Object.keys(obj)) if (!allowed.includes(key)) problems.push(`${at}/${key}: unknown field`);
    },
    need(ok, key, what) {
      if (!ok) problems.push(`${at}/${key}: ${what}`);
    },
  };
}

function checkPackage(problems, at, pkg) {
  if (!isObject(pkg)) return problems.push(`${at}: not an object`);
  const c = fieldChecker(problems, at);
  c.only(pkg, ['format', 'architecture', 'url', 'allowedHosts', 'sizeBytes', 'sha256', 'filename']);
  c.need(FORMATS.includes(pkg.format), 'format', 'unknown format');
  c.need(pkg.architecture === undefined || ARCHS.includes(pkg.architecture), 'architecture', 'unknown architecture');
  c.need(isUrl(pkg.url), 'url', 'not an absolute URL');
  c.need(Array.isArray(pkg.allowedHosts) && pkg.allowedHosts.length > 0 && pkg.allowedHosts.every((h) => notBlank(h)), 'allowedHosts', 'needs host names');
  c.need(pkg.sizeBytes === null || (Number.isInteger(pkg.sizeBytes) && pkg.sizeBytes > 0 && pkg.sizeBytes <= 50e9), 'sizeBytes', 'not a size');
  c.need(pkg.sha256 === null || (typeof pkg.sha256 === 'string' && /^[0-9a-fA-F]{64}$/.test(pkg.sha256)), 'sha256', 'not a digest');
  c.need(pkg.filename === undefined || isText(pkg.filename, 1, 240), 'filename', 'bad file name');
}

function checkSource(problems, at, source) {
  if (!isObject(source)) return problems.push(`${at}: not an object`);
  const c = fieldChecker(problems, at);
  if (source.kind === 'github') {
    c.only(source, ['kind', 'repositoryUrl', 'stars', 'license', 'licenseName', 'licenseUrl', 'licenseCollectedAt', 'readme', 'readmeSummary', 'readmeUrl', 'repositoryUpdatedAt', 'releaseUrl']);
    c.need(isUrl(source.repositoryUrl), 'repositoryUrl', 'not a URL');
    c.need(Number.isInteger(source.stars) && source.stars >= 0, 'stars', 'not a count');
    c.need(isText(source.license, 1, 80), 'license', 'bad licence id');
    c.need(isText(source.licenseName, 1, 120), 'licenseName', 'bad licence name');
    c.need(isUrl(source.licenseUrl), 'licenseUrl', 'not a URL');
    c.need(UTC.test(source.licenseCollectedAt ?? ''), 'licenseCollectedAt', 'not a UTC date-time');
    c.need(source.readme === undefined || isText(source.readme, 0, 12000), 'readme', 'too long');
    c.need(source.readmeSummary === undefined || isText(source.readmeSummary, 0, 2000), 'readmeSummary', 'too long');
    c.need(source.releaseUrl === undefined || isUrl(source.releaseUrl), 'releaseUrl', 'not a URL');
  } else if (source.kind === 'ostrel' || source.kind === 'quillmere') {
    c.only(source, ['kind', 'siteUrl', 'pageUrl', 'collectedAt', 'readme']);
    c.need(isUrl(source.siteUrl), 'siteUrl', 'not a URL');
    c.need(isUrl(source.pageUrl), 'pageUrl', 'not a URL');
    c.need(UTC.test(source.collectedAt ?? ''), 'collectedAt', 'not a UTC date-time');
    c.need(source.readme === undefined || isText(source.readme, 0, 12000), 'readme', 'too long');
  } else {
    problems.push(`${at}/kind: unknown source kind`);
  }
}

export function schemaProblems(doc) {
  const problems = [];
  if (!Array.isArray(doc)) return ['/: not an array'];
  doc.forEach((entry, i) => {
    const at = `/${i}`;
    if (!isObject(entry)) return problems.push(`${at}: not an object`);
    const c = fieldChecker(problems, at);
    c.only(entry, ['id', 'slug', 'name', 'publisher', 'category', 'platforms', 'mark', 'logo', 'icon', 'color', 'line', 'description', 'features', 'screenshots', 'platformDetails', 'publisherUrl', 'supportUrl', 'source', 'release', 'listingReview', 'licensing', 'membership', 'translations']);
    c.need(isText(entry.id, 1, 80) && SLUG.test(entry.id), 'id', 'bad id');
    c.need(isText(entry.slug, 1, 100) && SLUG.test(entry.slug), 'slug', 'bad slug');
    c.need(isText(entry.name, 1, 120) && notBlank(entry.name), 'name', 'bad name');
    c.need(isText(entry.publisher, 1, 120), 'publisher', 'bad publisher');
    c.need(CATEGORIES.includes(entry.category), 'category', 'unknown category');
    c.need(Array.isArray(entry.platforms) && entry.platforms.length > 0 && entry.platforms.every((p) => PLATFORMS.includes(p)), 'platforms', 'bad platforms');
    if (Array.isArray(entry.platforms) && new Set(entry.platforms).size !== entry.platforms.length) problems.push(`${at}/platforms: platforms contains duplicates`);
    c.need(isText(entry.mark, 1, 4) && notBlank(entry.mark), 'mark', 'bad mark');
    if (entry.logo !== undefined) {
      c.need(isObject(entry.logo) && IMAGE_PATH.test(entry.logo.src ?? '') && LOGO_KINDS.includes(entry.logo.kind), 'logo', 'bad logo');
      if (isObject(entry.logo)) fieldChecker(problems, `${at}/logo`).only(entry.logo, ['src', 'kind', 'sourceUrl', 'collectedAt']);
    }
    c.need(COLORS.includes(entry.color), 'color', 'unknown colour');
    c.need(isText(entry.line, 1, 160), 'line', 'bad tagline');
    c.need(isText(entry.description, 1, 2000) && notBlank(entry.description), 'description', 'bad description');
    c.need(entry.features === undefined || (Array.isArray(entry.features) && entry.features.every((f) => isText(f, 1, 300))), 'features', 'bad features');
    for (const [j, shot] of (entry.screenshots ?? []).entries()) {
      const ok = isObject(shot) && IMAGE_PATH.test(shot.src ?? '') && !/\.svg$/i.test(shot.src) && isText(shot.alt, 1, 240) && isUrl(shot.sourceUrl);
      c.need(ok, `screenshots/${j}`, 'bad screenshot');
      if (isObject(shot)) fieldChecker(problems, `${at}/screenshots/${j}`).only(shot, ['src', 'alt', 'sourceUrl']);
    }
    c.need(entry.publisherUrl === undefined || isUrl(entry.publisherUrl), 'publisherUrl', 'not a URL');
    if (entry.source !== undefined) checkSource(problems, `${at}/source`, entry.source);
    const release = entry.release;
    if (!isObject(release)) {
      problems.push(`${at}/release: missing`);
    } else {
      fieldChecker(problems, `${at}/release`).only(release, ['version', 'releaseDate', 'notes', 'knownIssues', 'packages', 'packageVariants']);
      c.need(release.version === undefined || (isText(release.version, 1, 80) && notBlank(release.version)), 'release/version', 'bad version');
      c.need(release.releaseDate === undefined || DATE.test(release.releaseDate), 'release/releaseDate', 'bad date');
      c.need(release.notes === undefined || isText(release.notes, 0, 4000), 'release/notes', 'too long');
      if (!isObject(release.packages)) problems.push(`${at}/release/packages: missing`);
      for (const [platform, pkg] of Object.entries(release.packages ?? {})) {
        if (!PLATFORMS.includes(platform)) problems.push(`${at}/release/packages/${platform}: unknown platform`);
        checkPackage(problems, `${at}/release/packages/${platform}`, pkg);
        if (platform === 'android' && pkg.format !== 'apk') problems.push(`${at}/release/packages/android: not an apk`);
      }
      for (const [platform, list] of Object.entries(release.packageVariants ?? {})) {
        if (!Array.isArray(list) || list.length === 0) problems.push(`${at}/release/packageVariants/${platform}: empty`);
        else list.forEach((pkg, k) => checkPackage(problems, `${at}/release/packageVariants/${platform}/${k}`, pkg));
      }
    }
    const review = entry.listingReview;
    c.need(isObject(review) && ['approved', 'demo'].includes(review.status), 'listingReview', 'bad review');
    c.need(['included', 'excluded'].includes(entry.membership), 'membership', 'bad membership');
    if (entry.licensing !== undefined) {
      c.need(isObject(entry.licensing) && notBlank(entry.licensing.redistributionBasis) && (entry.licensing.evidenceUrl === undefined || isUrl(entry.licensing.evidenceUrl)), 'licensing', 'bad licensing');
    }
    if (entry.translations !== undefined) {
      const t = entry.translations;
      for (const locale of ['en', 'zh']) {
        c.need(isObject(t?.[locale]) && notBlank(t[locale].name) && notBlank(t[locale].readme), `translations/${locale}`, 'needs name and readme');
      }
    }
  });
  return problems;
}

const PLACEHOLDER_DOMAINS = ['example.com', 'example.net', 'example.org'];
function isPlaceholderHost(host) {
  if (host === '') return true;
  if (host === 'localhost' || host.endsWith('.localhost')) return true;
  if (['.invalid', '.test', '.example'].some((tld) => host.endsWith(tld))) return true;
  return PLACEHOLDER_DOMAINS.includes(host);
}

export function publicationProblems(doc) {
  const lines = [];
  const schema = schemaProblems(doc);
  if (schema.length) lines.push(`catalog schema validation failed:\n${schema.join('\n')}`);
  if (!Array.isArray(doc)) return lines;
  const ids = new Set();
  const slugs = new Set();
  for (const entry of doc) {
    const id = entry?.id;
    if (ids.has(id)) lines.push(`${id}: duplicate id`);
    if (slugs.has(entry?.slug)) lines.push(`${entry.slug}: duplicate slug`);
    ids.add(id);
    slugs.add(entry?.slug);
    if (entry?.listingReview?.status !== 'approved') {
      lines.push(`${id}: no recorded human eligibility approval`);
      continue;
    }
    const kind = entry.source?.kind;
    if (!notBlank(entry.name)) lines.push(`${id}: missing app name`);
    if (entry.release?.version !== undefined && !notBlank(entry.release.version)) lines.push(`${id}: invalid version`);
    if (!notBlank(entry.description)) lines.push(`${id}: missing description`);
    if (!notBlank(entry.mark)) lines.push(`${id}: missing app icon mark`);
    if (kind !== 'github' && !(entry.screenshots?.length > 0)) lines.push(`${id}: missing app screenshots`);
    if (kind === 'github' && (!entry.source.repositoryUrl || !entry.source.license)) lines.push(`${id}: incomplete GitHub source metadata`);
    for (const platform of entry.platforms ?? []) {
      const pkg = entry.release?.packages?.[platform];
      if (!pkg) {
        if (kind !== 'ostrel' && kind !== 'quillmere') lines.push(`${id}: missing ${platform} package`);
        continue;
      }
      let url = null;
      try {
        url = new URL(pkg.url);
      } catch {}
      const host = url ? url.hostname.toLowerCase() : '';
      if (!entry.source && !(typeof pkg.sha256 === 'string' && /^[0-9a-fA-F]{64}$/.test(pkg.sha256) && !/^0{64}$/.test(pkg.sha256))) {
        lines.push(`${id}: invalid or placeholder SHA-256 for ${platform}`);
      }
      if (pkg.sizeBytes !== null && !(Number.isInteger(pkg.sizeBytes) && pkg.sizeBytes >= 1 && pkg.sizeBytes <= Number.MAX_SAFE_INTEGER)) {
        lines.push(`${id}: invalid package size for ${platform}`);
      }
      if (isPlaceholderHost(host)) lines.push(`${id}: placeholder package host for ${platform}`);
      const allowed = (pkg.allowedHosts ?? []).map((h) => String(h).toLowerCase());
      if (!url || url.protocol !== 'https:' || !allowed.includes(host)) lines.push(`${id}: invalid approved package source for ${platform}`);
    }
  }
  return lines;
}

// What the shipped catalog must hold beyond the publication rules: real
// digests, listings open to everyone, and ids that name their collection.
export function shippingProblems(doc) {
  const lines = [];
  for (const entry of doc) {
    const id = entry.id;
    if (entry.membership !== 'excluded') lines.push(`${id}: must not be member-only`);
    if (entry.id !== entry.slug || !id.startsWith(`${entry.source?.kind}-`)) lines.push(`${id}: id must equal slug and begin with the source kind`);
    if (entry.icon) lines.push(`${id}: no icon objects in the shipped catalog`);
    const packages = [...Object.values(entry.release.packages), ...Object.values(entry.release.packageVariants ?? {}).flat()];
    for (const pkg of packages) {
      if (pkg.sha256 === null) lines.push(`${id}: ${pkg.filename} has no recorded digest`);
      const host = new URL(pkg.url).hostname;
      if (new URL(pkg.url).port !== '') lines.push(`${id}: ${pkg.filename} uses a port other than 443`);
      if (!pkg.allowedHosts.includes(host)) lines.push(`${id}: ${pkg.filename} host not allowed`);
    }
    const windows = entry.release.packageVariants?.windows;
    if (windows && !windows.some((v) => JSON.stringify(v) === JSON.stringify(entry.release.packages.windows))) {
      lines.push(`${id}: packages.windows must repeat one of its variants`);
    }
    for (const platform of entry.platforms) {
      if (entry.source.kind === 'github' && !entry.release.packages[platform]) lines.push(`${id}: lists ${platform} without a package`);
    }
  }
  return lines;
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const file = process.argv[2] ?? new URL('../../resources/catalog.json', import.meta.url);
  const doc = JSON.parse(readFileSync(file, 'utf8'));
  const lines = [...publicationProblems(doc), ...shippingProblems(doc)];
  if (lines.length) {
    console.error(lines.join('\n'));
    process.exit(1);
  }
  console.log(`${doc.length} listings pass`);
}
