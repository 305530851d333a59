// The one toast: news from elsewhere, gone after a moment, or longer when it offers an action.
import { text } from './locales.js';
import { operationError } from './state.js';
import { element } from './rows.js';

const TOAST_MS = 2600;
const TOAST_ACTION_MS = 8000;

let root = null;
let toast = null;
let toastTimer = null;
// What the toast says, kept so that a language change can say it again.
let shown = null;

const say = (value) => String((typeof value === 'function' ? value() : value) ?? '');

// `message`, `detail` and an action's label are texts, or functions answering them in the language
// of the moment. `action` ({ label, run }) adds one button; such a toast stays longer so that it can
// be reached.
export function showToast(message, detail = '', action = null) {
  shown = { message, detail, action };
  renderToast();
  // A faded toast is out of the keyboard's way; a shown one is in it again.
  toast.inert = false;
  toast.classList.add('visible');
  clearTimeout(toastTimer);
  toastTimer = setTimeout(hideToast, action ? TOAST_ACTION_MS : TOAST_MS);
}

function renderToast() {
  const { message, detail, action } = shown;
  const extra = say(detail);
  const line = extra ? `${say(message)} ${extra}` : say(message);
  toast.textContent = line;
  toast.title = extra;
  toast.classList.toggle('with-action', Boolean(action));
  if (action) {
    const button = element('button', 'toast-action', say(action.label));
    button.type = 'button';
    button.addEventListener('click', () => {
      hideToast();
      action.run();
    });
    // The message keeps its own box so that the button sits beside it, not inside the text.
    toast.replaceChildren(element('span', 'toast-text', line), button);
  }
}

export function hideToast() {
  // Where the button had the keyboard, it goes back to the page's content, not to nowhere.
  if (toast.contains(root.activeElement)) root.getElementById('main-content')?.focus();
  toast.classList.remove('visible', 'with-action');
  toast.inert = true;
}

export function toastHasAction() {
  return toast.classList.contains('with-action');
}

// `page` is the shell's document; the toast is its element of that id.
export function mountToast(page, store) {
  root = page;
  toast = root.getElementById('toast');
  root.addEventListener('quillmere:locale-changed', () => {
    if (shown && toast.classList.contains('visible')) renderToast();
  });
  // Opening Downloads shows what a toast with an action said; the toast would only cover the rows.
  store.subscribe((state, previous) => {
    if (state.viewEntries !== previous.viewEntries && state.currentView === 'downloads' && toastHasAction()) hideToast();
  });
}

// The host's refusal is the detail of every failure toast: it says why.
export function failureToast(key) {
  return (error) => showToast(() => text(key), operationError(error));
}
