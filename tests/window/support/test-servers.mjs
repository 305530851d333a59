// Loopback servers for the window journeys: a test certificate authority made with openssl,
// nginx serving a published catalog site over HTTPS, and a package server.
import { execFileSync, spawn } from 'node:child_process';
import { createHash } from 'node:crypto';
import { cpSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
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

// An HTTPS server answering each path of `routes` with the next of its bodies (a buffer or a list
// of them, the last one repeating), in `slices` parts with a pause between them so that a window
// sees the download run; it records each request it gets. With `holdAfter` every body stops after
// that many slices until `release()`, so a test reads the running download on a machine of any speed.
export async function startPackageServer(certificates, routes, { slices = 1, pauseMs = 0, holdAfter = 0 } = {}) {
  const requests = [];
  let release;
  const released = holdAfter ? new Promise((resolve) => (release = resolve)) : Promise.resolve();
  const server = https.createServer({ cert: readFileSync(certificates.cert), key: readFileSync(certificates.key) }, async (request, response) => {
    requests.push({ url: request.url, range: request.headers.range ?? null });
    if (!Object.hasOwn(routes, request.url)) {
      response.writeHead(404).end();
      return;
    }
    const list = [routes[request.url]].flat();
    const served = requests.filter((entry) => entry.url === request.url).length;
    const body = list[Math.min(served - 1, list.length - 1)];
    response.writeHead(200, { 'content-type': 'application/octet-stream', 'content-length': body.length });
    const step = Math.max(1, Math.ceil(body.length / slices));
    for (let offset = 0, slice = 1; offset < body.length; offset += step, slice += 1) {
      if (response.destroyed) return;
      response.write(body.subarray(offset, offset + step));
      if (slice === holdAfter) await released;
      if (pauseMs) await new Promise((resolve) => setTimeout(resolve, pauseMs));
    }
    response.end();
  });
  await new Promise((r) => server.listen(0, '127.0.0.1', r));
  return {
    port: server.address().port, requests, release: () => release?.(),
    stop: () => { release?.(); server.close(); },
  };
}

// Program resources whose catalog lists each product's Windows packages with the digest and size
// of its `good`; the package hosts are routed to one loopback server with a test authority that
// sends each product its `bodies`. Answers the server, the catalog entries, the resource folder
// and the program's extra arguments.
export async function routedPackages(folder, root, products, serverOptions) {
  const catalog = JSON.parse(readFileSync(join(root, 'resources', 'catalog.json'), 'utf8'));
  const entries = products.map(({ productId }) => catalog.find((listing) => listing.id === productId));
  const packageUrls = entries.map((entry) => new URL(entry.release.packages.windows.url));
  const hosts = [...new Set(packageUrls.map((url) => url.hostname))];
  const certificates = makeCertificates(join(folder, 'tls'), hosts);
  const routes = Object.fromEntries(packageUrls.map((url, i) => [url.pathname, products[i].bodies]));
  const server = await startPackageServer(certificates, routes, serverOptions);
  products.forEach(({ good }, i) => {
    const sha256 = createHash('sha256').update(good).digest('hex').toUpperCase();
    for (const windowsPackage of [entries[i].release.packages.windows, ...(entries[i].release.packageVariants?.windows ?? [])]) {
      Object.assign(windowsPackage, { sha256, sizeBytes: good.length });
    }
  });
  const resources = join(folder, 'resources');
  mkdirSync(resources, { recursive: true });
  cpSync(join(root, 'resources', 'app-config.json'), join(resources, 'app-config.json'));
  writeFileSync(join(resources, 'catalog.json'), JSON.stringify(catalog));
  return {
    server, entries, resources,
    args: ['--ca-file', certificates.ca, ...hosts.flatMap((host) => ['--connect-to', `${host}:443:127.0.0.1:${server.port}`])],
  };
}

// The same for one product: answers its catalog entry as `entry`.
export async function routedPackage(folder, root, productId, good, bodies, serverOptions) {
  const { entries, ...routed } = await routedPackages(folder, root, [{ productId, good, bodies }], serverOptions);
  return { ...routed, entry: entries[0] };
}
