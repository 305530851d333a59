// The shell page's one state. Actions change it with `update`; views and the frame link subscribe
// and redraw from it. Each update makes a new state object, so a subscriber tells what changed
// by comparing the state it gets with the previous one.
export function createStore(initial) {
  let state = { ...initial };
  const listeners = new Set();
  let telling = false;
  return {
    get state() {
      return state;
    },
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    // An update made while subscribers are told of another is told after it, so that every
    // subscriber sees each change once and in order.
    update(changes) {
      const before = state;
      state = { ...state, ...changes };
      if (telling) return;
      telling = true;
      try {
        let previous = before;
        while (previous !== state) {
          const current = state;
          for (const listener of [...listeners]) listener(current, previous);
          previous = current;
        }
      } finally {
        telling = false;
      }
    }
  };
}

// What the shell knows when it starts, before the host has answered anything.
export function initialShellState() {
  return {
    platform: 'windows',
    architecture: 'x64',
    siteBase: '',
    appConfig: null,
    // The catalog start page's address, once the frame has one.
    browseUrl: '',
    // Browse shows the catalog built into the program in place of the configured site.
    useBuiltInSite: false,
    hostReady: false,
    locale: '',
    currentView: 'browse',
    // Counts every choice of a view, the same one again included (Browse then shows its start page).
    viewEntries: 0,
    lastDownloads: [],
    // When the host last sent a list by itself.
    lastListAt: -Infinity,
    lastInstalls: [],
    // The catalog's apps found on this PC by the host, beside the recorded ones.
    detectedInstalls: [],
    // The product page the frame shows, as the page announced it; empty elsewhere.
    shownProduct: '',
    // The path of the catalog page the frame shows, as the page announced it.
    framePath: '',
    // The current version per product of the catalog the host verified, once the host has said.
    catalogVersions: new Map(),
    // What went wrong with a download's last action, by id; it stays on the row until the next
    // action on it, while a toast would vanish and cover the page.
    downloadNotes: new Map(),
    // The last download asked for ({ id }), for the Downloads view to announce.
    requested: null,
    // A product page's Uninstall ({ productId }), for the Installed view to carry out.
    uninstallAsked: null,
    // How the last install or update started on an app ended ({ productId, note }), for its
    // Installed row; a null note clears the row's note.
    installOutcome: null,
    // Installs Windows finishes at the next restart, by product: { key, name }.
    restartsNeeded: new Map()
  };
}
