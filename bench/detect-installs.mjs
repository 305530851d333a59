#!/usr/bin/env node
// detect_installs under Wine beside many Uninstall entries: the Windows headless host reading
// HKCU's Uninstall key with --entries entries (default 5,000) next to the shipped catalog, the
// answer time of detect_installs (median and maximum of --runs calls; target <= 500 ms at 5,000)
// and, for scale, the same with 15 entries. The entries are imported with one regedit call and
// removed again at the end.
// Needs tools/build-windows (build-windows/quillmere-headless.exe and its Wine prefix).
// node bench/detect-installs.mjs [--entries 5000] [--runs 5]
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, copyFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import readline from 'node:readline';

const repository = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const { values } = parseArgs({ options: { entries: { type: 'string', default: '5000' }, runs: { type: 'string', default: '5' } } });
const runs = Number(values.runs);
const env = { ...process.env, WINEDEBUG: '-all', WINEPREFIX: process.env.WINEPREFIX ?? path.join(repository, 'build-windows/wine') };
const uninstall = 'HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall';
const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];

const work = mkdtempSync(path.join(tmpdir(), 'detect-bench-'));
mkdirSync(path.join(work, 'resources'));
copyFileSync(path.join(repository, 'resources/catalog.json'), path.join(work, 'resources/catalog.json'));

// Entries as installers write them: a name, a version, a publisher and paths, some expandable.
function importEntries(count, remove = false) {
  const lines = ['Windows Registry Editor Version 5.00', ''];
  for (let i = 0; i < count; i += 1) {
    const key = `${uninstall}\\QuillmereBench.${i}`;
    if (remove) { lines.push(`[-${key}]`, ''); continue; }
    lines.push(`[${key}]`, `"DisplayName"="Bench Program ${i} (x64)"`, `"DisplayVersion"="1.${i}.0"`,
      `"Publisher"="Bench Publisher ${i % 50}"`, `"InstallLocation"="C:\\\\Program Files\\\\Bench ${i}"`,
      `"UninstallString"="\\"C:\\\\Program Files\\\\Bench ${i}\\\\uninstall.exe\\""`, '');
  }
  const file = path.join(work, remove ? 'remove.reg' : 'add.reg');
  writeFileSync(file, lines.join('\r\n'));
  execFileSync('wine', ['regedit', '/S', `Z:${file.replaceAll('/', '\\')}`], { env });
}

async function timeDetect() {
  const host = spawn(path.join(repository, 'tools/windows/wine-headless'),
    ['--resources', `Z:${path.join(work, 'resources').replaceAll('/', '\\')}`, '--data', `Z:${path.join(work, 'data').replaceAll('/', '\\')}`],
    { env, stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = readline.createInterface({ input: host.stdout });
  const answers = [];
  lines.on('line', (line) => { const message = JSON.parse(line); if ('id' in message) answers.push({ message, at: performance.now() }); });
  const call = async (id, cmd) => {
    const sent = performance.now();
    host.stdin.write(`${JSON.stringify({ id, cmd, args: {} })}\n`);
    while (!answers.some((a) => a.message.id === id)) await new Promise((resolve) => setTimeout(resolve, 5));
    const answer = answers.find((a) => a.message.id === id);
    return { ms: answer.at - sent, message: answer.message };
  };
  await call(0, 'get_platform');
  const times = [];
  let found = 0;
  for (let run = 1; run <= runs; run += 1) {
    const { ms, message } = await call(run, 'detect_installs');
    times.push(ms);
    found = Array.isArray(message.ok) ? message.ok.length : -1;
  }
  host.stdin.end();
  await new Promise((resolve) => host.on('exit', resolve));
  return { times, found };
}

try {
  for (const count of [15, Number(values.entries)]) {
    importEntries(count);
    const { times, found } = await timeDetect();
    importEntries(count, true);
    console.log(`detect_installs with ${count} Uninstall entries: median ${median(times).toFixed(0)} ms, ` +
      `max ${Math.max(...times).toFixed(0)} ms over ${runs} calls (${found} listings found)`);
  }
} finally {
  rmSync(work, { recursive: true, force: true });
}
console.log('command: node bench/detect-installs.mjs --entries', values.entries, '--runs', runs);
