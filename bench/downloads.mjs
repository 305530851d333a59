#!/usr/bin/env node
// Downloads from nginx over HTTPS on loopback: the headless host from request to "ready"
// against curl with sha256sum, CPU time, peak memory (download and resume), 20 parallel
// downloads, and how many "downloads:changed" events a listener receives per second.
// Medians of --runs (default 3). Needs a Release build: cmake --build build --target quillmere-headless
// node bench/downloads.mjs [--size-mib 1024] [--runs 3] [--parallel 20] [--parallel-mib 50]
import { spawn } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, truncateSync, writeFileSync } from 'node:fs';
import { createHash } from 'node:crypto';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

import { makeTestAuthority, onJsonLines, sh, startNginx } from './support.mjs';

const repository = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const { values } = parseArgs({
  options: {
    'size-mib': { type: 'string', default: '1024' }, runs: { type: 'string', default: '3' },
    parallel: { type: 'string', default: '20' }, 'parallel-mib': { type: 'string', default: '50' },
  },
});
const sizeMib = Number(values['size-mib']);
const runs = Number(values.runs);
const parallel = Number(values.parallel);
const parallelMib = Number(values['parallel-mib']);
const headless = path.join(repository, 'build/quillmere-headless');
const host = 'dl.quillmere.test';

const work = mkdtempSync(path.join(process.env.BENCH_TMP ?? tmpdir(), 'downloads-bench-'));
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

makeTestAuthority(work, host);

// Package files: random bytes, and their digests.
const www = path.join(work, 'www');
mkdirSync(www);
sh(`head -c ${sizeMib}M /dev/urandom > ${www}/big.exe && head -c ${parallelMib}M /dev/urandom > ${www}/small.exe`);
const digest = (file) => sh(`sha256sum ${file}`).split(' ')[0];
const bigSha = digest(`${www}/big.exe`);
const smallSha = digest(`${www}/small.exe`);

const { port, nginx } = await startNginx(work, www);

const url = (name) => `https://${host}/${name}`;
const curl = `curl -s --cacert ${work}/ca.pem --connect-to ${host}:443:127.0.0.1:${port}`;
const out = path.join(work, 'out');
const time = (command) => {
  rmSync(out, { recursive: true, force: true });
  mkdirSync(out);
  const start = process.hrtime.bigint();
  const result = sh(`cd ${out} && { ${command}; }`);
  return { seconds: Number(process.hrtime.bigint() - start) / 1e9, output: result };
};

// The headless host: one process per measurement, fresh data folder.
function catalog(entries) {
  mkdirSync(path.join(work, 'resources'), { recursive: true });
  writeFileSync(path.join(work, 'resources/catalog.json'), JSON.stringify(entries.map(([id, file, sha]) => ({
    id, name: id, listingReview: { status: 'approved' },
    release: { version: '1.0', packages: { windows: { url: url(file), format: 'exe', sha256: sha, allowedHosts: [host] } } },
  }))));
}
function procStats(pid) {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  const hwm = Number(/VmHWM:\s+(\d+)/.exec(status)[1]) / 1024;
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  const ticks = Number(fields[11]) + Number(fields[12]);
  return { peakMib: hwm, cpuSeconds: ticks / 100 };
}
async function hostRun(products, prepare) {
  const data = path.join(work, 'data');
  rmSync(data, { recursive: true, force: true });
  mkdirSync(path.join(data, 'downloads'), { recursive: true });
  if (prepare) prepare(path.join(data, 'downloads'));
  const child = spawn(headless, ['--resources', path.join(work, 'resources'), '--data', data, '--ca-file', `${work}/ca.pem`,
    '--connect-to', `${host}:443:127.0.0.1:${port}`], { stdio: ['pipe', 'pipe', 'inherit'] });
  const ready = new Set();
  let events = 0;
  let firstDownloading = null;
  let start;
  const done = new Promise((resolve) => {
    onJsonLines(child.stdout, (line) => {
      if (line.event !== 'downloads:changed') {
        if (line.err) throw new Error(line.err);
        return;
      }
      events += 1;
      for (const record of line.payload) {
        if (record.state === 'downloading' && firstDownloading === null) firstDownloading = process.hrtime.bigint();
        if (record.state === 'failed') throw new Error(record.error);
        if (record.state === 'ready') ready.add(record.id);
      }
      if (ready.size === products.length) resolve(process.hrtime.bigint());
    });
  });
  await new Promise((r) => setTimeout(r, 200));
  start = process.hrtime.bigint();
  products.forEach((product, i) => child.stdin.write(JSON.stringify({ id: i, cmd: 'request_download', args: { productId: product, platform: 'windows' } }) + '\n'));
  const end = await done;
  const stats = procStats(child.pid);
  child.stdin.end();
  await new Promise((r) => child.on('exit', r));
  const seconds = Number(end - start) / 1e9;
  const receiving = Number(end - (firstDownloading ?? start)) / 1e9;
  return { seconds, ...stats, eventsPerSecond: events / receiving };
}

