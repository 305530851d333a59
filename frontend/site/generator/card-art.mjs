// Card art drawn from the listing itself: its mark large on its colour, over a motif for its
// category whose details (bar heights, filled tiles, positions) follow from its name. Two
// listings never share the same picture, and no artwork is copied. Inline SVG coloured by the
// card's CSS, so a grid of cards costs no image requests.
import { raw, escapeHtml } from './html.mjs';
import { paletteOf } from './images.mjs';

function seedOf(text) {
  let h = 2166136261;
  for (const ch of String(text)) h = Math.imul(h ^ ch.codePointAt(0), 16777619);
  return h >>> 0;
}

// A small generator of numbers in [0, 1) from the seed, so each listing's motif is stable.
function randomFrom(seed) {
  let state = seed || 1;
  return () => {
    state ^= state << 13;
    state ^= state >>> 17;
    state ^= state << 5;
    return (state >>> 0) / 4294967296;
  };
}

const round = (n) => Math.round(n);

const MOTIFS = {
  // Waveform bars and a playhead.
  Media: (r) => {
    const bars = Array.from({ length: 11 }, (_, i) => {
      const h = 14 + round(r() * 70);
      return `<rect x="${150 + i * 14}" y="${80 - h / 2}" width="8" height="${h}" rx="4"/>`;
    }).join('');
    const lit = round(r() * 10);
    return `<g class="ink-soft">${bars}</g><path class="ink" d="M${150 + lit * 14} 30v100" stroke-width="3"/>`;
  },
  // Overlapping shapes and a stroke.
  Design: (r) => {
    const circles = [0, 1, 2].map(() => `<circle cx="${150 + round(r() * 120)}" cy="${40 + round(r() * 80)}" r="${22 + round(r() * 26)}"/>`).join('');
    return `<g class="ink-soft">${circles}</g><path class="stroke" d="M150 ${130 - round(r() * 30)}C190 ${20 + round(r() * 40)} 240 ${140 - round(r() * 30)} 300 ${30 + round(r() * 40)}"/>`;
  },
  // A sheet with ruled lines of varying length.
  Notes: (r) => {
    const tilt = round(r() * 10) - 5;
    const lines = Array.from({ length: 6 }, (_, i) => `<rect x="188" y="${34 + i * 17}" width="${40 + round(r() * 60)}" height="6" rx="3"/>`).join('');
    return `<g transform="rotate(${tilt} 230 80)"><rect class="ink-soft" x="172" y="18" width="116" height="132" rx="10"/><g class="ink">${lines}</g></g>`;
  },
  // A checklist with some items done.
  Productivity: (r) => Array.from({ length: 4 }, (_, i) => {
    const done = r() < 0.6;
    return `<circle class="${done ? 'ink' : 'ink-soft'}" cx="168" cy="${36 + i * 30}" r="9"/><rect class="ink-soft" x="186" y="${32 + i * 30}" width="${50 + round(r() * 70)}" height="9" rx="4.5"/>`;
  }).join(''),
  // A tray of tiles, some of them lit.
  Utilities: (r) => {
    const tiles = [];
    for (let row = 0; row < 3; row++) {
      for (let col = 0; col < 4; col++) {
        tiles.push(`<rect class="${r() < 0.35 ? 'ink' : 'ink-soft'}" x="${170 + col * 32}" y="${30 + row * 34}" width="24" height="26" rx="6"/>`);
      }
    }
    return tiles.join('');
  },
};

function artBody(product) {
  const r = randomFrom(seedOf(product.slug ?? product.name));
  const motif = (MOTIFS[product.category] ?? MOTIFS.Utilities)(r);
  const mark = [...String(product.mark ?? product.name ?? '').trim()].slice(0, 4).join('');
  const size = [...mark].length <= 2 ? 54 : [...mark].length === 3 ? 44 : 36;
  return `${motif}<text class="mark" x="76" y="80" dy=".35em" text-anchor="middle" font-size="${size}">${escapeHtml(mark)}</text>`;
}

// Inside a card: the card's colour classes paint it.
export function cardArtSvg(product) {
  return raw(`<svg class="card-art" viewBox="0 0 320 160" preserveAspectRatio="xMinYMid slice" aria-hidden="true" focusable="false">${artBody(product)}</svg>`);
}

const STANDALONE_STYLE = '.ink{fill:#fff;fill-opacity:.9;stroke:#fff}.ink-soft{fill:#fff;fill-opacity:.32}.stroke{fill:none;stroke:#fff;stroke-opacity:.85;stroke-width:7;stroke-linecap:round}.mark{fill:#fff;font-family:"Segoe UI",system-ui,-apple-system,Helvetica,Arial,sans-serif;font-weight:800}';

// The same picture as a file, with its own colours: the featured carousel's image.
export function coverSvg(product) {
  const { base, deep } = paletteOf(product.color);
  return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 320 180">
<defs><linearGradient id="bg" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="${base}"/><stop offset="1" stop-color="${deep}"/></linearGradient><style>${STANDALONE_STYLE}</style></defs>
<rect width="320" height="180" fill="url(#bg)"/><g transform="translate(0 10)">${artBody(product)}</g>
</svg>
`;
}
