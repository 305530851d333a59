// The shell's views render in node from a store state alone, on the shell's own page parsed into a
// small document: what a state shows, what a change of state redraws, and the host call a button
// makes. Every module of the shell loads in node.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { installPage } from './support/fake-document.mjs';
import { sampleDownloads, sampleInstalls } from './support/sample-data.mjs';

const shellFolder = new URL('../../frontend/shell/', import.meta.url);
const html = readFileSync(new URL('index.html', shellFolder), 'utf8');

let modules;
before(async () => {
  installPage(html);
  const load = (name) => import(new URL(name, shellFolder));
  const [store, actions, toast, downloads, installed, navigation] = await Promise.all(
    ['store.js', 'actions.js', 'toast.js', 'downloads-view.js', 'installed-view.js', 'navigation.js'].map(load));
  modules = { ...store, ...actions, ...toast, ...downloads, ...installed, ...navigation };
});

test('the store tells every subscriber each change once, in order, an update made while telling after it', () => {
  const store = modules.createStore({ view: 'browse', url: '' });
  const seen = [];
  store.subscribe((state, previous) => {
    seen.push(['first', previous.view, state.view, state.url]);
    if (state.view === 'downloads' && !state.url) store.update({ url: 'x' });
  });
  store.subscribe((state, previous) => seen.push(['second', previous.view, state.view, state.url]));
  store.update({ view: 'downloads' });
  assert.deepEqual(seen, [
    ['first', 'browse', 'downloads', ''], ['second', 'browse', 'downloads', ''],
    ['first', 'downloads', 'downloads', 'x'], ['second', 'downloads', 'downloads', 'x']
  ]);
  assert.deepEqual(store.state, { view: 'downloads', url: 'x' });
});

// A page of its own, a store with `state` over the initial one, and the real actions over a
// bridge that records its calls.
function mount(state, ...views) {
  const root = installPage(html);
  const calls = [];
  const bridge = new Proxy({}, { get: (_, command) => (...args) => (calls.push([command, ...args]), Promise.resolve([])) });
  const store = modules.createStore({ ...modules.initialShellState(), locale: 'en', ...state });
  modules.mountToast(root, store);
  const dialogs = { askConfirm: async () => true, askInstallLocation: async () => false, closeInstallDialog() {} };
  const actions = modules.createActions(store, bridge, { showToast: modules.showToast, ...dialogs });
  for (const view of views) view(root, store, actions, { ...dialogs, storage: window.localStorage, userAgent: () => 'Windows' });
  return { root, store, calls };
}

const rowKeys = (list) => list.querySelectorAll('[data-row-key]').map((row) => row.dataset.rowKey);
// A row's actions in order, those behind More included.
const actionsOf = (row) => row.querySelectorAll('.download-actions button').map((button) => button.dataset.action)
  .filter((action) => action !== 'moreActions');

test('Downloads draws one row per record, newest first, with the actions its state allows', () => {
  const { root, store, calls } = mount({ lastDownloads: sampleDownloads, lastInstalls: sampleInstalls }, modules.mountDownloadsView);
  const list = root.getElementById('download-list');
  assert.deepEqual(rowKeys(list), sampleDownloads.map((item) => item.id).reverse());
  const row = (id) => list.querySelector(`[data-row-key="${id}"]`);
  assert.deepEqual(actionsOf(row('d-1')), ['stop']);
  // Recorded as installed in this version: no Install, a note instead.
  assert.deepEqual(actionsOf(row('d-4')), ['showFile', 'removeFromList', 'deleteFile']);
  assert.match(row('d-4').querySelector('.installed-note').textContent, /^Installed/);
  assert.deepEqual(actionsOf(row('d-10')), ['showFile', 'install', 'markInstalled', 'removeFromList', 'deleteFile']);
  assert.deepEqual(actionsOf(row('d-7')), ['continue', 'removeFromList', 'deleteFile']);
  assert.equal(row('d-6').querySelector('.download-state').textContent.startsWith('Download failed'), true);
  const count = root.getElementById('download-count');
  assert.deepEqual([count.textContent, count.hidden], ['5', false]);

  // A new state redraws: the finished record leaves, the ready one keeps its row element.
  const kept = row('d-10');
  store.update({ lastDownloads: sampleDownloads.filter((item) => item.id !== 'd-7') });
  assert.equal(row('d-7'), null);
  assert.equal(row('d-10'), kept);
  row('d-1').querySelector('[data-action="stop"]').click();
  row('d-10').querySelector('[data-action="install"]').click();
  assert.deepEqual(calls, [['cancelDownload', 'd-1'], ['launchInstall', 'd-10']]);

  store.update({ lastDownloads: [] });
  assert.equal(list.querySelector('.empty-state-text').dataset.i18n, 'noDownloads');
  assert.equal(count.hidden, true);
});

