// Stand-in for the catalog site's desktop surface: records shell messages and page-level clicks.
window.receivedMessages = [];
window.pageClicks = [];

// The install log arrives as one message of its own, kept apart from the download states.
window.receivedInstallStates = [];

window.addEventListener('message', (event) => {
  if (event.source !== window.parent) return;
  if (event.data && event.data.type === 'install-states') window.receivedInstallStates.push(event.data);
  else window.receivedMessages.push(event.data);
});

document.addEventListener('click', (event) => {
  window.pageClicks.push(event.target.id || event.target.tagName);
  // Links the tests add stand for pages that handle their own clicks.
  if (event.target.closest('#links a')) event.preventDefault();
  const button = event.target.closest('#download-button');
  if (button) {
    event.preventDefault();
    window.parent.postMessage({ namespace: 'quillmere', type: 'request-download', productId: 'tool', platform: 'macos' }, '*');
  }
  // The product page's button once its package is ready: it asks the shell to open it.
  if (event.target.closest('#install-button')) {
    window.parent.postMessage({ namespace: 'quillmere', type: 'request-install', productId: 'tool', platform: 'windows' }, '*');
  }
});

window.postToShell = (message) => window.parent.postMessage(message, '*');

// Every page of the catalog site announces itself once its script ran; the shell takes that as
// the site having loaded.
document.documentElement.dataset.siteReady = 'true';
window.parent.postMessage({ namespace: 'quillmere', type: 'page-shown', productId: '', title: '' }, '*');
