// The rules a catalog must pass before it is published or embedded in the program.
import { validateCatalog, formatProblems } from './catalog-schema.js';

const PUBLISHER_SITE_KINDS = new Set(['ostrel', 'quillmere']);
const RESERVED_TOP_LABELS = ['localhost', 'invalid', 'test', 'example'];
const EXAMPLE_DOMAINS = ['example.com', 'example.net', 'example.org'];

const isObject = (v) => v !== null && typeof v === 'object' && !Array.isArray(v);
const isBlank = (v) => typeof v !== 'string' || v.trim() === '';

function packageHost(url) {
  try {
    return { host: new URL(url).hostname.toLowerCase(), scheme: new URL(url).protocol };
  } catch {
    return { host: '', scheme: '' };
  }
}

export function isPlaceholderHost(host) {
  const name = host.replace(/\.$/, '');
  if (name === '') return true;
  if (RESERVED_TOP_LABELS.some((label) => name === label || name.endsWith(`.${label}`))) return true;
  // Names under the example domains are as much placeholders as the domains themselves.
  return EXAMPLE_DOMAINS.some((domain) => name === domain || name.endsWith(`.${domain}`));
}

function isPlaceholderDigest(sha256) {
  return typeof sha256 !== 'string' || !/^[0-9a-fA-F]{64}$/.test(sha256) || /^0{64}$/.test(sha256);
}

function isValidSize(size) {
  return Number.isInteger(size) && size >= 1 && size <= Number.MAX_SAFE_INTEGER;
}

function packageProblems(id, platform, pkg, entry) {
  const lines = [];
  const { host, scheme } = packageHost(pkg.url);
  if (!isObject(entry.source) && isPlaceholderDigest(pkg.sha256)) lines.push(`${id}: invalid or placeholder SHA-256 for ${platform}`);
  if (pkg.sizeBytes !== null && !isValidSize(pkg.sizeBytes)) lines.push(`${id}: invalid package size for ${platform}`);
  if (isPlaceholderHost(host)) lines.push(`${id}: placeholder package host for ${platform}`);
  const allowed = Array.isArray(pkg.allowedHosts) ? pkg.allowedHosts : [];
  if (scheme !== 'https:' || !allowed.some((h) => typeof h === 'string' && h.toLowerCase() === host)) {
    lines.push(`${id}: invalid approved package source for ${platform}`);
  }
  return lines;
}

function entryProblems(entry, index, seen) {
  const e = isObject(entry) ? entry : {};
  const id = typeof e.id === 'string' ? e.id : `#${index}`;
  const lines = [];
  if (typeof e.id === 'string') {
    if (seen.ids.has(e.id)) lines.push(`${id}: duplicate id`);
    seen.ids.add(e.id);
  }
  if (typeof e.slug === 'string') {
    if (seen.slugs.has(e.slug)) lines.push(`${e.slug}: duplicate slug`);
    seen.slugs.add(e.slug);
  }
  if (e.listingReview?.status !== 'approved') {
    lines.push(`${id}: no recorded human eligibility approval`);
    return lines;
  }
  const release = isObject(e.release) ? e.release : {};
  const source = isObject(e.source) ? e.source : null;
  if (isBlank(e.name)) lines.push(`${id}: missing app name`);
  if (Object.hasOwn(release, 'version') && isBlank(release.version)) lines.push(`${id}: invalid version`);
  if (isBlank(e.description)) lines.push(`${id}: missing description`);
  if (isBlank(e.mark)) lines.push(`${id}: missing app icon mark`);
  const hasScreenshot = Array.isArray(e.screenshots) && e.screenshots.length > 0;
  if (source?.kind !== 'github' && !hasScreenshot) lines.push(`${id}: missing app screenshots`);
  if (source?.kind === 'github' && (isBlank(source.repositoryUrl) || isBlank(source.license))) {
    lines.push(`${id}: incomplete GitHub source metadata`);
  }
  const packages = isObject(release.packages) ? release.packages : {};
  for (const platform of Array.isArray(e.platforms) ? e.platforms : []) {
    const pkg = typeof platform === 'string' && Object.hasOwn(packages, platform) ? packages[platform] : undefined;
    if (!isObject(pkg)) {
      if (!PUBLISHER_SITE_KINDS.has(source?.kind)) lines.push(`${id}: missing ${platform} package`);
      continue;
    }
    lines.push(...packageProblems(id, platform, pkg, e));
  }
  return lines;
}

// Every problem line, in rule order; empty when the catalog may be published.
export function publicationProblems(doc) {
  const lines = [];
  const schemaProblems = validateCatalog(doc);
  if (schemaProblems.length > 0) lines.push(`catalog schema validation failed:\n${formatProblems(schemaProblems)}`);
  const seen = { ids: new Set(), slugs: new Set() };
  if (Array.isArray(doc)) doc.forEach((entry, i) => lines.push(...entryProblems(entry, i, seen)));
  return lines;
}

// null when publishable, otherwise the whole blocking message.
export function publicationBlock(doc) {
  const lines = publicationProblems(doc);
  return lines.length === 0 ? null : `Production catalog blocked:\n${lines.join('\n')}`;
}
