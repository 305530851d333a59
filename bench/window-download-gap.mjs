// The window stays responsive while five downloads run beside a history of 10,000 records: in the
// real program under Xvfb, a 16 ms timer in the shell page notes its longest gap from the five
// requests until every download is "ready", and the longest get_platform round trip meanwhile
// (the window's thread answers it), beside the same over as long a stretch with nothing to do.
// Each package (8 MB) comes from a loopback HTTPS server in 40 slices, 50 ms apart.
//   node bench/window-download-gap.mjs   [RECORDS=10000 RUNS=1]
import { createHash, randomBytes } from 'node:crypto';
import { cpSync, mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { makeCertificates, startPackageServer } from '../tests/window/support/test-servers.mjs';
import { WindowHarness, root, waitForScript } from '../tests/window/support/window-session.mjs';
import { withTimer } from './window-timer.mjs';

const records = Number(process.env.RECORDS ?? 10000);
const runs = Number(process.env.RUNS ?? 1);
const hosts = [1, 2, 3, 4, 5].map((n) => `dl${n}.quillmere.test`);

// Requests the products and ends once each is "ready"; with none, waits the given time.
const WITH_TIMER = withTimer(`(products, wait) => products.length === 0 ? new Promise((resolve) => setTimeout(resolve, wait)) : new Promise((resolve, reject) => {
    const ids = new Set();
    ipc.listen('downloads:changed', (list) => {
      const states = list.filter((record) => ids.has(record.id)).map((record) => record.state);
      const failed = list.find((record) => ids.has(record.id) && record.state === 'failed');
      if (failed) reject(new Error('a download failed: ' + failed.error));
      if (ids.size === products.length && states.length === ids.size && states.every((state) => state === 'ready')) resolve(true);
    });
    Promise.all(products.map((productId) => ipc.invoke('request_download', { productId, platform: 'windows' })))
      .then((answers) => answers.forEach((id) => ids.add(id)), reject);
  })`);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
const harness = await new WindowHarness().start();
const servers = [];
try {
  const certificates = makeCertificates(join(harness.folder, 'tls'), hosts);
  const body = randomBytes(8 * 1024 * 1024);
  const sha256 = createHash('sha256').update(body).digest('hex');
  for (const host of hosts) servers.push(await startPackageServer(certificates, { '/package.exe': body }, { slices: 40, pauseMs: 50 }));
  const resources = join(harness.folder, 'resources');
  mkdirSync(resources, { recursive: true });
  cpSync(join(root, 'resources', 'app-config.json'), join(resources, 'app-config.json'));
  writeFileSync(join(resources, 'catalog.json'), JSON.stringify(hosts.map((host, i) => ({
    id: `bench-${i + 1}`, name: `Bench ${i + 1}`, listingReview: { status: 'approved' },
    release: { version: '1.0', packages: { windows: { url: `https://${host}/package.exe`, format: 'exe', sha256, allowedHosts: [host] } } },
  }))));
  const args = ['--ca-file', certificates.ca];
  hosts.forEach((host, i) => args.push('--connect-to', `${host}:443:127.0.0.1:${servers[i].port}`));

  const results = [], idle = [];
  for (let run = 0; run < runs; run++) {
    const data = mkdtempSync(join(harness.folder, 'data-'));
    writeFileSync(join(data, 'download-history.json'), JSON.stringify(Array.from({ length: records }, (_, i) => ({
      id: `old-${i}`, productId: `gone-${i}`, name: `Old app ${i}`, version: '1.0', platform: 'windows', architecture: 'x64',
      filename: `old-app-${i}-1.0.exe`, state: 'failed', bytes: i, totalBytes: null, error: 'Package server returned HTTP 404 Not Found.', filePath: null,
    })), null, 2));
    const { driver } = await harness.open({ resources, data, args });
    try {
      await driver.manage().setTimeouts({ script: 180000 });
      await waitForScript(driver, "return document.readyState === 'complete' && !!window.__QUILLMERE_IPC__;", 60000);
      await new Promise((r) => setTimeout(r, Number(process.env.SETTLE_MS ?? 8000)));  // the first rendering of the long list is done
      const measured = await driver.executeAsyncScript(WITH_TIMER, hosts.map((_, i) => `bench-${i + 1}`), 0);
      if (measured.answer.err) throw new Error(measured.answer.err);
      results.push(measured);
      idle.push(await driver.executeAsyncScript(WITH_TIMER, [], Math.round(measured.took)));
    } finally {
      await driver.quit();
    }
  }
  const ms = (value) => `${value.toFixed(1)} ms`;
  console.log(`$ RECORDS=${records} RUNS=${runs} node bench/window-download-gap.mjs   (real window under Xvfb)`);
  console.log(`5 downloads of 8 MB beside ${records} records: median ${ms(median(results.map((r) => r.took)))} until all "ready", ${median(results.map((r) => r.lists))} lists received`);
  console.log(`  longest gap of a 16 ms page timer meanwhile: median ${ms(median(results.map((r) => r.longest)))}, max ${ms(Math.max(...results.map((r) => r.longest)))}   (target <= 100 ms)`);
  console.log(`  longest get_platform round trip meanwhile:   median ${ms(median(results.map((r) => r.slowest)))}, max ${ms(Math.max(...results.map((r) => r.slowest)))}`);
  console.log(`  peer, the same over as long with nothing to do: timer gap max ${ms(Math.max(...idle.map((r) => r.longest)))}; get_platform round trip max ${ms(Math.max(...idle.map((r) => r.slowest)))}`);
} finally {
  servers.forEach((server) => server.stop());
  await harness.stop();
}
