// The button icons, built as DOM nodes.
const SVG = 'http://www.w3.org/2000/svg';
const PATHS = {
  download: ['M12 3v12m0 0-5-5m5 5 5-5M5 20h14'],
  folder: ['M3 7.5A1.5 1.5 0 0 1 4.5 6H9l2 2.5h8.5A1.5 1.5 0 0 1 21 10v8a1.5 1.5 0 0 1-1.5 1.5h-15A1.5 1.5 0 0 1 3 18z'],
  'package-check': ['M21 8.5 12 3 3 8.5v7L12 21l9-5.5z', 'M3 8.5 12 14l9-5.5M12 14v7', 'm8.5 11.5 2 2 4-4'],
};

export function buttonIcon(name) {
  const svg = document.createElementNS(SVG, 'svg');
  svg.setAttribute('class', 'button-icon');
  svg.setAttribute('viewBox', '0 0 24 24');
  svg.setAttribute('aria-hidden', 'true');
  svg.setAttribute('focusable', 'false');
  svg.dataset.icon = name;
  for (const d of PATHS[name] ?? PATHS.download) {
    const path = document.createElementNS(SVG, 'path');
    path.setAttribute('d', d);
    for (const [k, v] of Object.entries({ fill: 'none', stroke: 'currentColor', 'stroke-width': '2', 'stroke-linecap': 'round', 'stroke-linejoin': 'round' })) path.setAttribute(k, v);
    svg.append(path);
  }
  return svg;
}
