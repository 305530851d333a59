// The one toast: news from elsewhere, gone after a moment, or longer when it offers an action.
import { text } from './locales.js';
import { operationError } from './state.js';
import { element } from './rows.js';

const TOAST_MS = 2600;
const TOAST_ACTION_MS = 8000;

const toast = document.getElementById('toast');
let toastTimer = null;

// `action` ({ label, run }) adds one button; such a toast stays longer so that it can be reached.
export function showToast(message, detail = '', action = null) {
  const extra = detail == null ? '' : String(detail);
  toast.textContent = extra ? `${message} ${extra}` : message;
  toast.title = extra;
  toast.classList.toggle('with-action', Boolean(action));
  if (action) {
    const button = element('button', 'toast-action', action.label);
    button.type = 'button';
    button.addEventListener('click', () => {
      hideToast();
      action.run();
    });
    // The message keeps its own box so that the button sits beside it, not inside the text.
    const message = element('span', 'toast-text', toast.textContent);
    toast.replaceChildren(message, button);
  }
  toast.classList.add('visible');
  clearTimeout(toastTimer);
  toastTimer = setTimeout(hideToast, action ? TOAST_ACTION_MS : TOAST_MS);
}

export function hideToast() {
  toast.classList.remove('visible', 'with-action');
}

export function toastHasAction() {
  return toast.classList.contains('with-action');
}

// The host's refusal is the detail of every failure toast: it says why.
export function failureToast(key) {
  return (error) => showToast(text(key), operationError(error));
}
