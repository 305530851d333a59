// Home carousel: each .hero-carousel carries its items as JSON in data-hero-items.
// Image paths resolve against this script's own folder, the site's root.
(function () {
  'use strict';
  var script = document.currentScript;
  var scriptBase = script && script.src ? script.src : document.baseURI;

  function pad(n) {
    return (n < 10 ? '0' : '') + n;
  }

  // Writes only what differs: binding shows the item the page already carries, and an
  // unchanged element costs the page no new layout.
  function setText(root, selector, text) {
    var el = root.querySelector(selector);
    if (el && el.textContent !== text) el.textContent = text;
  }

  function bind(root) {
    if (root.dataset.heroBound === 'true') return;
    var items;
    try {
      items = JSON.parse(root.getAttribute('data-hero-items') || '');
    } catch (e) {
      return;
    }
    if (!Array.isArray(items) || items.length === 0) return;
    root.dataset.heroBound = 'true';
    var prefix = root.hasAttribute('data-prefix') ? root.getAttribute('data-prefix') : 'v';
    var linkBase = new URL(root.getAttribute('data-link-base') || scriptBase, document.baseURI).href;
    var dots = Array.prototype.slice.call(root.querySelectorAll('[data-hero-dot]'));
    var index = 0;

    function show(next) {
      index = ((next % items.length) + items.length) % items.length;
      var item = items[index] || {};
      setText(root, '[data-hero-name]', String(item.name || ''));
      setText(root, '[data-hero-line]', String(item.line || ''));
      setText(root, '[data-hero-category]', String(item.category || ''));
      setText(root, '[data-hero-platforms]', String(item.platforms || ''));
      setText(root, '[data-hero-version]', item.version ? prefix + item.version : '');
      setText(root, '[data-hero-counter]', pad(index + 1));
      var image = root.querySelector('[data-hero-image]');
      var src = item.image ? new URL(String(item.image), scriptBase).href : '';
      if (image && src && image.src !== src) image.src = src;
      var link = root.querySelector('[data-hero-link]');
      var href = item.slug ? new URL('apps/' + encodeURIComponent(String(item.slug)) + '/', linkBase).href : '';
      if (link && href && link.getAttribute('href') !== href) link.href = href;
      var className = root.className.replace(/\bcolor-[a-z]+\b/g, '').replace(/\s+/g, ' ').trim();
      if (/^[a-z]+$/.test(String(item.color || ''))) className += ' color-' + item.color;
      if (root.className !== className) root.className = className;
      dots.forEach(function (dot, i) {
        if (i === index) {
          if (dot.getAttribute('aria-current') !== 'true') dot.setAttribute('aria-current', 'true');
        } else if (dot.hasAttribute('aria-current')) dot.removeAttribute('aria-current');
      });
    }

    var prev = root.querySelector('[data-hero-prev]');
    var next = root.querySelector('[data-hero-next]');
    if (prev) prev.addEventListener('click', function () { show(index - 1); });
    if (next) next.addEventListener('click', function () { show(index + 1); });
    dots.forEach(function (dot) {
      dot.addEventListener('click', function () { show(Number(dot.getAttribute('data-hero-dot'))); });
    });
    // One tab stop: the arrow keys move through the items and Enter opens the one shown.
    root.addEventListener('keydown', function (event) {
      if (event.target !== root) return;
      var moves = { ArrowLeft: index - 1, ArrowRight: index + 1, Home: 0, End: items.length - 1 };
      if (event.key in moves) {
        event.preventDefault();
        show(moves[event.key]);
      } else if (event.key === 'Enter') {
        var open = root.querySelector('[data-hero-link]');
        if (open) open.click();
      }
    });
    show(0);
  }

  function bindAll() {
    Array.prototype.forEach.call(document.querySelectorAll('.hero-carousel'), bind);
  }

  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', bindAll);
  else bindAll();
  window.quillmereHeroCarousel = { bindAll: bindAll };
})();
