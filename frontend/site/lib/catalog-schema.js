// The catalog document's schema, written once as data. The page script checks the
// site's listings with it at load, and the publication rules start from it.

const PLATFORMS = ['windows', 'macos', 'android'];
const ARCHITECTURES = ['x64', 'arm64', 'armeabi-v7a'];
const SLUG = /^[a-z0-9-]+$/;
const IMAGE_PATH = /^\/(?!.*\.\.\/)[A-Za-z0-9._/-]*\.(png|jpe?g|webp|svg)$/i;
const RASTER_PATH = /^\/(?!.*\.\.\/)[A-Za-z0-9._/-]*\.(png|jpe?g|webp)$/i;
const ICON_PATH = /^\/assets\/apps\/github\/[a-z0-9-]+\/icon\.png$/;
const SPDX = /^[A-Za-z0-9.+:()-]+( +(AND|OR|WITH) +[A-Za-z0-9.+:()-]+)*$/;
const HEX64 = /^[0-9a-fA-F]{64}$/;

function length(text) {
  return [...text].length;
}

const isBlank = (text) => text.trim() === '';

// Each rule answers null when the value is fine, or the problem as text.
const rule = {
  text({ min = 1, max, notBlank = false, pattern, patternText } = {}) {
    return (value) => {
      if (typeof value !== 'string') return 'must be a string';
      const n = length(value);
      if (max === undefined && n < min) return 'must not be empty';
      if (n < min || n > max) return min === 0 ? `must be at most ${max} characters` : `must be ${min}–${max} characters`;
      if (notBlank && isBlank(value)) return 'must not be blank';
      if (pattern && !pattern.test(value)) return `must be ${patternText}`;
      return null;
    };
  },
  oneOf(values) {
    return (value) => (values.includes(value) ? null : `must be one of ${values.map((v) => `"${v}"`).join(', ')}`);
  },
  url({ schemes = ['https:', 'http:'] } = {}) {
    return (value) => {
      if (typeof value !== 'string') return 'must be a string';
      let parsed;
      try {
        parsed = new URL(value);
      } catch {
        return 'must be an absolute URL';
      }
      // Catalog URLs become links on the site: only web (and where allowed, mail) addresses.
      return schemes.includes(parsed.protocol) ? null : `must be an absolute ${schemes.map((s) => s.slice(0, -1)).join(' or ')} URL`;
    };
  },
  dateTime() {
    return (value) => {
      if (typeof value !== 'string') return 'must be a string';
      const m = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})(\.\d+)?Z$/.exec(value);
      if (!m || !validDate(m[1], m[2], m[3]) || +m[4] > 23 || +m[5] > 59 || +m[6] > 60) {
        return 'must be a UTC date-time such as 2026-11-29T01:16:01Z';
      }
      return null;
    };
  },
  date() {
    return (value) => {
      if (typeof value !== 'string') return 'must be a string';
      const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(value);
      return m && validDate(m[1], m[2], m[3]) ? null : 'must be a calendar date such as 2026-11-29';
    };
  },
  integer({ min, max }) {
    return (value) => {
      if (typeof value !== 'number' || !Number.isInteger(value)) return 'must be an integer';
      if (value < min) return `must be at least ${min}`;
      if (max !== undefined && value > max) return `must be at most ${max}`;
      return null;
    };
  },
  nullable(inner) {
    return (value) => (value === null ? null : inner(value));
  },
};

function validDate(y, m, d) {
  const date = new Date(Date.UTC(+y, +m - 1, +d));
  return date.getUTCFullYear() === +y && date.getUTCMonth() === +m - 1 && date.getUTCDate() === +d;
}

// Shapes: object (fields, closed unless open), array (items, min, unique), value (check), union.
const object = (fields, options = {}) => ({ kind: 'object', fields, ...options });
const array = (items, options = {}) => ({ kind: 'array', items, ...options });
const value = (check) => ({ kind: 'value', check });
const req = (shape) => ({ shape, required: true });
const opt = (shape) => ({ shape, required: false });

const slugText = (max) => value(rule.text({ max, pattern: SLUG, patternText: `1–${max} characters from a–z, 0–9 and -` }));
const urlValue = value(rule.url());
const dateTimeValue = value(rule.dateTime());

