// A small document for rendering the shell's views in node: elements, text, attributes, classes,
// the selectors the views use (tags, #id, .class, [attr], [attr="v"], :not(...), descendants, lists),
// events, and a parser for the shell's own index.html. No layout and no styles.

const VOID = new Set(['area', 'base', 'br', 'col', 'embed', 'hr', 'img', 'input', 'link', 'meta', 'source', 'track', 'wbr']);

class Node {
  constructor(doc) {
    this.ownerDocument = doc;
    this.parentNode = null;
    this.childNodes = [];
    this.listeners = new Map();
  }
  get parentElement() {
    return this.parentNode && this.parentNode.nodeType === 1 ? this.parentNode : null;
  }
  get isConnected() {
    let node = this;
    while (node.parentNode) node = node.parentNode;
    return node === this.ownerDocument;
  }
  get textContent() {
    return this.childNodes.map((child) => child.textContent).join('');
  }
  set textContent(value) {
    this.replaceChildren(String(value ?? ''));
  }
  get children() {
    return this.childNodes.filter((child) => child.nodeType === 1);
  }
  get firstElementChild() {
    return this.children[0] || null;
  }
  get lastElementChild() {
    return this.children.at(-1) || null;
  }
  adopt(item) {
    const node = typeof item === 'string' || typeof item === 'number' ? new Text(this.ownerDocument, String(item)) : item;
    if (node.nodeType === 11) return node.childNodes.splice(0).map((child) => this.adopt(child)).flat();
    if (node.parentNode) node.remove();
    node.parentNode = this;
    return [node];
  }
  append(...items) {
    for (const item of items) this.childNodes.push(...this.adopt(item));
  }
  prepend(...items) {
    this.childNodes.unshift(...items.flatMap((item) => this.adopt(item)));
  }
  replaceChildren(...items) {
    for (const child of this.childNodes) child.parentNode = null;
    this.childNodes = [];
    this.append(...items);
  }
  remove() {
    if (!this.parentNode) return;
    const siblings = this.parentNode.childNodes;
    siblings.splice(siblings.indexOf(this), 1);
    this.parentNode = null;
  }
  contains(node) {
    for (let at = node; at; at = at.parentNode) if (at === this) return true;
    return false;
  }
  addEventListener(type, listener) {
    if (!this.listeners.has(type)) this.listeners.set(type, []);
    this.listeners.get(type).push(listener);
  }
  removeEventListener(type, listener) {
    const list = this.listeners.get(type) || [];
    if (list.includes(listener)) list.splice(list.indexOf(listener), 1);
  }
  dispatchEvent(event) {
    // A real Event's target is read-only; the plain events of the tests get one.
    if (!(event instanceof Event)) event.target ||= this;
    for (let at = this; at; at = at.parentNode) {
      for (const listener of [...(at.listeners.get(event.type) || [])]) listener(event);
      if (!event.bubbles) break;
    }
    return true;
  }
  descendants() {
    return this.children.flatMap((child) => [child, ...child.descendants()]);
  }
  querySelectorAll(selector) {
    return this.descendants().filter((node) => node.matches(selector));
  }
  querySelector(selector) {
    return this.descendants().find((node) => node.matches(selector)) || null;
  }
}

class Text extends Node {
  constructor(doc, data) {
    super(doc);
    this.nodeType = 3;
    this.data = data;
  }
  get textContent() {
    return this.data;
  }
  set textContent(value) {
    this.data = String(value);
  }
}

class Fragment extends Node {
  constructor(doc) {
    super(doc);
    this.nodeType = 11;
  }
}

const camel = (name) => name.replace(/-([a-z])/g, (_, letter) => letter.toUpperCase());
const kebab = (name) => name.replace(/[A-Z]/g, (letter) => `-${letter.toLowerCase()}`);

