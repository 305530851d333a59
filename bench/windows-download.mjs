#!/usr/bin/env node
// One verified download from nginx over HTTPS on loopback, from request to "ready", by the Linux
// headless host and by the Windows one under Wine, in the same run against the same server.
// Needs build/quillmere-headless and build-windows/quillmere-headless.exe (tools/build-windows).
// node bench/windows-download.mjs [--size-mib 200]
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';

import { makeTestAuthority, onJsonLines, sh, startNginx } from './support.mjs';

const repository = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const { values } = parseArgs({ options: { 'size-mib': { type: 'string', default: '200' } } });
const sizeMib = Number(values['size-mib']);
const host = 'dl.quillmere.test';
const work = mkdtempSync(path.join(tmpdir(), 'windows-download-bench-'));

makeTestAuthority(work, host);
mkdirSync(path.join(work, 'www'));
sh(`head -c ${sizeMib}M /dev/urandom > ${work}/www/big.exe`);
const sha = sh(`sha256sum ${work}/www/big.exe`).split(' ')[0];

const { port, nginx } = await startNginx(work, `${work}/www`, 64);
mkdirSync(path.join(work, 'resources'));
writeFileSync(path.join(work, 'resources/catalog.json'), JSON.stringify([{
  id: 'big', name: 'big', listingReview: { status: 'approved' },
  release: { version: '1.0', packages: { windows: { url: `https://${host}/big.exe`, format: 'exe', sha256: sha, allowedHosts: [host] } } },
}]));

// Seconds from the request to "ready"; `toHost` turns a path into the host's own form.
async function download(command, toHost) {
  const data = path.join(work, 'data');
  rmSync(data, { recursive: true, force: true });
  const child = spawn(command[0], [...command.slice(1), '--resources', toHost(path.join(work, 'resources')),
    '--data', toHost(data), '--ca-file', toHost(`${work}/ca.pem`), '--connect-to', `${host}:443:127.0.0.1:${port}`],
  { stdio: ['pipe', 'pipe', 'inherit'] });
  let start;
  const ready = new Promise((resolve, reject) => {
    onJsonLines(child.stdout, (line) => {
      if (line.id === 0 && !start) {
        start = process.hrtime.bigint();
        child.stdin.write(`${JSON.stringify({ id: 1, cmd: 'request_download', args: { productId: 'big', platform: 'windows' } })}\n`);
      }
      if (line.err) reject(new Error(line.err));
      for (const record of line.event === 'downloads:changed' ? line.payload : []) {
        if (record.state === 'failed') reject(new Error(record.error));
        if (record.state === 'ready') resolve(process.hrtime.bigint());
      }
    });
  });
  // The host's start-up (Wine's included) is not counted: the clock starts at its first answer.
  child.stdin.write(`${JSON.stringify({ id: 0, cmd: 'get_platform', args: {} })}\n`);
  const end = await ready;
  child.stdin.end();
  await new Promise((r) => child.on('exit', r));
  return Number(end - start) / 1e9;
}

const linux = await download([path.join(repository, 'build/quillmere-headless')], (p) => p);
const wine = await download([path.join(repository, 'tools/windows/wine-headless')], (p) => `Z:${p.replaceAll('/', '\\')}`);
nginx.kill();
rmSync(work, { recursive: true, force: true });
console.log(`$ node bench/windows-download.mjs --size-mib ${sizeMib}   (${sh(`git -C ${repository} rev-parse --short HEAD`).trim()}, ${sh('nproc').trim()} cores)`);
console.log(`Linux host, request to "ready" (verified):          ${linux.toFixed(2)} s`);
console.log(`Windows host under Wine, request to "ready":        ${wine.toFixed(2)} s   ratio ${(wine / linux).toFixed(2)}`);