const packageShape = object({
  format: req(value(rule.oneOf(['zip', 'dmg', 'exe', 'msi', 'apk']))),
  architecture: opt(value(rule.oneOf(ARCHITECTURES))),
  url: req(urlValue),
  allowedHosts: req(array(value(rule.text({ max: 253, notBlank: true })), { min: 1 })),
  sizeBytes: req(value(rule.nullable(rule.integer({ min: 1, max: 50_000_000_000 })))),
  sha256: req(value(rule.nullable((v) => (typeof v === 'string' && HEX64.test(v) ? null : 'must be 64 hexadecimal digits or null')))),
  filename: opt(value(rule.text({ max: 240 }))),
});

const perPlatform = (shape) => object(Object.fromEntries(PLATFORMS.map((p) => [p, opt(shape)])));

const githubSource = object({
  kind: req(value(rule.oneOf(['github']))),
  repositoryUrl: req(urlValue),
  stars: req(value(rule.integer({ min: 0 }))),
  license: req(value(rule.text({ max: 80, pattern: SPDX, patternText: 'an SPDX licence identifier' }))),
  licenseName: req(value(rule.text({ max: 120 }))),
  licenseUrl: req(urlValue),
  licenseCollectedAt: req(dateTimeValue),
  readme: opt(value(rule.text({ min: 0, max: 12000 }))),
  readmeSummary: opt(value(rule.text({ min: 0, max: 2000 }))),
  readmeUrl: opt(urlValue),
  repositoryUpdatedAt: opt(value(rule.text({ min: 0, max: 80 }))),
  releaseUrl: opt(urlValue),
});

const publisherSiteSource = object({
  kind: req(value(rule.oneOf(['ostrel', 'quillmere']))),
  siteUrl: req(urlValue),
  pageUrl: req(urlValue),
  collectedAt: req(dateTimeValue),
  readme: opt(value(rule.text({ min: 0, max: 12000 }))),
});

const sourceShape = {
  kind: 'union',
  choose: (v) => (v && v.kind === 'github' ? githubSource : v && (v.kind === 'ostrel' || v.kind === 'quillmere') ? publisherSiteSource : null),
  problem: 'kind must be one of "github", "ostrel", "quillmere"',
};

const translationShape = object(
  { name: req(value(rule.text())), readme: req(value(rule.text())) },
  { open: true },
);

export const entrySchema = object({
  id: req(slugText(80)),
  slug: req(slugText(100)),
  name: req(value(rule.text({ max: 120, notBlank: true }))),
  publisher: req(value(rule.text({ max: 120 }))),
  // The Windows DisplayName of the installed app when it differs from the name ("*" stands for
  // any text); the desktop program matches installed apps by it.
  installedDisplayName: opt(value(rule.text({ max: 160, notBlank: true }))),
  category: req(value(rule.oneOf(['Design', 'Productivity', 'Utilities', 'Notes', 'Media']))),
  platforms: req(array(value(rule.oneOf(PLATFORMS)), { min: 1, unique: 'platforms contains duplicates' })),
  mark: req(value(rule.text({ max: 4, notBlank: true }))),
  logo: opt(object({
    src: req(value(rule.text({ max: 500, pattern: IMAGE_PATH, patternText: 'a site-absolute image path (.png, .jpg, .jpeg, .webp or .svg)' }))),
    kind: req(value(rule.oneOf(['official-icon', 'release-icon', 'readme-logo', 'publisher-logo', 'generated-wordmark', 'fallback-wordmark']))),
    sourceUrl: opt(urlValue),
    collectedAt: opt(dateTimeValue),
  })),
  icon: opt(object({
    src: req(value(rule.text({ max: 500, pattern: ICON_PATH, patternText: 'of the form /assets/apps/github/<name>/icon.png' }))),
    source: req(value(rule.oneOf(['repository-readme']))),
    sourceUrl: req(urlValue),
    collectedAt: req(dateTimeValue),
  })),
  color: req(value(rule.oneOf(['coral', 'blue', 'violet', 'yellow', 'mint', 'pink', 'indigo', 'orange', 'aqua', 'lilac']))),
  line: req(value(rule.text({ max: 160 }))),
  description: req(value(rule.text({ max: 2000, notBlank: true }))),
  features: opt(array(value(rule.text({ max: 300 })))),
  screenshots: opt(array(object({
    src: req(value(rule.text({ max: 500, pattern: RASTER_PATH, patternText: 'a site-absolute image path (.png, .jpg, .jpeg or .webp)' }))),
    alt: req(value(rule.text({ max: 240 }))),
    sourceUrl: req(urlValue),
  }))),
  platformDetails: opt(perPlatform(object({
    minimumVersion: req(value(rule.text({ max: 80 }))),
    architectures: req(array(value(rule.oneOf(ARCHITECTURES)), { min: 1, unique: 'platform architectures contains duplicates' })),
  }))),
  publisherUrl: opt(urlValue),
  supportUrl: opt(value(rule.url({ schemes: ['https:', 'http:', 'mailto:'] }))),
  source: opt(sourceShape),
  release: req(object({
    version: opt(value(rule.text({ max: 80, notBlank: true }))),
    releaseDate: opt(value(rule.date())),
    notes: opt(value(rule.text({ min: 0, max: 4000 }))),
    knownIssues: opt(array(value(rule.text({ max: 500 })))),
    packages: req(perPlatform(packageShape)),
    packageVariants: opt(perPlatform(array(packageShape, { min: 1 }))),
  })),
  listingReview: req(object({
    status: req(value(rule.oneOf(['approved', 'demo']))),
    reviewReference: opt(value(rule.text({ min: 0, max: 500 }))),
  })),
  licensing: opt(object({
    redistributionBasis: req(value(rule.text({ max: 2000, notBlank: true }))),
    evidenceUrl: opt(urlValue),
  })),
  membership: req(value(rule.oneOf(['included', 'excluded']))),
  translations: opt(object({ en: req(translationShape), zh: req(translationShape) }, { open: true })),
});