class Element extends Node {
  constructor(doc, tag) {
    super(doc);
    this.nodeType = 1;
    this.tagName = tag.toUpperCase();
    this.attributes = new Map();
    this.value = '';
    const element = this;
    this.dataset = new Proxy({}, {
      get: (_, key) => element.getAttribute(`data-${kebab(String(key))}`) ?? undefined,
      set: (_, key, value) => (element.setAttribute(`data-${kebab(String(key))}`, value), true),
      deleteProperty: (_, key) => (element.removeAttribute(`data-${kebab(String(key))}`), true)
    });
    this.style = { values: new Map(), setProperty(name, value) { this.values.set(name, String(value)); }, getPropertyValue(name) { return this.values.get(name) ?? ''; } };
    this.classList = {
      contains: (name) => element.className.split(/\s+/).includes(name),
      add: (...names) => names.forEach((name) => element.classList.toggle(name, true)),
      remove: (...names) => names.forEach((name) => element.classList.toggle(name, false)),
      toggle: (name, force) => {
        const names = element.className.split(/\s+/).filter(Boolean);
        const on = force === undefined ? !names.includes(name) : Boolean(force);
        element.className = [...names.filter((item) => item !== name), ...(on ? [name] : [])].join(' ');
        return on;
      }
    };
  }
  getAttribute(name) {
    return this.attributes.has(name) ? this.attributes.get(name) : null;
  }
  setAttribute(name, value) {
    this.attributes.set(name, String(value));
  }
  removeAttribute(name) {
    this.attributes.delete(name);
  }
  hasAttribute(name) {
    return this.attributes.has(name);
  }
  get id() { return this.getAttribute('id') ?? ''; }
  set id(value) { this.setAttribute('id', value); }
  get className() { return this.getAttribute('class') ?? ''; }
  set className(value) { this.setAttribute('class', value); }
  get title() { return this.getAttribute('title') ?? ''; }
  set title(value) { this.setAttribute('title', value); }
  get type() { return this.getAttribute('type') ?? ''; }
  set type(value) { this.setAttribute('type', value); }
  get href() { return this.getAttribute('href') ?? ''; }
  get hidden() { return this.hasAttribute('hidden'); }
  set hidden(value) { this.toggleAttribute('hidden', value); }
  get disabled() { return this.hasAttribute('disabled'); }
  set disabled(value) { this.toggleAttribute('disabled', value); }
  get tabIndex() { return Number(this.getAttribute('tabindex') ?? -1); }
  set tabIndex(value) { this.setAttribute('tabindex', value); }
  get options() { return this.querySelectorAll('option'); }
  toggleAttribute(name, on) {
    if (on) this.setAttribute(name, '');
    else this.removeAttribute(name);
  }
  focus() {
    this.ownerDocument.activeElement = this;
  }
  getClientRects() {
    return this.hidden ? [] : [{}];
  }
  closest(selector) {
    for (let at = this; at && at.nodeType === 1; at = at.parentNode) if (at.matches(selector)) return at;
    return null;
  }
  matches(selector) {
    return splitList(selector).some((complex) => matchComplex(this, complex.trim().split(/\s+/)));
  }
  click() {
    if (!this.disabled) this.dispatchEvent({ type: 'click', bubbles: true, preventDefault() {}, stopPropagation() {}, stopImmediatePropagation() {} });
  }
}

function splitList(selector) {
  const parts = [];
  let depth = 0;
  let current = '';
  for (const char of selector) {
    if (char === '(' || char === '[') depth += 1;
    if (char === ')' || char === ']') depth -= 1;
    if (char === ',' && depth === 0) {
      parts.push(current);
      current = '';
    } else {
      current += char;
    }
  }
  return [...parts, current];
}

// Descendant combinators only: the last compound matches the element, the others its ancestors.
function matchComplex(element, compounds) {
  if (!matchCompound(element, compounds.at(-1))) return false;
  let rest = compounds.slice(0, -1);
  for (let at = element.parentElement; at && rest.length; at = at.parentElement) {
    if (matchCompound(at, rest.at(-1))) rest = rest.slice(0, -1);
  }
  return rest.length === 0;
}

const SIMPLE = /^(?::not\((.+?)\)\)?|#([\w-]+)|\.([\w-]+)|\[([\w-]+)(?:="([^"]*)")?\]|([\w-]+|\*))/;

