import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startHarness, openShell } from './support/shell-page.mjs';

let harness;
before(async () => { harness = await startHarness(); });
after(async () => { await harness.close(); });

// Method, arguments, the command it must call and the argument object the host must receive.
const methods = [
  ['getPlatform', [], 'get_platform', null],
  ['getArchitecture', [], 'get_architecture', null],
  ['getSiteUrl', [], 'get_site_url', null],
  ['getAppConfig', [], 'get_app_config', null],
  ['refreshCatalog', [], 'refresh_catalog', null],
  ['getCatalogFreshness', [], 'get_catalog_freshness', null],
  ['getCatalogVersions', [], 'get_catalog_versions', null],
  ['getSaveHealth', [], 'get_save_health', null],
  ['listDownloads', [], 'list_downloads', null],
  ['resumeDownload', ['d1'], 'resume_download', { id: 'd1' }],
  ['removeDownload', ['d1', true], 'remove_download', { id: 'd1', deleteFile: true }],
  ['listInstalls', [], 'list_installs', null],
  ['detectInstalls', [], 'detect_installs', null],
  ['recordDetectedInstall', ['d1'], 'record_detected_install', { id: 'd1' }],
  ['requestDownload', ['tool', 'android', undefined], 'request_download', { productId: 'tool', platform: 'android' }],
  ['requestDownloadUrl', ['https://a.test/x.exe', 'windows', 'arm64'], 'request_download_url', { url: 'https://a.test/x.exe', platform: 'windows', architecture: 'arm64' }],
  ['cancelDownload', ['d1'], 'cancel_download', { id: 'd1' }],
  ['revealDownload', ['d1'], 'reveal_download', { id: 'd1' }],
  ['launchInstall', ['d1'], 'launch_install', { id: 'd1' }],
  ['recordInstall', ['d1', 'C:\\App'], 'record_install', { id: 'd1', installLocation: 'C:\\App', uninstallerPath: null }],
  ['openUninstaller', ['tool'], 'open_uninstaller', { productId: 'tool' }],
  ['completeUninstall', ['tool'], 'complete_uninstall', { productId: 'tool' }],
  ['removeInstallRecord', ['tool'], 'remove_install_record', { productId: 'tool' }],
  ['openDownloadsFolder', [], 'open_downloads_folder', null],
  ['openOpenSourceNotices', [], 'open_open_source_notices', null],
  ['openAppsSettings', [], 'open_apps_settings', null],
  ['openUrl', ['https://example.org/'], 'open_url', { url: 'https://example.org/' }],
  ['openInstallFolder', ['tool'], 'open_install_folder', { productId: 'tool' }],
  ['getNetworkSettings', [], 'get_network_settings', null],
  ['setProxy', ['manual', 'proxy.corp:8080'], 'set_proxy', { mode: 'manual', address: 'proxy.corp:8080' }]
];

test('each bridge method calls its host command with camel-case arguments', async () => {
  const shell = await openShell(harness);
  try {
    const seen = await shell.page.evaluate(async (table) => {
      const results = [];
      for (const [method, args] of table) {
        window.__fakeHost.calls.length = 0;
        await window.quillmere[method](...args);
        const call = window.__fakeHost.calls[0];
        results.push([call.command, call.args, call.keys]);
      }
      return results;
    }, methods.map(([method, args]) => [method, args]));
    methods.forEach(([method, , command, expected], index) => {
      assert.deepEqual(seen[index].slice(0, 2), [command, expected], method);
    });
    const requestDownload = methods.findIndex(([method]) => method === 'requestDownload');
    assert.deepEqual(seen[requestDownload][2], ['productId', 'platform'], 'an undefined architecture is left out');
  } finally {
    await shell.close();
  }
});

test('download requests announce a changed list only when the host accepts them', async () => {
  const shell = await openShell(harness, {
    answers: {
      request_download: [{ value: { id: 'new' } }, { reject: 'Unsupported platform.' }],
      request_download_url: { reject: 'The package source is not trusted.' }
    }
  });
  try {
    const outcome = await shell.page.evaluate(async () => {
      let announcements = 0;
      document.addEventListener('quillmere:downloads-changed', () => { announcements += 1; });
      const accepted = await window.quillmere.requestDownload('tool', 'windows', 'x64');
      const afterAccepted = announcements;
      const refusals = [];
      for (const request of [() => window.quillmere.requestDownload('tool', 'linux'), () => window.quillmere.requestDownloadUrl('https://a.test/x.exe', 'windows', 'x64')]) {
        try {
          await request();
        } catch (error) {
          refusals.push(error);
        }
      }
      window.__QUILLMERE_IPC__.invoke = () => { throw new Error('bridge is gone'); };
      const thrown = await window.quillmere.listDownloads().then(() => 'resolved', (error) => `rejected: ${error.message}`);
      return { accepted, afterAccepted, refusals, total: announcements, thrown };
    });
    assert.deepEqual(outcome, {
      accepted: { id: 'new' },
      afterAccepted: 1,
      refusals: ['Unsupported platform.', 'The package source is not trusted.'],
      total: 1,
      thrown: 'rejected: bridge is gone'
    });
  } finally {
    await shell.close();
  }
});