function typeName(v) {
  if (v === null) return 'null';
  if (Array.isArray(v)) return 'an array';
  return typeof v === 'object' ? 'an object' : `a ${typeof v}`;
}

function checkShape(shape, v, path, problems) {
  if (shape.kind === 'value') {
    const problem = shape.check(v);
    if (problem) problems.push({ path, message: problem });
    return;
  }
  if (shape.kind === 'union') {
    if (!v || typeof v !== 'object' || Array.isArray(v)) {
      problems.push({ path, message: `must be an object, not ${typeName(v)}` });
      return;
    }
    const chosen = shape.choose(v);
    if (!chosen) problems.push({ path: `${path}/kind`, message: shape.problem });
    else checkShape(chosen, v, path, problems);
    return;
  }
  if (shape.kind === 'array') {
    if (!Array.isArray(v)) {
      problems.push({ path, message: `must be an array, not ${typeName(v)}` });
      return;
    }
    if (shape.min && v.length < shape.min) problems.push({ path, message: `must hold at least ${shape.min} item${shape.min > 1 ? 's' : ''}` });
    v.forEach((item, i) => checkShape(shape.items, item, `${path}/${i}`, problems));
    if (shape.unique && new Set(v.map((item) => JSON.stringify(item))).size !== v.length) {
      problems.push({ path, message: shape.unique });
    }
    return;
  }
  if (!v || typeof v !== 'object' || Array.isArray(v)) {
    problems.push({ path, message: `must be an object, not ${typeName(v)}` });
    return;
  }
  for (const [key, field] of Object.entries(shape.fields)) {
    if (!Object.hasOwn(v, key)) {
      if (field.required) problems.push({ path: `${path}/${key}`, message: 'is required' });
      continue;
    }
    checkShape(field.shape, v[key], `${path}/${key}`, problems);
  }
  if (!shape.open) {
    for (const key of Object.keys(v)) {
      if (!Object.hasOwn(shape.fields, key)) problems.push({ path: `${path}/${escapePointer(key)}`, message: 'is not an allowed field' });
    }
  }
}

function escapePointer(key) {
  return key.replace(/~/g, '~0').replace(/\//g, '~1');
}

// Problems of a whole document, each { path, message } with a JSON Pointer path.
export function validateCatalog(doc) {
  const problems = [];
  if (!Array.isArray(doc)) {
    problems.push({ path: '/', message: `the catalog must be an array, not ${typeName(doc)}` });
    return problems;
  }
  doc.forEach((entry, i) => checkShape(entrySchema, entry, `/${i}`, problems));
  return problems;
}

export function formatProblems(problems) {
  return problems.map((p) => `${p.path}: ${p.message}`).join('\n');
}

// The page's load check: throws the user-facing error when the listings are not valid.
export function assertValidCatalog(doc) {
  const problems = validateCatalog(doc);
  if (problems.length > 0) throw new Error(`Catalog schema validation failed:\n${formatProblems(problems)}`);
  return doc;
}