function matchCompound(element, compound) {
  let rest = compound;
  while (rest) {
    const match = rest.match(SIMPLE);
    if (!match) throw new Error(`the fake document does not know the selector ${compound}`);
    const [whole, not, id, className, attribute, value, tag] = match;
    if (not !== undefined) {
      const inner = not.endsWith(']') || not.endsWith(')') ? not : `${not})`;
      if (matchCompound(element, inner)) return false;
    } else if (id !== undefined && element.id !== id) return false;
    else if (className !== undefined && !element.classList.contains(className)) return false;
    else if (attribute !== undefined && (value === undefined ? !element.hasAttribute(attribute) : element.getAttribute(attribute) !== value)) return false;
    else if (tag !== undefined && tag !== '*' && element.tagName !== tag.toUpperCase()) return false;
    rest = rest.slice(whole.length);
  }
  return true;
}

class Document extends Node {
  constructor() {
    super(null);
    this.ownerDocument = this;
    this.nodeType = 9;
    this.activeElement = null;
    this.documentElement = this.createElement('html');
    this.append(this.documentElement);
  }
  get body() {
    return this.querySelector('body');
  }
  createElement(tag) {
    return new Element(this, tag);
  }
  createDocumentFragment() {
    return new Fragment(this);
  }
  getElementById(id) {
    return this.descendants().find((node) => node.id === id) || null;
  }
}

const ENTITIES = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: '\u00a0' };
const decode = (text) => text.replace(/&(#\d+|\w+);/g, (whole, name) =>
  name[0] === '#' ? String.fromCodePoint(Number(name.slice(1))) : ENTITIES[name] ?? whole);

// The markup of a page's <html> element, parsed into a new document. Enough for markup as the
// shell writes it: no scripts are run and no optional end tags are inferred.
export function parseDocument(html) {
  const doc = new Document();
  const root = doc.documentElement;
  let parent = doc.createElement('body');
  const stack = [];
  const tokens = html.replace(/<!--[\s\S]*?-->/g, '').replace(/<!doctype[^>]*>/i, '').split(/(<[^>]+>)/);
  for (const token of tokens) {
    if (!token) continue;
    if (token.startsWith('</')) {
      const tag = token.slice(2, -1).trim().toLowerCase();
      if (tag === 'html') continue;
      if (stack.length && parent.tagName === tag.toUpperCase()) parent = stack.pop();
    } else if (token.startsWith('<')) {
      const [, tag, attributes] = token.match(/^<([\w-]+)([\s\S]*?)\/?>$/);
      const name = tag.toLowerCase();
      if (name === 'html') {
        for (const [, key, , value] of attributes.matchAll(/([\w-:]+)(="([^"]*)")?/g)) root.setAttribute(key, decode(value ?? ''));
        continue;
      }
      const element = doc.createElement(name);
      for (const [, key, , value] of attributes.matchAll(/([\w-:]+)(="([^"]*)")?/g)) element.setAttribute(key, decode(value ?? ''));
      if (name === 'head' || name === 'body') {
        root.append(element);
        if (name === 'body') parent = element;
        else {
          stack.push(parent);
          parent = element;
        }
        continue;
      }
      parent.append(element);
      if (!VOID.has(name) && !token.endsWith('/>')) {
        stack.push(parent);
        parent = element;
      }
    } else if (token.trim()) {
      parent.append(decode(token));
    }
  }
  if (!doc.body) root.append(parent);
  if (typeof navigator === 'undefined') {
    Object.defineProperty(globalThis, 'navigator', { value: { language: 'en-US', languages: ['en-US'], userAgent: 'node' }, configurable: true });
  }
  return doc;
}

// What the shell's modules read of `window` and `navigator` when they load and render, over a
// parsed page; storage is kept in memory.
export function installPage(html) {
  const storage = () => {
    const items = new Map();
    return { getItem: (key) => items.get(key) ?? null, setItem: (key, value) => items.set(key, String(value)), removeItem: (key) => items.delete(key) };
  };
  const doc = parseDocument(html);
  globalThis.document = doc;
  globalThis.window = {
    document: doc,
    location: { href: 'http://shell.test/index.html' },
    localStorage: storage(),
    sessionStorage: storage(),
    listeners: new Map(),
    addEventListener() {},
    removeEventListener() {}
  };
  if (typeof navigator === 'undefined') {
    Object.defineProperty(globalThis, 'navigator', { value: { language: 'en-US', languages: ['en-US'], userAgent: 'node' }, configurable: true });
  }
  return doc;
}
