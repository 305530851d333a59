// The product page's package list: what each published file is, how big the publisher says
// it is and the SHA-256 digest the download is checked against.
import { html } from './html.mjs';
import { platformLabel, packageArchitecture } from '../lib/catalog.js';

const ARCHITECTURE_LABELS = { x64: 'x64', arm64: 'ARM64', 'armeabi-v7a': 'ARMv7' };

// Decimal units, as the desktop program's Downloads view counts them.
export function formatSize(size) {
  if (!Number.isInteger(size) || size <= 0) return null;
  if (size >= 1e9) return `${(size / 1e9).toFixed(2)} GB`;
  if (size >= 1e6) return `${(size / 1e6).toFixed(1)} MB`;
  if (size >= 1e3) return `${(size / 1e3).toFixed(1)} KB`;
  return `${size} B`;
}

const isDigest = (value) => typeof value === 'string' && /^[0-9a-fA-F]{64}$/.test(value);

// Every published file once: the variant lists where a platform has them, else its package.
export function packageRows(product) {
  const release = product.release ?? {};
  return (product.platforms ?? []).flatMap((platform) => {
    const variants = release.packageVariants?.[platform];
    const list = Array.isArray(variants) && variants.length ? variants : [release.packages?.[platform]].filter(Boolean);
    return list.map((pkg) => ({ platform, pkg }));
  });
}

export function packageList(product, t) {
  const rows = packageRows(product);
  if (rows.length === 0) return '';
  const p = t.product;
  return html`<section class="panel" aria-labelledby="packages-heading"><h2 id="packages-heading">${p.packages}</h2>
<ul class="package-list">${rows.map(({ platform, pkg }) => {
  const architecture = packageArchitecture(pkg);
  const size = formatSize(pkg.sizeBytes);
  const digest = isDigest(pkg.sha256) ? pkg.sha256.toLowerCase() : null;
  return html`<li class="package-item">
  <p class="package-file mono">${pkg.filename ?? pkg.format.toUpperCase()}</p>
  <dl class="package-facts">
    <div><dt>${p.platform}</dt><dd>${platformLabel(platform)}</dd></div>
    <div><dt>${p.architecture}</dt><dd>${architecture ? ARCHITECTURE_LABELS[architecture] ?? architecture : p.unknown}</dd></div>
    <div><dt>${p.format}</dt><dd>${String(pkg.format ?? '').toUpperCase()}</dd></div>
    <div><dt>${p.size}</dt><dd${size ? html` title="${pkg.sizeBytes.toLocaleString('en-US')} bytes"` : ''}>${size ?? p.unknown}</dd></div>
  </dl>
  <div class="package-digest"><span class="digest-label">SHA-256</span>${digest
    ? html`<code class="mono digest-value">${digest}</code><button type="button" class="copy-button" data-copy="${digest}" data-copied-label="${p.copied}" aria-label="${p.copyDigest(pkg.filename ?? platformLabel(platform))}">${p.copy}</button>`
    : html`<span class="digest-value">${p.unknown}</span>`}</div>
</li>`;
})}</ul>
<p class="note">${p.verified}</p></section>`;
}
