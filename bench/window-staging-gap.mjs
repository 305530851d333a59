// The window stays responsive while a ZIP package is staged: in the real program under Xvfb, a
// 16 ms timer in the shell page notes its longest gap while launch_install stages a package of
// 10,000 files (about 400 MB), and the longest answer time of get_platform calls made meanwhile
// (the window's thread answers them), beside the same over as long a stretch with nothing to do.
// The archive is bench/zip-staging.sh's large one without its setup.exe, so staging writes every
// file and then answers its refusal, and nothing is handed to the desktop.
//   node bench/window-staging-gap.mjs   (after bench/zip-staging.sh made build/bench-data/large.zip)
import { execFileSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

import { WindowHarness, build, waitForScript } from '../tests/window/support/window-session.mjs';
import { withTimer } from './window-timer.mjs';

const runs = Number(process.env.RUNS ?? 3);
const large = join(build, 'bench-data', 'large.zip');
const archive = join(build, 'bench-data', 'large-without-setup.zip');
if (!existsSync(large)) throw new Error(`${large} is missing: run bench/zip-staging.sh first`);
if (!existsSync(archive)) {
  copyFileSync(large, `${archive}.part`);
  execFileSync('zip', ['-q', '-d', `${archive}.part`, 'setup.exe']);
  execFileSync('mv', [`${archive}.part`, archive]);
}

// launch_install of the given id, or, without one, the given wait.
const WITH_TIMER = withTimer(`(id, wait) => id ? ipc.invoke('launch_install', { id }) : new Promise((resolve) => setTimeout(resolve, wait))`);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];
const harness = await new WindowHarness().start();
try {
  const data = mkdtempSync(join(harness.folder, 'data-'));
  const downloads = join(data, 'downloads');
  mkdirSync(downloads, { recursive: true });
  const packagePath = join(downloads, 'Large.zip');
  copyFileSync(archive, packagePath);
  const id = '6a1f0e9c-4b3d-4f2a-8c7e-5d9b0a1c2e3f';
  writeFileSync(join(data, 'download-history.json'), JSON.stringify([{
    id, productId: 'large', name: 'Large', version: '1.0', platform: 'windows', architecture: 'x64',
    filename: 'Large.zip', state: 'ready', bytes: 1, totalBytes: 1, error: null, filePath: packagePath,
  }], null, 2));

  const { driver } = await harness.open({ data });
  try {
    await driver.manage().setTimeouts({ script: 120000 });
    await waitForScript(driver, "return document.readyState === 'complete' && !!window.__QUILLMERE_IPC__;");
    const staging = [], idle = [];
    let answer;
    for (let i = 0; i < runs; i++) {
      const staged = await driver.executeAsyncScript(WITH_TIMER, id, 0);
      staging.push(staged);
      answer = staged.answer;
      idle.push(await driver.executeAsyncScript(WITH_TIMER, null, Math.round(staged.took)));
    }
    const ms = (value) => `${value.toFixed(1)} ms`;
    console.log(`$ node bench/window-staging-gap.mjs   (real window under Xvfb, ${runs} runs)`);
    console.log(`launch_install of ${archive.split('/').pop()}: median ${ms(median(staging.map((s) => s.took)))} until it answered ${JSON.stringify(answer)}`);
    console.log(`  longest gap of a 16 ms page timer while staging: median ${ms(median(staging.map((s) => s.longest)))}, max ${ms(Math.max(...staging.map((s) => s.longest)))}`);
    console.log(`  longest get_platform round trip while staging:      median ${ms(median(staging.map((s) => s.slowest)))}, max ${ms(Math.max(...staging.map((s) => s.slowest)))}`);
    console.log(`  peer, the same over as long with nothing to do: timer gap median ${ms(median(idle.map((s) => s.longest)))}, max ${ms(Math.max(...idle.map((s) => s.longest)))}; get_platform round trip median ${ms(median(idle.map((s) => s.slowest)))}, max ${ms(Math.max(...idle.map((s) => s.slowest)))}`);
  } finally {
    await driver.quit();
  }
} finally {
  await harness.stop();
}
