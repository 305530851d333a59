// READMEs are Markdown that may carry HTML. They are rendered here, once, and every
// result passes an allowlist sanitiser: the site shares its origin with the desktop
// shell, so nothing that can run script, submit, frame or restyle may survive.
import MarkdownIt from 'markdown-it';
import sanitizeHtml from 'sanitize-html';

const markdown = new MarkdownIt({ html: true, linkify: true, typographer: false });

const ALLOWED_TAGS = [
  'h2', 'h3', 'h4', 'h5', 'h6', 'p', 'br', 'hr', 'blockquote', 'pre', 'code', 'kbd', 'samp',
  'em', 'strong', 'b', 'i', 'del', 's', 'sub', 'sup', 'mark', 'small',
  'ul', 'ol', 'li', 'dl', 'dt', 'dd', 'a', 'img',
  'table', 'thead', 'tbody', 'tfoot', 'tr', 'th', 'td', 'details', 'summary', 'figure', 'figcaption',
];

// Headings move one level down: the page's own title is the only h1.
const DEMOTE = { h1: 'h2', h2: 'h3', h3: 'h4', h4: 'h5', h5: 'h6' };

function absoluteUrl(value, base, schemes) {
  if (typeof value !== 'string' || value.trim() === '') return null;
  let parsed;
  try {
    parsed = base ? new URL(value, base) : new URL(value);
  } catch {
    return null;
  }
  return schemes.includes(parsed.protocol) ? parsed.href : null;
}

// `base` resolves the README's relative links; `prefix` is the site's path prefix for
// images the catalog tooling stored under /assets/.
export function renderReadme(markdownText, { base = null, prefix = '' } = {}) {
  if (typeof markdownText !== 'string' || markdownText.trim() === '') return '';
  const rendered = markdown.render(markdownText);
  return sanitizeHtml(rendered, {
    allowedTags: ALLOWED_TAGS,
    allowedAttributes: {
      a: ['href', 'title', 'rel'],
      img: ['src', 'alt', 'title', 'width', 'height', 'loading'],
      th: ['align', 'colspan', 'rowspan'],
      td: ['align', 'colspan', 'rowspan'],
      ol: ['start'],
      details: ['open'],
    },
    allowedSchemes: ['https', 'http', 'mailto'],
    allowedSchemesByTag: { img: ['https'] },
    allowProtocolRelative: false,
    disallowedTagsMode: 'discard',
    nonTextTags: ['script', 'style', 'textarea', 'option', 'noscript', 'title', 'template', 'iframe', 'object', 'embed', 'select', 'svg', 'math'],
    transformTags: {
      ...Object.fromEntries(Object.entries(DEMOTE).map(([from, to]) => [from, (_tag, attribs) => ({ tagName: to, attribs })])),
      a: (_tag, attribs) => {
        const href = absoluteUrl(attribs.href, base, ['https:', 'http:', 'mailto:']);
        const out = { rel: 'noopener noreferrer nofollow' };
        if (href) out.href = href;
        if (attribs.title) out.title = attribs.title;
        return { tagName: 'a', attribs: out };
      },
      img: (_tag, attribs) => {
        let src = null;
        if (typeof attribs.src === 'string' && /^\/assets\/[A-Za-z0-9._/-]+$/.test(attribs.src) && !attribs.src.includes('..')) {
          src = `${prefix}${attribs.src}`;
        } else {
          src = absoluteUrl(attribs.src, base, ['https:']);
        }
        const out = { alt: typeof attribs.alt === 'string' ? attribs.alt : '', loading: 'lazy' };
        if (src) out.src = src;
        for (const key of ['title', 'width', 'height']) {
          if (/^\d{1,4}$/.test(attribs[key] ?? '') || (key === 'title' && attribs.title)) out[key] = attribs[key];
        }
        return { tagName: 'img', attribs: out };
      },
    },
    // An image whose address was refused is dropped rather than left broken.
    exclusiveFilter: (frame) => frame.tag === 'img' && !frame.attribs.src,
  });
}
