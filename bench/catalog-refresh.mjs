#!/usr/bin/env node
// The headless host's peak memory while refresh_catalog takes a large catalog from nginx over
// HTTPS on loopback: unsigned, signed (minisign), and the same signed catalog again (the held
// snapshot is hashed to compare). Prints the time of each refresh and the process's peak
// resident memory (VmHWM) after start and after each refresh.
// Needs a Release build: cmake --build build --target quillmere-headless
// node bench/catalog-refresh.mjs [--size-mib 60] [--headless build/quillmere-headless] [--one-string]
// --one-string makes the catalog one listing whose description fills the size (the worst case
// for the JSON check, which holds the string it is reading).
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

import { makeTestAuthority, onJsonLines, sh, startNginx } from './support.mjs';

const repository = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const { values } = parseArgs({
  options: {
    'size-mib': { type: 'string', default: '60' }, headless: { type: 'string', default: 'build/quillmere-headless' },
    'one-string': { type: 'boolean', default: false },
  },
});
const sizeMib = Number(values['size-mib']);
const headless = path.resolve(repository, values.headless);
const host = 'catalog.quillmere.test';
const work = mkdtempSync(path.join(process.env.BENCH_TMP ?? tmpdir(), 'catalog-refresh-bench-'));

makeTestAuthority(work, host);
const www = path.join(work, 'www');
mkdirSync(www);
// Listings of about 2 KiB each up to the size, as a large catalog has them.
const count = Math.floor((sizeMib * 1024 * 1024) / 2048);
const listing = (n) => ({ id: `app-${n}`, name: `App ${n}`, listingReview: { status: 'approved' }, description: 'x'.repeat(1900) });
const listings = values['one-string'] ? [{ id: 'big', name: 'Big', description: 'x'.repeat(sizeMib * 1024 * 1024 - 100) }]
  : Array.from({ length: count }, (_, n) => listing(n));
writeFileSync(path.join(www, 'catalog.json'), JSON.stringify(listings));
sh(`cd ${work} && minisign -G -W -p key.pub -s key.sec >/dev/null`);
sh(`cd ${work} && minisign -S -s key.sec -m ${www}/catalog.json -x ${www}/catalog.json.minisig -t 'version=1 expires=2099-01-01T00:00:00Z' >/dev/null`);
const publicKey = readFileSync(path.join(work, 'key.pub'), 'utf8').trim().split('\n').pop();
const { port, nginx } = await startNginx(work, www);

const peakMib = (pid) => Number(/VmHWM:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))[1]) / 1024;

async function run(signed) {
  const resources = path.join(work, 'resources');
  const data = path.join(work, 'data');
  rmSync(data, { recursive: true, force: true });
  mkdirSync(resources, { recursive: true });
  writeFileSync(path.join(resources, 'catalog.json'), '[]');
  const config = { mode: 'database', siteUrl: `https://${host}/`, databaseUrl: `https://${host}/catalog.json` };
  if (signed) config.catalogPublicKey = [publicKey];
  writeFileSync(path.join(resources, 'app-config.json'), JSON.stringify(config));
  const child = spawn(headless, ['--resources', resources, '--data', data, '--ca-file', `${work}/ca.pem`,
    '--connect-to', `${host}:443:127.0.0.1:${port}`], { stdio: ['pipe', 'pipe', 'inherit'] });
  const waiting = new Map();
  onJsonLines(child.stdout, (line) => { if (waiting.has(line.id)) waiting.get(line.id)(line); });
  let id = 0;
  const call = (cmd) => new Promise((resolve) => {
    waiting.set(++id, resolve);
    child.stdin.write(JSON.stringify({ id, cmd, args: {} }) + '\n');
  });
  await call('get_platform');
  const started = peakMib(child.pid);
  const refresh = async () => {
    const start = process.hrtime.bigint();
    const answer = await call('refresh_catalog');
    if (!answer.ok) throw new Error(JSON.stringify(answer));
    return { seconds: Number(process.hrtime.bigint() - start) / 1e9, peak: peakMib(child.pid) };
  };
  const first = await refresh();
  const again = signed ? await refresh() : null;
  // For comparison: the first use of the catalog afterwards reads and parses it whole.
  await call('detect_installs');
  const used = peakMib(child.pid);
  child.stdin.end();
  await new Promise((r) => child.on('exit', r));
  return { started, first, again, used };
}

const show = (r) => `${r.seconds.toFixed(2)} s, peak ${r.peak.toFixed(1)} MiB`;
console.log(`$ node bench/catalog-refresh.mjs --size-mib ${sizeMib}${values['one-string'] ? ' --one-string' : ''}   (${sh('git rev-parse --short HEAD').trim()}, ${headless})`);
const unsigned = await run(false);
console.log(`unsigned ${sizeMib} MiB catalog: after start peak ${unsigned.started.toFixed(1)} MiB; refresh ${show(unsigned.first)}; ` +
  `then the catalog used (detect_installs): peak ${unsigned.used.toFixed(1)} MiB`);
const signed = await run(true);
console.log(`signed ${sizeMib} MiB catalog:   after start peak ${signed.started.toFixed(1)} MiB; refresh ${show(signed.first)}; ` +
  `the same again ${show(signed.again)}`);
nginx.kill();
rmSync(work, { recursive: true, force: true });