const peer = { verify: [], pipe: [], plain: [], curlCpu: [] };
const ours = { wall: [], cpu: [], peak: [], events: [], resumePeak: [], resumeWall: [] };
catalog([['big', 'big.exe', bigSha], ...Array.from({ length: parallel }, (_, i) => [`small${i}`, 'small.exe', smallSha])]);
for (let run = 0; run < runs; run += 1) {
  peer.verify.push(time(`${curl} -o f ${url('big.exe')} && sha256sum f`).seconds);
  peer.pipe.push(time(`${curl} ${url('big.exe')} | tee f | sha256sum`).seconds);
  const plain = time(`/usr/bin/time -f '%U %S' ${curl} -o f ${url('big.exe')} 2>&1`);
  peer.plain.push(plain.seconds);
  peer.curlCpu.push(plain.output.trim().split(/\s+/).slice(-2).map(Number).reduce((a, b) => a + b));
  const r = await hostRun(['big']);
  ours.wall.push(r.seconds); ours.cpu.push(r.cpuSeconds); ours.peak.push(r.peakMib); ours.events.push(r.eventsPerSecond);
  // Resume: all but the last MiB is already in the partial file.
  const resumed = await hostRun(['big'], (folder) => {
    copyFileSync(`${www}/big.exe`, path.join(folder, 'big-1.0.exe.part'));
    truncateSync(path.join(folder, 'big-1.0.exe.part'), statSync(`${www}/big.exe`).size - 1024 * 1024);
  });
  ours.resumePeak.push(resumed.peakMib); ours.resumeWall.push(resumed.seconds);
}
const parallelPeer = [];
const parallelOurs = [];
for (let run = 0; run < runs; run += 1) {
  const curls = Array.from({ length: parallel }, (_, i) => `(${curl} -o f${i} ${url('small.exe')} && sha256sum f${i} >/dev/null) &`).join(' ');
  parallelPeer.push(time(`${curls} wait`).seconds);
  parallelOurs.push((await hostRun(Array.from({ length: parallel }, (_, i) => `small${i}`))).seconds);
}
nginx.kill();

const f = (n) => n.toFixed(2);
const line = (label, value, command) => console.log(`${label.padEnd(58)} ${value.padStart(10)}   ${command}`);
console.log(`$ node bench/downloads.mjs --size-mib ${sizeMib} --runs ${runs} --parallel ${parallel} --parallel-mib ${parallelMib}   (${sh('git -C ' + repository + ' rev-parse --short HEAD').trim()}, ${sh('nproc').trim()} cores, medians of ${runs}, load average ${sh('cut -d" " -f1-3 /proc/loadavg').trim()})`);
line(`host: request_download to "ready", ${sizeMib} MiB`, `${f(median(ours.wall))} s`, 'quillmere-headless');
line('peer: curl -o f && sha256sum f', `${f(median(peer.verify))} s`, `ratio ${f(median(ours.wall) / median(peer.verify))} (target <= 0.8)`);
line('peer: curl | tee f | sha256sum', `${f(median(peer.pipe))} s`, `ratio ${f(median(ours.wall) / median(peer.pipe))} (target <= 1.05)`);
line('peer: curl -o f (verifies nothing)', `${f(median(peer.plain))} s`, `ratio ${f(median(ours.wall) / median(peer.plain))} (stretch <= 1.1)`);
line('host CPU time (user+system)', `${f(median(ours.cpu))} s`, `curl -o f: ${f(median(peer.curlCpu))} s`);
line('host peak RSS during the download', `${f(median(ours.peak))} MiB`, 'target <= 64 MiB');
line(`host peak RSS resuming a ${sizeMib - 1} MiB partial file`, `${f(median(ours.resumePeak))} MiB`, `wall ${f(median(ours.resumeWall))} s; target <= 64 MiB`);
line(`${parallel} x ${parallelMib} MiB at once, all "ready" and verified`, `${f(median(parallelOurs))} s`, `${parallel} parallel curl -o && sha256sum: ${f(median(parallelPeer))} s`);
line('"downloads:changed" events per second at the listener', f(median(ours.events)), `during the ${sizeMib} MiB download`);
rmSync(work, { recursive: true, force: true });
