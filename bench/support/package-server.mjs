// What the download benchmarks share: a test authority and a server certificate made with
// openssl, nginx serving a folder over HTTPS on a free loopback port, a catalog of packages
// on it, and the headless host started against them.
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

export const repository = path.dirname(path.dirname(path.dirname(fileURLToPath(import.meta.url))));
export const host = 'dl.quillmere.test';
export const sh = (command) => execFileSync('bash', ['-c', command], { stdio: ['ignore', 'pipe', 'pipe'] }).toString();
export const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
export const url = (name) => `https://${host}/${name}`;

// Starts nginx on a fresh work folder; `www` inside it is the web root. `extra` goes in the server block.
export async function startPackageServer(prefix, extra = '') {
  const work = mkdtempSync(path.join(process.env.BENCH_TMP ?? tmpdir(), prefix));
  const ec = '-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes';
  sh(`cd ${work} && openssl req -x509 ${ec} -keyout ca.key -out ca.pem -days 2 -subj '/CN=Bench CA' -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign`);
  sh(`cd ${work} && openssl req ${ec} -keyout server.key -out server.csr -subj '/CN=${host}'`);
  writeFileSync(path.join(work, 'server.ext'), `subjectAltName=DNS:${host}\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n`);
  sh(`cd ${work} && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 -extfile server.ext`);
  const www = path.join(work, 'www');
  mkdirSync(www);
  const port = await new Promise((resolve) => {
    const probe = createServer().listen(0, '127.0.0.1', () => { const p = probe.address().port; probe.close(() => resolve(p)); });
  });
  writeFileSync(path.join(work, 'nginx.conf'), `daemon off; master_process off; worker_processes 1; pid ${work}/nginx.pid;
error_log ${work}/error.log; events { worker_connections 1024; }
http { access_log off; default_type application/octet-stream; sendfile on;
  client_body_temp_path ${work}/body; proxy_temp_path ${work}/proxy; fastcgi_temp_path ${work}/fastcgi;
  uwsgi_temp_path ${work}/uwsgi; scgi_temp_path ${work}/scgi;
  server { listen 127.0.0.1:${port} ssl; ssl_certificate ${work}/server.pem; ssl_certificate_key ${work}/server.key; root ${www}; ${extra} } }\n`);
  const nginx = spawn('nginx', ['-p', work, '-c', `${work}/nginx.conf`, '-e', `${work}/error.log`], { stdio: 'ignore' });
  await new Promise((r) => setTimeout(r, 500));
  return { work, www, port, nginx, curl: `curl -s --cacert ${work}/ca.pem --connect-to ${host}:443:127.0.0.1:${port}` };
}

// Writes resources/catalog.json with one Windows package per [id, file, sha256] entry.
export function writeCatalog(server, entries) {
  mkdirSync(path.join(server.work, 'resources'), { recursive: true });
  writeFileSync(path.join(server.work, 'resources/catalog.json'), JSON.stringify(entries.map(([id, file, sha]) => ({
    id, name: id, listingReview: { status: 'approved' },
    release: { version: '1.0', packages: { windows: { url: url(file), format: 'exe', sha256: sha, allowedHosts: [host] } } },
  }))));
}

// The headless host for the server's catalog and the data folder given.
export function startHeadless(server, data) {
  return spawn(path.join(repository, 'build/quillmere-headless'), ['--resources', path.join(server.work, 'resources'),
    '--data', data, '--ca-file', `${server.work}/ca.pem`, '--connect-to', `${host}:443:127.0.0.1:${server.port}`],
  { stdio: ['pipe', 'pipe', 'inherit'] });
}

// Calls lines on the host's output: onLine(parsed JSON, byte length).
export function readLines(child, onLine) {
  let buffer = '';
  child.stdout.setEncoding('utf8');
  child.stdout.on('data', (chunk) => {
    buffer += chunk;
    let newline;
    while ((newline = buffer.indexOf('\n')) >= 0) {
      const text = buffer.slice(0, newline);
      buffer = buffer.slice(newline + 1);
      onLine(JSON.parse(text), text.length);
    }
  });
}
