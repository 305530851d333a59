// A tagged template that escapes every interpolated value unless it is already markup.

class Markup {
  constructor(text) {
    this.text = text;
  }
  toString() {
    return this.text;
  }
}

const ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' };

export function escapeHtml(value) {
  return String(value).replace(/[&<>"']/g, (c) => ESCAPES[c]);
}

// Trusted markup: our own templates, or README HTML after the sanitiser.
export function raw(text) {
  return new Markup(String(text));
}

function render(value) {
  if (value === null || value === undefined || value === false) return '';
  if (value instanceof Markup) return value.text;
  if (Array.isArray(value)) return value.map(render).join('');
  return escapeHtml(value);
}

export function html(strings, ...values) {
  let out = strings[0];
  values.forEach((v, i) => {
    out += render(v) + strings[i + 1];
  });
  return new Markup(out);
}

// JSON for a data-* attribute: the template escapes it as attribute text.
export function jsonAttr(value) {
  return JSON.stringify(value);
}

// Only web and mail addresses become links; anything else renders as no link at all.
export function safeHref(url, { allowMail = false } = {}) {
  try {
    const parsed = new URL(url);
    if (parsed.protocol === 'https:' || parsed.protocol === 'http:' || (allowMail && parsed.protocol === 'mailto:')) return parsed.href;
  } catch {
    // not a URL
  }
  return null;
}
