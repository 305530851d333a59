// The shell's own dialogs: the translated confirmation, and the one that records where an app
// was installed. Both are modal, keep the keyboard inside and give it back to the opener.
import { text } from './locales.js';
import { errorText, operationError } from './state.js';
import { platformLabel, versionLabel } from './format.js';
import { showToast } from './toast.js';

// Where the keyboard was when a dialog opened: the shell's element, and inside the catalog frame
// the frame's own, whose page may rebuild that control while the dialog is open.
function focusNow(root) {
  const node = root.activeElement;
  let inner = null;
  let selector = '';
  if (node && node.tagName === 'IFRAME') {
    try {
      inner = node.contentDocument ? node.contentDocument.activeElement : null;
    } catch (_) {
      inner = null;
    }
    if (inner && inner.closest) selector = inner.closest('div.download-control') ? 'div.download-control button.primary-button' : '';
  }
  return { node, inner, selector };
}

function returnFocus(opener) {
  let { node } = opener || {};
  const { inner, selector } = opener || {};
  if (!node || !node.isConnected || typeof node.focus !== 'function') return;
  // An action chosen from a row's More menu, which closed: the keyboard goes back to More.
  const menu = node.closest && node.closest('.row-more-menu[hidden]');
  if (menu) node = menu.parentElement.querySelector('[data-action="moreActions"]') || node;
  node.focus();
  if (node.tagName !== 'IFRAME') return;
  let doc = null;
  try {
    doc = node.contentDocument;
  } catch (_) {
    return;
  }
  if (!doc) return;
  // The same control, or the one the page built in its place, else the page's content.
  const target = [inner && inner.isConnected && inner !== doc.body ? inner : null, selector ? doc.querySelector(selector) : null,
    doc.getElementById('main')].find(Boolean);
  if (target && typeof target.focus === 'function') target.focus();
}

// Tab and Shift+Tab go round the dialog's own controls; the page behind stays out of reach.
function trapFocus(root, dialog) {
  dialog.addEventListener('keydown', (event) => {
    if (event.key !== 'Tab') return;
    const controls = Array.from(dialog.querySelectorAll('button, input, select, textarea, a[href]'))
      .filter((node) => !node.disabled && node.getClientRects().length > 0);
    if (!controls.length) return;
    const first = controls[0];
    const last = controls[controls.length - 1];
    if (event.shiftKey && (root.activeElement === first || !dialog.contains(root.activeElement))) {
      event.preventDefault();
      last.focus();
    } else if (!event.shiftKey && (root.activeElement === last || !dialog.contains(root.activeElement))) {
      event.preventDefault();
      first.focus();
    }
  });
}

