// Images drawn from the listing itself (mark, name, colour): no copied artwork.
import { encodePng } from './png.mjs';
import { escapeHtml } from './html.mjs';

export const PALETTE = {
  coral: { base: '#e8604c', deep: '#a83a2a', soft: '#fde4df' },
  blue: { base: '#2f6fe0', deep: '#1b3f8f', soft: '#dde8fc' },
  violet: { base: '#7b4fd6', deep: '#4b2a92', soft: '#ebe3fb' },
  yellow: { base: '#e0a81c', deep: '#8a6508', soft: '#fcf1d2' },
  mint: { base: '#22a07a', deep: '#11634a', soft: '#d8f3ea' },
  pink: { base: '#d9488f', deep: '#8f2359', soft: '#fbe0ee' },
  indigo: { base: '#4453c9', deep: '#27307e', soft: '#e0e3fa' },
  orange: { base: '#ea7a1f', deep: '#9a4a0a', soft: '#fde9d6' },
  aqua: { base: '#1798b8', deep: '#0b5d72', soft: '#d5f0f7' },
  lilac: { base: '#a86fd0', deep: '#6a3c8d', soft: '#f2e6fa' },
};

export function paletteOf(color) {
  return PALETTE[color] ?? PALETTE.blue;
}

export function wordmarkSvg(product) {
  const { base, deep } = paletteOf(product.color);
  const mark = [...String(product.mark ?? '').trim()].slice(0, 4).join('') || '?';
  const size = mark.length <= 2 ? 104 : mark.length === 3 ? 80 : 62;
  const id = `g-${String(product.slug ?? 'x').replace(/[^a-z0-9-]/g, '')}`;
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 256 256" role="img" aria-label="${escapeHtml(product.name ?? mark)}">
<defs><linearGradient id="${id}" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="${base}"/><stop offset="1" stop-color="${deep}"/></linearGradient></defs>
<rect width="256" height="256" rx="56" fill="url(#${id})"/>
<rect x="10" y="10" width="236" height="236" rx="48" fill="none" stroke="#ffffff" stroke-opacity=".18" stroke-width="4"/>
<text x="128" y="128" dy=".35em" text-anchor="middle" font-family="Segoe UI, system-ui, -apple-system, Helvetica, Arial, sans-serif" font-weight="700" font-size="${size}" fill="#ffffff">${escapeHtml(mark)}</text>
</svg>
`;
}

// The program's mark, as the desktop shell shows it: a white Q on the brand colour.
export const BRAND = { accent: '#ee5d43', accentStrong: '#c8412a' };

export function siteIconSvg() {
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">
<rect width="64" height="64" rx="16" fill="${BRAND.accent}"/>
<circle cx="31" cy="30" r="14" fill="none" stroke="#fff" stroke-width="7"/>
<path d="M38 37l10 10" stroke="#fff" stroke-width="7" stroke-linecap="round"/>
</svg>
`;
}

function hexToRgb(hex) {
  const n = parseInt(hex.slice(1), 16);
  return [(n >> 16) & 255, (n >> 8) & 255, n & 255];
}

function mix(a, b, t) {
  return [0, 1, 2].map((i) => Math.round(a[i] + (b[i] - a[i]) * t));
}

function hash(text) {
  let h = 2166136261;
  for (const ch of String(text)) h = Math.imul(h ^ ch.codePointAt(0), 16777619);
  return h >>> 0;
}

class Canvas {
  constructor(width, height) {
    this.width = width;
    this.height = height;
    this.pixels = Buffer.alloc(width * height * 3);
  }
  span(y, x0, x1, rgb) {
    const from = (y * this.width + Math.max(0, x0)) * 3;
    const to = (y * this.width + Math.min(this.width, x1)) * 3;
    for (let i = from; i < to; i += 3) {
      this.pixels[i] = rgb[0];
      this.pixels[i + 1] = rgb[1];
      this.pixels[i + 2] = rgb[2];
    }
  }
  gradient(top, bottom) {
    const { width, height, pixels } = this;
    const d = [bottom[0] - top[0], bottom[1] - top[1], bottom[2] - top[2]];
    let i = 0;
    for (let y = 0; y < height; y++) {
      const ty = (y / height) * 0.7;
      for (let x = 0; x < width; x++) {
        const t = ty + (x / width) * 0.3;
        pixels[i++] = top[0] + d[0] * t;
        pixels[i++] = top[1] + d[1] * t;
        pixels[i++] = top[2] + d[2] * t;
      }
    }
  }
  // Row by row: each row of a rounded rectangle is one span, inset near the corners.
  roundRect(x0, y0, w, h, r, rgb) {
    for (let y = Math.max(0, y0); y < Math.min(this.height, y0 + h); y++) {
      const dy = Math.max(y0 + r - y - 0.5, 0, y + 0.5 - (y0 + h - r));
      const inset = dy > 0 ? Math.round(r - Math.sqrt(Math.max(0, r * r - dy * dy))) : 0;
      this.span(y, x0 + inset, x0 + w - inset, rgb);
    }
  }
  circle(cx, cy, r, rgb) {
    this.roundRect(cx - r, cy - r, 2 * r, 2 * r, r, rgb);
  }
  // A thick line as a run of discs along it.
  stroke(x0, y0, x1, y1, r, rgb) {
    const steps = Math.max(1, Math.ceil(Math.hypot(x1 - x0, y1 - y0)));
    for (let i = 0; i <= steps; i++) this.circle(Math.round(x0 + ((x1 - x0) * i) / steps), Math.round(y0 + ((y1 - y0) * i) / steps), r, rgb);
  }
}