test('Installed draws recorded and found apps with the updates the catalog offers', () => {
  const found = [{ productId: 'player', name: 'Orbit Media Player', version: '24.10', platform: 'windows', installLocation: 'C:\\Orbit', detected: true }];
  const { root, store } = mount({ lastInstalls: sampleInstalls, detectedInstalls: found }, modules.mountInstalledView);
  const list = root.getElementById('installed-list');
  assert.deepEqual(rowKeys(list), ['archiver', 'notes', 'long', 'player']);
  assert.equal(root.getElementById('installed-count').hidden, true);
  assert.equal(root.getElementById('update-all').hidden, true);

  store.update({ catalogVersions: new Map([['archiver', '24.08'], ['player', '24.11']]) });
  const row = (id) => list.querySelector(`[data-row-key="${id}"]`);
  assert.equal(row('archiver').querySelector('.install-update').textContent, 'Update available: v23.01 → v24.08');
  assert.equal(actionsOf(row('archiver'))[0], 'update');
  assert.equal(actionsOf(row('player'))[0], 'update');
  assert.equal(row('player').querySelector('.install-found').textContent, 'Found on this PC');
  assert.deepEqual([root.getElementById('installed-count').textContent, root.getElementById('update-all').hidden], ['2', false]);

  // The update's own download shows on the row as it runs.
  store.update({ lastDownloads: [{ id: 'u-1', productId: 'archiver', name: 'Squeeze Archiver', version: '24.08', platform: 'windows', state: 'downloading', bytes: 5, totalBytes: 10 }] });
  assert.match(row('archiver').querySelector('.install-update').textContent, /^v24\.08 · /);
  assert.ok(row('archiver').querySelector('progress, .download-progress'));
});

test('navigation shows the chosen view, and on Browse the product page the frame shows', () => {
  const { root, store } = mount({}, (page, shellStore, actions) => modules.mountNavigation(page, shellStore, actions, page.getElementById('catalog-frame')));
  const breadcrumb = root.getElementById('breadcrumb');
  assert.equal(breadcrumb.textContent, 'Browse software');
  root.querySelector('button[data-view="downloads"]').click();
  assert.equal(store.state.currentView, 'downloads');
  assert.deepEqual(root.querySelectorAll('[data-panel]').filter((panel) => !panel.hidden).map((panel) => panel.dataset.panel), ['downloads']);
  assert.equal(root.querySelector('button[aria-current="page"]').dataset.view, 'downloads');
  assert.equal(breadcrumb.textContent, 'Downloads');
  store.update({ currentView: 'browse', viewEntries: store.state.viewEntries + 1, shownProduct: 'Squeeze Archiver',
    browseUrl: 'http://site.test/site/index.html', framePath: '/site/apps/archiver.html' });
  assert.equal(breadcrumb.textContent, 'Browse software / Squeeze Archiver');
  assert.equal(root.getElementById('frame-back').hidden, false);
  assert.equal(root.querySelector('.skip-link').dataset.i18n, 'skipToSearch');
});

// A fresh node evaluates each module once over an empty document: one that looked up the page's
// elements while loading fails there. Only shell.js, the page's start, mounts on the document.
test('every module of the shell loads in node, none looking up the page while it loads', () => {
  const names = readdirSync(shellFolder).filter((name) => name.endsWith('.js') && name !== 'shell.js');
  const script = `
    import { installPage } from ${JSON.stringify(new URL('./support/fake-document.mjs', import.meta.url).href)};
    installPage('<html><body></body></html>');
    const failed = [];
    for (const name of ${JSON.stringify(names)}) {
      try {
        await import(new URL(name, ${JSON.stringify(shellFolder.href)}));
      } catch (error) {
        failed.push(name + ': ' + error.message);
      }
    }
    process.stdout.write(JSON.stringify(failed));`;
  const run = spawnSync(process.execPath, ['--input-type=module', '-e', script], { encoding: 'utf8' });
  assert.equal(run.status, 0, run.stderr);
  assert.deepEqual(JSON.parse(run.stdout), []);
  assert.ok(names.length > 20);
});
