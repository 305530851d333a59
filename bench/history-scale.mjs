#!/usr/bin/env node
// Downloads beside a long history and a big resume, from nginx over HTTPS on loopback:
//  - a 50 MB download with a history of 0 and of 10,000 records: time to "ready", their ratio
//    (target <= 1.2), and the "downloads:changed" events and JSON bytes a listener receives;
//  - the stop latency of a running transfer while another download primes a 2 GiB partial
//    file (target <= 200 ms; median and maximum of 10).
// Needs a Release build: cmake --build build --target quillmere-headless
// The host is left to settle for --settle ms after start (it makes a long list's texts meanwhile).
// node bench/history-scale.mjs [--runs 3] [--records 10000] [--settle 2000]
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, truncateSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

import { makeTestAuthority, onJsonLines, sh, startNginx } from './support.mjs';

const repository = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const host = 'dl.quillmere.test';
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

const { values } = parseArgs({ options: { runs: { type: 'string', default: '3' }, records: { type: 'string', default: '10000' },
  settle: { type: 'string', default: '2000' } } });
const settle = Number(values.settle);
const runs = Number(values.runs);
const recordCount = Number(values.records);

const work = mkdtempSync(path.join(process.env.BENCH_TMP ?? tmpdir(), 'history-bench-'));
makeTestAuthority(work, host);
const server = { work, www: path.join(work, 'www') };
mkdirSync(path.join(server.www, 'slow'), { recursive: true });
sh(`head -c 50M /dev/urandom > ${server.www}/fifty.exe && head -c 64M /dev/urandom > ${server.www}/slow/run.exe`);
sh(`truncate -s 2049M ${server.www}/huge.exe`);
const digest = (file) => sh(`sha256sum ${file}`).split(' ')[0];
Object.assign(server, await startNginx(work, server.www, 1024, 'location /slow/ { limit_rate 4m; }'));
mkdirSync(path.join(work, 'resources'));
writeFileSync(path.join(work, 'resources/catalog.json'), JSON.stringify([['fifty', 'fifty.exe', digest(`${server.www}/fifty.exe`)],
  ['run', 'slow/run.exe', digest(`${server.www}/slow/run.exe`)], ['huge', 'huge.exe', 'a'.repeat(64)]].map(([id, file, sha]) => ({
  id, name: id, listingReview: { status: 'approved' },
  release: { version: '1.0', packages: { windows: { url: `https://${host}/${file}`, format: 'exe', sha256: sha, allowedHosts: [host] } } },
}))));

const data = path.join(server.work, 'data');
function freshData(history) {
  rmSync(data, { recursive: true, force: true });
  mkdirSync(path.join(data, 'downloads'), { recursive: true });
  writeFileSync(path.join(data, 'download-history.json'), JSON.stringify(history, null, 2));
}
const oldRecord = (i) => ({ id: `old-${i}`, productId: `gone-${i}`, name: `Old app ${i}`, version: '1.0', platform: 'windows',
  architecture: 'x64', filename: `old-app-${i}-1.0.exe`, state: i % 3 ? 'ready' : 'failed', bytes: 1000 + i, totalBytes: 1000 + i,
  error: i % 3 ? null : 'Package server returned HTTP 404 Not Found.', filePath: i % 3 ? `/nowhere/old-app-${i}-1.0.exe` : null });

// One host: calls answered by id, every "downloads:changed" counted, waits for a record's state.
function startHost() {
  const child = spawn(path.join(repository, 'build/quillmere-headless'), ['--resources', path.join(work, 'resources'), '--data', data,
    '--ca-file', `${work}/ca.pem`, '--connect-to', `${host}:443:127.0.0.1:${server.port}`], { stdio: ['pipe', 'pipe', 'inherit'] });
  child.stdout.setEncoding('utf8');
  const session = { child, events: 0, bytes: 0, states: new Map(), waiters: [], answers: new Map(), nextId: 1, seen: new Map() };
  onJsonLines(child.stdout, (line, length) => {
    if (line.event === 'downloads:changed') {
      session.events += 1;
      session.bytes += length;
      for (const record of line.payload) {
        if (session.watch === record.id && !session.seen.has(record.state)) session.seen.set(record.state, process.hrtime.bigint());
        session.states.set(record.id, record);
      }
    } else if (line.id !== undefined) session.answers.get(line.id)?.(line);
    session.waiters = session.waiters.filter((w) => !w());
  });
  session.call = (cmd, args) => new Promise((resolve) => {
    const id = session.nextId++;
    session.answers.set(id, resolve);
    child.stdin.write(JSON.stringify({ id, cmd, args }) + '\n');
  });
  session.until = (id, states) => new Promise((resolve, reject) => {
    const check = () => {
      const record = session.states.get(id);
      if (record && states.includes(record.state)) { resolve(record); return true; }
      if (record && record.state === 'failed' && !states.includes('failed')) { reject(new Error(record.error)); return true; }
      return false;
    };
    if (!check()) session.waiters.push(check);
  });
  session.end = async () => { child.stdin.end(); await new Promise((r) => child.on('exit', r)); };
  return session;
}

