// Browse is never a blank area: while the catalog frame loads a line says so, and a site that does
// not come (no connection, no answer within a few seconds, an error page in its place) gives way
// to a page of the shell's own saying what happened, with Try again and the catalog built into the
// program. Every page of the catalog site announces itself ("page-shown") once its script ran;
// that message, from the frame's origin, is what counts as the site having loaded.
import { text } from './locales.js';
import { fill } from './format.js';

// How long a catalog page may take before the user is told; a normal load takes one or two.
export const FRAME_TIMEOUT_MS = 10000;
// A document that loaded without announcing itself is an error page once this much more has passed
// (the announcement is a message, which may arrive just after the load event).
const ANNOUNCE_GRACE_MS = 2500;

// `root` is the shell's document; `frameElement` the catalog frame.
export function mountFrameFallback(root, frameElement) {
  const loading = root.getElementById('frame-loading');
  const fallback = root.getElementById('frame-fallback');
  const reasonLine = root.getElementById('frame-fallback-reason');
  const retryButton = root.getElementById('frame-retry');
  const builtInButton = root.getElementById('frame-built-in');

  let timer = 0;
  let failure = '';
  // What the timer waits for: a first load ("load") or a loaded document's announcement ("announce").
  let waiting = '';
  // The page announced itself before its load event reached the shell.
  let announcedEarly = false;

  function clearTimer() {
    clearTimeout(timer);
    timer = 0;
    waiting = '';
  }

  function renderReason() {
    if (!failure) return;
    reasonLine.textContent = failure === 'timeout' ? fill(text('frameTimeout'), { seconds: FRAME_TIMEOUT_MS / 1000 }) : text('frameFailed');
  }

  // The shell gave the frame a new address: the loading line shows until the page announces itself.
  function expectFrameLoad() {
    clearTimer();
    loading.hidden = false;
    // Until the page announces itself the loading line stands alone, not over a half-drawn or
    // error page of the web view's own.
    frameElement.classList.add('frame-pending');
    announcedEarly = false;
    waiting = 'load';
    timer = setTimeout(() => showFailure('timeout'), FRAME_TIMEOUT_MS);
  }

  // A catalog page announced itself: whatever was said before, the site is here now.
  function frameShowedPage() {
    announcedEarly = waiting !== 'announce';
    clearTimer();
    loading.hidden = true;
    failure = '';
    fallback.hidden = true;
    frameElement.classList.remove('frame-failed', 'frame-pending');
  }

  // A document finished loading in the frame; one that never announces itself is not the catalog.
  // A document of the shell's own origin is read directly.
  function frameLoaded() {
    const address = frameElement.getAttribute('src');
    if (!address || address === 'about:blank') return;
    let ready = null;
    try {
      const doc = frameElement.contentDocument;
      if (doc) ready = doc.documentElement?.dataset.siteReady === 'true';
    } catch (_) {
      ready = null;
    }
    const early = announcedEarly;
    announcedEarly = false;
    if (ready === true || (ready === null && early)) {
      frameShowedPage();
      announcedEarly = false;
      return;
    }
    clearTimer();
    waiting = 'announce';
    timer = setTimeout(() => showFailure('page'), ANNOUNCE_GRACE_MS);
  }

  function showFailure(kind) {
    clearTimer();
    loading.hidden = true;
    failure = kind;
    renderReason();
    const wasFocused = root.activeElement === frameElement;
    frameElement.classList.remove('frame-pending');
    frameElement.classList.add('frame-failed');
    fallback.hidden = false;
    if (wasFocused) retryButton.focus();
  }


  // `retry` loads the same address again; `builtIn` moves to the catalog inside the program, or is
  // null where the frame already shows that one.
  function onFallbackActions(retry, builtIn) {
    retryButton.addEventListener('click', () => {
      fallback.hidden = true;
      frameElement.classList.remove('frame-failed');
      failure = '';
      retry();
    });
    builtInButton.addEventListener('click', () => {
      fallback.hidden = true;
      frameElement.classList.remove('frame-failed');
      failure = '';
      builtIn();
    });
  }

  function offerBuiltIn(offered) {
    builtInButton.hidden = !offered;
  }

  root.addEventListener('quillmere:locale-changed', renderReason);
  frameElement.addEventListener('error', () => showFailure('failed'));
  frameElement.addEventListener('load', frameLoaded);

  return { expectFrameLoad, frameShowedPage, onFallbackActions, offerBuiltIn };
}
