// A retry's resume: the scripted server resets the connection at 40 % of the package, and the
// headless host tries again from its partial file with a Range request. Prints, for each size,
// the bytes fetched twice (sent before the reset and asked for again) and the time to "ready",
// medians of --runs (default 3). Needs a Release build: cmake --build build --target quillmere-headless
import { spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { makeTestAuthority, onJsonLines } from './support.mjs';

const { values } = parseArgs({ options: { runs: { type: 'string', default: '3' }, sizes: { type: 'string', default: '1,8,32' } } });
const runs = Number(values.runs);
const sizes = values.sizes.split(',').map(Number);
const repository = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const headless = path.join(repository, 'build/quillmere-headless');
const host = 'dl.quillmere.test';
const work = mkdtempSync(path.join(process.env.BENCH_TMP ?? tmpdir(), 'retry-resume-bench-'));
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
makeTestAuthority(work, host);

function lines(stream, handle) {
  let rest = '';
  stream.on('data', (chunk) => {
    rest += chunk;
    let newline;
    while ((newline = rest.indexOf('\n')) >= 0) {
      handle(rest.slice(0, newline));
      rest = rest.slice(newline + 1);
    }
  });
}

async function once(sizeMib) {
  const body = Buffer.alloc(sizeMib * 1024 * 1024);
  for (let i = 0; i < body.length; i += 1) body[i] = 97 + ((i * 7919) % 26);
  const text = body.toString('latin1');
  const cut = Math.floor(body.length * 0.4);
  const file = { status: 200, body: text, range: 'honor' };
  writeFileSync(path.join(work, 'routes.json'), JSON.stringify({ '/app.exe': { sequence: [{ ...file, cutAfter: cut }, file] } }));
  const server = spawn('node', [path.join(repository, 'tests/support/scripted-https-server.mjs'), '--cert', `${work}/server.pem`,
    '--key', `${work}/server.key`, '--routes', `${work}/routes.json`], { stdio: ['pipe', 'pipe', 'inherit'] });
  const ranges = [];
  const port = await new Promise((resolve) => lines(server.stdout, (line) => {
    if (line.startsWith('listening ')) resolve(Number(line.slice(10)));
    if (line.startsWith('request ')) ranges.push(line.split(' ')[2]);
  }));

  const resources = path.join(work, 'resources');
  const data = path.join(work, 'data');
  rmSync(data, { recursive: true, force: true });
  mkdirSync(resources, { recursive: true });
  const sha256 = createHash('sha256').update(body).digest('hex');
  writeFileSync(path.join(resources, 'catalog.json'), JSON.stringify([{ id: 'app', name: 'app', listingReview: { status: 'approved' },
    release: { version: '1.0', packages: { windows: { url: `https://${host}/app.exe`, format: 'exe', sha256, allowedHosts: [host] } } } }]));
  const child = spawn(headless, ['--resources', resources, '--data', data, '--ca-file', `${work}/ca.pem`, '--connect-to',
    `${host}:443:127.0.0.1:${port}`, '--network-limits', 'backoff=100,backoff-cap=100'], { stdio: ['pipe', 'pipe', 'inherit'] });
  const start = process.hrtime.bigint();
  const ended = new Promise((resolve, reject) => onJsonLines(child.stdout, (line) => {
    for (const record of line.payload ?? []) {
      if (record.state === 'ready') resolve(process.hrtime.bigint());
      if (record.state === 'failed') reject(new Error(record.error));
    }
  }));
  child.stdin.write(`${JSON.stringify({ id: 1, cmd: 'request_download', args: { productId: 'app', platform: 'windows' } })}\n`);
  const end = await ended;
  child.stdin.end();
  server.stdin.end();
  await new Promise((r) => setTimeout(r, 100));
  const resumedFrom = Number(/^bytes=(\d+)-$/.exec(ranges[1] ?? '')?.[1] ?? 0);
  return { twice: cut - resumedFrom, seconds: Number(end - start) / 1e9, requests: ranges.length };
}

console.log(`$ node bench/retry-resume.mjs --runs ${runs} --sizes ${values.sizes}`);
for (const size of sizes) {
  const results = [];
  for (let run = 0; run < runs; run += 1) results.push(await once(size));
  console.log(`${String(size).padStart(3)} MiB, reset at 40 %: fetched twice median ${median(results.map((r) => r.twice))} B ` +
    `(max ${Math.max(...results.map((r) => r.twice))} B), ${results[0].requests} requests, ` +
    `ready after ${median(results.map((r) => r.seconds)).toFixed(2)} s (a 0.1 s wait included)`);
}
rmSync(work, { recursive: true, force: true });