// The same mark as siteIconSvg, for engines that want a bitmap icon.
export function siteIconPng(size) {
  const k = size / 64;
  const accent = hexToRgb(BRAND.accent);
  const white = [255, 255, 255];
  const c = new Canvas(size, size);
  c.gradient(white, white);
  c.roundRect(0, 0, size, size, Math.round(16 * k), accent);
  c.circle(Math.round(31 * k), Math.round(30 * k), Math.round(17.5 * k), white);
  c.circle(Math.round(31 * k), Math.round(30 * k), Math.round(10.5 * k), accent);
  c.stroke(Math.round(38 * k), Math.round(37 * k), Math.round(48 * k), Math.round(47 * k), Math.max(1, Math.round(3.5 * k)), white);
  return encodePng(size, size, c.pixels);
}

// An abstract window of the app in the listing's colours, for the publisher-site listings
// whose product images name it; the layout varies per listing.
export function coverPng(product, width = 960, height = 540) {
  const { base, deep, soft } = paletteOf(product.color);
  const [b, d, s] = [hexToRgb(base), hexToRgb(deep), hexToRgb(soft)];
  const white = [255, 255, 255];
  const seed = hash(product.slug ?? product.name);
  const c = new Canvas(width, height);
  c.gradient(mix(s, b, 0.35), d);
  c.circle(Math.round(width * 0.86), Math.round(height * 0.12), Math.round(height * 0.28), mix(b, white, 0.18));
  c.circle(Math.round(width * 0.08), Math.round(height * 0.95), Math.round(height * 0.22), mix(d, b, 0.5));
  const wx = Math.round(width * 0.12);
  const wy = Math.round(height * 0.14);
  const ww = Math.round(width * 0.76);
  const wh = Math.round(height * 0.8);
  c.roundRect(wx + 6, wy + 10, ww, wh, 18, mix(d, [0, 0, 0], 0.25));
  c.roundRect(wx, wy, ww, wh, 18, white);
  c.roundRect(wx, wy, ww, 40, 18, s);
  c.roundRect(wx, wy + 22, ww, 18, 0, s);
  [0, 1, 2].forEach((i) => c.circle(wx + 26 + i * 22, wy + 20, 6, mix(b, white, i * 0.3)));
  const side = Math.round(ww * (0.18 + (seed % 7) / 100));
  c.roundRect(wx + 16, wy + 56, side, wh - 72, 10, mix(s, white, 0.4));
  for (let i = 0; i < 6; i++) c.roundRect(wx + 30, wy + 74 + i * 34, side - 28 - ((seed >> i) % 3) * 14, 14, 7, i === 1 ? b : mix(s, d, 0.18));
  const cx = wx + side + 32;
  const cw = ww - side - 48;
  c.roundRect(cx, wy + 56, cw, Math.round(wh * 0.36), 12, mix(b, white, 0.12));
  c.circle(cx + Math.round(cw * 0.2), wy + 56 + Math.round(wh * 0.18), Math.round(wh * 0.1), mix(b, white, 0.55));
  const tiles = 2 + (seed % 3);
  const tw = Math.floor((cw - (tiles - 1) * 16) / tiles);
  for (let i = 0; i < tiles; i++) {
    const tx = cx + i * (tw + 16);
    const ty = wy + 72 + Math.round(wh * 0.36);
    c.roundRect(tx, ty, tw, Math.round(wh * 0.34), 12, mix(s, white, 0.3));
    c.roundRect(tx + 14, ty + 16, Math.round(tw * 0.6), 12, 6, i % 2 ? d : b);
    c.roundRect(tx + 14, ty + 40, tw - 28, 10, 5, mix(s, d, 0.15));
    c.roundRect(tx + 14, ty + 60, Math.round((tw - 28) * 0.7), 10, 5, mix(s, d, 0.15));
  }
  return encodePng(width, height, c.pixels);
}