async function fiftyMegabytes(history) {
  freshData(history);
  const session = startHost();
  await session.call('list_downloads', {});
  await new Promise((r) => setTimeout(r, settle));  // as a user would before the first click
  const start = process.hrtime.bigint();
  const { ok: id } = await session.call('request_download', { productId: 'fifty', platform: 'windows' });
  const answered = process.hrtime.bigint();
  session.watch = id;
  await session.until(id, ['ready']);
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  // When the listener first saw each state, from the request.
  const phases = { answer: Number(answered - start) / 1e6 };
  for (const [state, at] of session.seen) phases[state] = Number(at - start) / 1e6;
  const result = { seconds, eventsPerSecond: session.events / seconds, bytesPerSecond: session.bytes / seconds, phases };
  await session.end();
  return result;
}

const empty = [];
const long = [];
const history = Array.from({ length: recordCount }, (_, i) => oldRecord(i));
for (let run = 0; run < runs; run += 1) {
  empty.push(await fiftyMegabytes([]));
  long.push(await fiftyMegabytes(history));
}

// Stop latency while another record primes its 2 GiB partial file.
freshData([{ id: 'huge-record', productId: 'huge', name: 'huge', version: '1.0', platform: 'windows', architecture: 'x64',
  filename: 'huge-1.0.exe', state: 'failed', bytes: 0, totalBytes: null, error: 'x', filePath: null }]);
const partial = path.join(data, 'downloads', 'huge-1.0.exe.part');
writeFileSync(partial, '');
truncateSync(partial, 2048 * 1024 * 1024);
const session = startHost();
await session.call('list_downloads', {});
const latencies = [];
let runId;
for (let i = 0; i < 10; i += 1) {
  runId = (await session.call('request_download', { productId: 'run', platform: 'windows' })).ok;
  await session.until(runId, ['downloading']);
  await session.call('resume_download', { id: 'huge-record' });
  await new Promise((r) => setTimeout(r, 150));  // priming is under way
  const start = process.hrtime.bigint();
  await session.call('cancel_download', { id: runId });
  await session.until(runId, ['canceled']);
  latencies.push(Number(process.hrtime.bigint() - start) / 1e6);
  await session.call('cancel_download', { id: 'huge-record' });
  await session.until('huge-record', ['canceled', 'failed']);
}
await session.end();
server.nginx.kill();

const f = (n, digits = 2) => n.toFixed(digits);
const pick = (list, key) => median(list.map((r) => r[key]));
const line = (label, value, note) => console.log(`${label.padEnd(62)} ${value.padStart(12)}   ${note}`);
console.log(`$ node bench/history-scale.mjs --runs ${runs} --records ${recordCount}   (${sh('git -C ' + repository + ' rev-parse --short HEAD').trim()}, ${sh('nproc').trim()} cores, medians of ${runs}, load average ${sh('cut -d" " -f1-3 /proc/loadavg').trim()})`);
line('50 MB to "ready", empty history', `${f(pick(empty, 'seconds'))} s`, '');
line(`50 MB to "ready", history of ${recordCount} records`, `${f(pick(long, 'seconds'))} s`, `ratio ${f(pick(long, 'seconds') / pick(empty, 'seconds'))} (target <= 1.2)`);
const phases = (list) => ['answer', 'queued', 'downloading', 'verifying', 'ready']
  .map((state) => `${state} ${f(median(list.map((r) => r.phases[state] ?? NaN)), 0)}`).join(', ');
line('first seen after the request, ms (empty history)', '', phases(empty));
line(`first seen after the request, ms (${recordCount} records)`, '', phases(long));
line('events per second at the listener (empty / long history)', `${f(pick(empty, 'eventsPerSecond'), 1)} / ${f(pick(long, 'eventsPerSecond'), 1)}`, '');
line('JSON bytes per second at the listener (empty / long history)', `${f(pick(empty, 'bytesPerSecond') / 1e6)} / ${f(pick(long, 'bytesPerSecond') / 1e6)} MB`, '');
line('stop latency while a 2 GiB partial file is primed (median / max of 10)', `${f(median(latencies), 0)} / ${f(Math.max(...latencies), 0)} ms`, 'target <= 200 ms');
rmSync(server.work, { recursive: true, force: true });