// `root` is the shell's document; `host` (the actions) records installs and opens the system's chooser.
export function mountDialogs(root, host) {
  // The app's own confirmation: translated, modal, Escape or Cancel answers false.
  const confirmDialog = root.getElementById('confirm-dialog');
  const confirmForm = root.getElementById('confirm-dialog-form');
  const confirmTitle = root.getElementById('confirm-dialog-title');
  const confirmMessage = root.getElementById('confirm-dialog-message');
  const confirmCancel = root.getElementById('confirm-dialog-cancel');
  const confirmOk = root.getElementById('confirm-dialog-ok');
  let confirmRequest = null;

  function askConfirm({ title, message, confirmKey, danger = false }) {
    if (confirmRequest) return Promise.resolve(false);
    return new Promise((resolve) => {
      confirmRequest = { resolve, opener: focusNow(root) };
      confirmTitle.textContent = title;
      confirmMessage.textContent = message;
      confirmOk.dataset.i18n = confirmKey;
      confirmOk.textContent = text(confirmKey);
      confirmOk.classList.toggle('danger-primary', danger);
      confirmDialog.showModal();
      // A destructive answer is never the one a stray Enter gives.
      (danger ? confirmCancel : confirmOk).focus();
    });
  }

  function finishConfirm(answer) {
    const request = confirmRequest;
    confirmRequest = null;
    if (confirmDialog.open) confirmDialog.close();
    if (request) {
      returnFocus(request.opener);
      request.resolve(answer);
    }
  }

  confirmForm.addEventListener('submit', (event) => {
    event.preventDefault();
    finishConfirm(true);
  });
  confirmCancel.addEventListener('click', () => finishConfirm(false));
  confirmDialog.addEventListener('close', () => finishConfirm(false));
  trapFocus(root, confirmDialog);

  const installDialog = root.getElementById('install-dialog');
  const installForm = root.getElementById('install-dialog-form');
  const installProduct = root.getElementById('install-dialog-product');
  const locationInput = root.getElementById('install-location-input');
  const uninstallerInput = root.getElementById('uninstaller-path-input');
  const installError = root.getElementById('install-dialog-error');
  const installIntro = root.getElementById('install-dialog-intro');
  const installCancel = root.getElementById('install-dialog-cancel');
  const installSave = root.getElementById('install-dialog-save');
  let installRequest = null;

  function setInstallError(message) {
    installError.textContent = message;
    if (message) locationInput.setAttribute('aria-invalid', 'true');
    else locationInput.removeAttribute('aria-invalid');
  }

  function setInstallBusy(busy) {
    installSave.disabled = busy;
    installCancel.disabled = busy;
    installDialog.classList.toggle('busy', busy);
  }

  // Resolves true once the host saved the record, false when the user gives up.
  // `suggested` prefills the paths: { installLocation, uninstallerPath }, either may be missing.
  function askInstallLocation(item, introKey, suggested = {}) {
    if (installRequest) return Promise.resolve(false);
    return new Promise((resolve) => {
      installRequest = { item, resolve, busy: false, opener: focusNow(root) };
      installProduct.textContent = `${String(item.name ?? '')} · ${versionLabel(item.version)} · ${platformLabel(item.platform)}`;
      installIntro.dataset.i18n = introKey;
      installIntro.textContent = text(introKey);
      locationInput.value = typeof suggested.installLocation === 'string' ? suggested.installLocation : '';
      uninstallerInput.value = typeof suggested.uninstallerPath === 'string' ? suggested.uninstallerPath : '';
      setInstallError('');
      setInstallBusy(false);
      installDialog.showModal();
      locationInput.focus();
    });
  }

  // The install was recorded another way while the dialog asked (Windows' list now names the app).
  function closeInstallDialog(item) {
    if (installRequest && !installRequest.busy && installRequest.item === item) finishInstallRequest(true);
  }

  function finishInstallRequest(recorded) {
    const request = installRequest;
    installRequest = null;
    if (installDialog.open) installDialog.close();
    if (request) {
      returnFocus(request.opener);
      request.resolve(recorded);
    }
  }

  async function submitInstallLocation(event) {
    event.preventDefault();
    const request = installRequest;
    if (!request || request.busy) return;
    request.busy = true;
    setInstallBusy(true);
    setInstallError('');
    try {
      await host.recordInstall(request.item.id, locationInput.value.trim(), uninstallerInput.value.trim() || null);
    } catch (error) {
      request.busy = false;
      setInstallBusy(false);
      setInstallError(errorText(error, '') || text('requestFailed'));
      locationInput.focus();
      locationInput.select();
      return;
    }
    finishInstallRequest(true);
  }

  // Browse… beside each path asks the system's chooser, so that nobody has to type a path.
  async function choosePathFor(button) {
    const input = root.getElementById(button.dataset.chooses);
    const label = installForm.querySelector(`label[for="${input.id}"]`);
    button.disabled = true;
    try {
      const chosen = await host.choosePath(button.dataset.kind, label ? label.textContent : '');
      if (typeof chosen === 'string' && chosen) {
        input.value = chosen;
        if (input === locationInput) setInstallError('');
      }
    } catch (error) {
      showToast(text('chooseFailed'), operationError(error));
    } finally {
      button.disabled = false;
      input.focus();
    }
  }

  for (const button of installForm.querySelectorAll('button[data-chooses]')) {
    if (host.offers('choosePath')) button.addEventListener('click', () => choosePathFor(button));
    else button.hidden = true;
  }

  installForm.addEventListener('submit', submitInstallLocation);
  installCancel.addEventListener('click', () => finishInstallRequest(false));
  installDialog.addEventListener('cancel', (event) => {
    // Escape must not drop a save that the host is still working on.
    if (installRequest && installRequest.busy) event.preventDefault();
  });
  installDialog.addEventListener('close', () => {
    if (installRequest && !installRequest.busy) finishInstallRequest(false);
  });
  trapFocus(root, installDialog);

  return { askConfirm, askInstallLocation, closeInstallDialog };
}
