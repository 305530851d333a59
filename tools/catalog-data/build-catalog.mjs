#!/usr/bin/env node
// Assembles resources/catalog.json and tools/catalog-data/sources.md from the
// app notes in apps/. Run: node tools/catalog-data/build-catalog.mjs
import { writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import { composeReadme } from './readme-text.mjs';
import { releasePageFor } from './package-notes.mjs';
import { COLLECTED_AT, appNotes } from './apps/index.mjs';

const HERE = path.dirname(fileURLToPath(import.meta.url));
const REPO_ROOT = path.resolve(HERE, '../..');
export const CATALOG_PATH = path.join(REPO_ROOT, 'resources/catalog.json');
export const SOURCES_PATH = path.join(HERE, 'sources.md');

const PLATFORM_ORDER = ['windows', 'macos', 'android'];

// A note lists each platform's recorded packages, the one to offer first.
function recordedList(note, platform) {
  const value = note[platform];
  if (!value) return [];
  return Array.isArray(value) ? value : [value];
}

function packagesByPlatform(note) {
  const byPlatform = {};
  for (const platform of PLATFORM_ORDER) byPlatform[platform] = recordedList(note, platform).map((recorded) => recorded.pkg);
  return byPlatform;
}

function releaseOf(note) {
  const byPlatform = packagesByPlatform(note);
  const release = {};
  if (note.version) release.version = note.version;
  if (note.releaseDate) release.releaseDate = note.releaseDate;
  if (note.releaseNotes) release.notes = note.releaseNotes;
  release.packages = {};
  for (const platform of PLATFORM_ORDER) {
    const list = byPlatform[platform];
    // The first recorded package is the one offered without variants.
    if (list.length) release.packages[platform] = list[0];
  }
  const variants = {};
  for (const platform of PLATFORM_ORDER) if (byPlatform[platform].length > 1) variants[platform] = byPlatform[platform];
  if (Object.keys(variants).length) release.packageVariants = variants;
  return release;
}

function githubEntry(note) {
  const id = `github-${note.slug}`;
  const repositoryUrl = `https://github.com/${note.repository}`;
  const licenseUrl = `${repositoryUrl}/blob/HEAD/${note.license.file}`;
  const byPlatform = packagesByPlatform(note);
  const platforms = PLATFORM_ORDER.filter((p) => byPlatform[p].length);
  const project = { license: note.license, repositoryUrl };
  const readme = composeReadme('en', note, byPlatform, project);
  const firstUrl = byPlatform.windows[0]?.url ?? byPlatform.macos[0]?.url ?? byPlatform.android[0]?.url;
  const releaseUrl = firstUrl ? releasePageFor(firstUrl) : null;

  const source = {
    kind: 'github',
    repositoryUrl,
    stars: note.stars ?? 0,
    license: note.license.spdx,
    licenseName: note.license.name,
    licenseUrl,
    licenseCollectedAt: COLLECTED_AT,
    readme,
    readmeSummary: note.line,
  };
  if (releaseUrl) source.releaseUrl = releaseUrl;

  const entry = {
    id,
    slug: id,
    name: note.name,
    publisher: note.publisher,
    category: note.category,
    platforms,
    mark: note.mark,
    logo: { src: `/assets/apps/${id}/wordmark.svg`, kind: 'generated-wordmark' },
    color: note.color,
    line: note.line,
    description: note.description,
    features: note.features,
    publisherUrl: repositoryUrl,
    source,
    release: releaseOf(note),
    listingReview: { status: 'approved', reviewReference: `license-auto:${note.license.spdx}` },
    licensing: {
      redistributionBasis: `GitHub SPDX license ${note.license.spdx}; license text captured locally.`,
      evidenceUrl: licenseUrl,
    },
    membership: 'excluded',
  };
  if (note.zh) {
    entry.translations = {
      en: { name: note.name, readme },
      zh: { name: note.zh.name, line: note.zh.line, readme: composeReadme('zh', note.zh, byPlatform, project), description: note.zh.description, features: note.zh.features },
    };
  }
  return entry;
}

const REVIEW_REFERENCE = { ostrel: 'ostrel-source-collection', quillmere: 'official-product-page-collection' };

function publisherSiteEntry(note) {
  const id = `${note.kind}-${note.slug}`;
  const readme = composeReadme('en', note, {}, { pageUrl: note.pageUrl });
  return {
    id,
    slug: id,
    name: note.name,
    publisher: note.publisher,
    category: note.category,
    platforms: note.platforms,
    mark: note.mark,
    logo: { src: `/assets/apps/${id}/wordmark.svg`, kind: 'generated-wordmark' },
    color: note.color,
    line: note.line,
    description: note.description,
    features: note.features,
    screenshots: [{ src: `/assets/apps/${id}/cover.png`, alt: note.screenshotAlt, sourceUrl: note.pageUrl }],
    publisherUrl: note.siteUrl,
    source: { kind: note.kind, siteUrl: note.siteUrl, pageUrl: note.pageUrl, collectedAt: COLLECTED_AT, readme },
    release: { ...(note.version ? { version: note.version } : {}), packages: {} },
    listingReview: { status: 'approved', reviewReference: REVIEW_REFERENCE[note.kind] },
    membership: 'excluded',
    translations: {
      en: { name: note.name, readme },
      zh: { name: note.zh.name, line: note.zh.line, readme: composeReadme('zh', note.zh, {}, { pageUrl: note.pageUrl }), description: note.zh.description, features: note.zh.features },
    },
  };
}

export function buildCatalog(notes = appNotes) {
  return notes.map((note) => (note.kind === 'github' ? githubEntry(note) : publisherSiteEntry(note)));
}

const KIND_TITLE = {
  winget: 'winget-pkgs installer manifest',
  'homebrew-cask': 'Homebrew cask',
  scoop: 'Scoop manifest',
  'fdroid-index': 'F-Droid repository index',
};

export function buildSources(notes = appNotes) {
  const lines = [
    '# Package sources',
    '',
    'Every package in resources/catalog.json was copied, address, digest, size and file name together,',
    'from the one manifest named below. A size or digest the manifest does not record is null in the catalog.',
    'A listing moves to a newer version only when the stored manifests of all its platforms record that version',
    'with address, file name, architecture and digest, so one version number holds for every package of a listing.',
    'Generated by build-catalog.mjs from the app notes in apps/.',
    '',
  ];
  for (const note of notes) {
    if (note.kind !== 'github') continue;
    lines.push(`## github-${note.slug} (${note.name} ${note.version ?? ''})`.trimEnd() + '', '');
    lines.push(`- Repository: https://github.com/${note.repository} (licence file ${note.license.file})`);
    const recorded = PLATFORM_ORDER.flatMap((platform) => recordedList(note, platform));
    for (const { pkg, manifest } of recorded) {
      const at = manifest.commit ? ` at ${manifest.commit}` : '';
      lines.push(`- ${pkg.filename} (${pkg.architecture ?? 'any'}): ${KIND_TITLE[manifest.kind]} ${manifest.repo}/${manifest.path}${at}`);
    }
    lines.push('');
  }
  return lines.join('\n');
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  writeFileSync(CATALOG_PATH, JSON.stringify(buildCatalog(), null, 2) + '\n');
  writeFileSync(SOURCES_PATH, buildSources());
  console.log(`wrote ${path.relative(REPO_ROOT, CATALOG_PATH)} and ${path.relative(REPO_ROOT, SOURCES_PATH)}`);
}
