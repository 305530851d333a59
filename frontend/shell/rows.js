// The parts that Downloads and Installed rows are built of, and keeping the keyboard on a row
// that is built anew.
import { text } from './locales.js';
import { platformLabel, versionLabel } from './format.js';
import { progressLimits } from './download-state.js';

export function element(tag, className, content) {
  const node = document.createElement(tag);
  if (className) node.className = className;
  if (content !== undefined) node.textContent = content;
  return node;
}

export function actionButton(labelKey, className, onClick) {
  const button = element('button', className, text(labelKey));
  button.type = 'button';
  button.dataset.action = labelKey;
  if (onClick) button.addEventListener('click', () => onClick(button));
  return button;
}

export function titleLine(record) {
  const title = element('div', 'download-title');
  title.append(element('b', '', String(record.name ?? '')), ' ',
    element('small', '', `${versionLabel(record.version)} · ${platformLabel(record.platform)}`));
  return title;
}

// An empty list says so and offers the way to fill it.
export function emptyState(key, browse) {
  const empty = element('div', 'empty-state');
  const message = element('p', 'empty-state-text', text(key));
  message.dataset.i18n = key;
  const browseButton = actionButton('browseCatalog', 'small-primary', browse);
  browseButton.dataset.i18n = 'browseCatalog';
  empty.append(message, browseButton);
  return empty;
}

// A row shows at most three actions: past that its first two stay and the rest go into a menu
// behind More, which opens below it and closes with Escape or a click elsewhere.
export const VISIBLE_ACTIONS = 3;

export function limitActions(actions) {
  const buttons = [...actions.children].filter((node) => node.tagName === 'BUTTON');
  if (buttons.length <= VISIBLE_ACTIONS) return actions;
  const more = element('div', 'row-more');
  const toggle = actionButton('moreActions', 'text-button row-more-toggle');
  toggle.setAttribute('aria-expanded', 'false');
  const menu = element('div', 'row-more-menu');
  menu.hidden = true;
  menu.append(...buttons.slice(VISIBLE_ACTIONS - 1));
  const close = (refocus) => {
    menu.hidden = true;
    toggle.setAttribute('aria-expanded', 'false');
    if (refocus) toggle.focus();
  };
  toggle.addEventListener('click', () => {
    const opening = menu.hidden;
    menu.hidden = !opening;
    toggle.setAttribute('aria-expanded', String(opening));
    if (opening) menu.querySelector('button')?.focus();
  });
  more.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && !menu.hidden) {
      event.preventDefault();
      event.stopPropagation();
      close(true);
    }
  });
  more.addEventListener('focusout', (event) => {
    if (!more.contains(event.relatedTarget)) close(false);
  });
  // A chosen action closes the menu.
  menu.addEventListener('click', () => close(false));
  more.append(toggle, menu);
  actions.append(more);
  return actions;
}

// A rebuilt row keeps the keyboard where it was: on the same action of the same product.
export function focusedRowControl(list) {
  const active = document.activeElement;
  if (!active || !list.contains(active) || !active.dataset.action) return null;
  const row = active.closest('[data-row-key]');
  return row ? { key: row.dataset.rowKey, action: active.dataset.action } : null;
}

export function restoreRowControl(list, focused) {
  if (!focused) return;
  if (document.activeElement && list.contains(document.activeElement)) return;
  for (const row of list.querySelectorAll('[data-row-key]')) {
    if (row.dataset.rowKey !== focused.key) continue;
    // The same action, or the one that took its place (Download → Install, Run → Mark).
    let control = row.querySelector(`[data-action="${focused.action}"]`)
      || row.querySelector('.download-actions button:not([disabled])');
    // An action now in the closed menu: the keyboard waits on More.
    if (control && control.closest('.row-more-menu[hidden]')) control = row.querySelector('[data-action="moreActions"]');
    // A control that is disabled for now leaves the keyboard on its row.
    if (control && !control.disabled) control.focus();
    else {
      row.tabIndex = -1;
      row.focus();
    }
  }
}

// `shown` remembers what the bar last got, so that renderings with nothing new write nothing.
export function showProgress(bar, item, shown = {}) {
  const { max, value } = progressLimits(item);
  if (shown.max !== max) bar.max = max;
  if (shown.value !== value) {
    if (value === null) bar.removeAttribute('value');
    else bar.value = value;
  }
  shown.max = max;
  shown.value = value;
}

export function progressBar(item, shown) {
  const bar = element('progress', 'download-progress');
  showProgress(bar, item, shown);
  bar.setAttribute('aria-label', String(item.name ?? ''));
  return bar;
}
