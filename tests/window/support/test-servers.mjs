// Loopback servers for the window journeys: a test certificate authority made with openssl,
// nginx serving a published catalog site over HTTPS, and a package server.
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import https from 'node:https';
import { join } from 'node:path';

// A CA and one server certificate for the given names (DNS names and 127.0.0.1).
export function makeCertificates(folder, names) {
  mkdirSync(folder, { recursive: true });
  const file = (name) => join(folder, name);
  const openssl = (...args) => execFileSync('openssl', args, { stdio: ['ignore', 'ignore', 'pipe'] });
  openssl('req', '-x509', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes', '-days', '2',
    '-subj', '/CN=Quillmere Window Test CA', '-keyout', file('ca.key'), '-out', file('ca.pem'),
    '-addext', 'basicConstraints=critical,CA:TRUE', '-addext', 'keyUsage=critical,keyCertSign,cRLSign');
  openssl('req', '-newkey', 'ec', '-pkeyopt', 'ec_paramgen_curve:prime256v1', '-nodes', '-subj', `/CN=${names[0]}`,
    '-keyout', file('server.key'), '-out', file('server.csr'));
  const san = ['IP:127.0.0.1', ...names.map((n) => `DNS:${n}`)].join(',');
  writeFileSync(file('server.ext'), `subjectAltName=${san}\nextendedKeyUsage=serverAuth\n`);
  openssl('x509', '-req', '-in', file('server.csr'), '-CA', file('ca.pem'), '-CAkey', file('ca.key'),
    '-CAcreateserial', '-days', '2', '-extfile', file('server.ext'), '-out', file('server.pem'));
  return { ca: file('ca.pem'), cert: file('server.pem'), key: file('server.key') };
}

// nginx on a loopback port, serving `root` over HTTPS; answers its port.
export async function startNginx(folder, root, certificates) {
  mkdirSync(join(folder, 'logs'), { recursive: true });
  const port = 20000 + Math.floor(Math.random() * 20000);
  const config = join(folder, 'nginx.conf');
  writeFileSync(config, `
daemon off;
worker_processes 1;
pid ${join(folder, 'nginx.pid')};
error_log stderr error;
events { worker_connections 64; }
http {
  include /etc/nginx/mime.types;
  access_log off;
  client_body_temp_path ${folder}/body; proxy_temp_path ${folder}/proxy; fastcgi_temp_path ${folder}/fastcgi;
  uwsgi_temp_path ${folder}/uwsgi; scgi_temp_path ${folder}/scgi;
  server {
    listen 127.0.0.1:${port} ssl;
    ssl_certificate ${certificates.cert};
    ssl_certificate_key ${certificates.key};
    root ${root};
    location / { try_files $uri $uri.html $uri/index.html =404; }
  }
}
`);
  const nginx = spawn('nginx', ['-e', 'stderr', '-p', folder, '-c', config], { stdio: ['ignore', 'ignore', 'pipe'] });
  let errors = '';
  nginx.stderr.on('data', (chunk) => (errors += chunk));
  for (let i = 0; i < 100; i++) {
    if (nginx.exitCode !== null) throw new Error(`nginx stopped: ${errors}`);
    try {
      execFileSync('curl', ['-sf', '--cacert', certificates.ca, `https://127.0.0.1:${port}/catalog.json`, '-o', '/dev/null']);
      return { port, stop: () => nginx.kill() };
    } catch {}
    await new Promise((r) => setTimeout(r, 100));
  }
  nginx.kill();
  throw new Error(`nginx did not answer: ${errors}`);
}

// An HTTPS server answering one path with fixed bytes; it records each request it gets.
export async function startPackageServer(certificates, path, body) {
  const requests = [];
  const server = https.createServer({ cert: readFileSync(certificates.cert), key: readFileSync(certificates.key) }, (request, response) => {
    requests.push({ url: request.url, range: request.headers.range ?? null });
    if (request.url !== path) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'content-type': 'application/octet-stream', 'content-length': body.length });
    response.end(body);
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return { port: server.address().port, requests, stop: () => server.close() };
}
