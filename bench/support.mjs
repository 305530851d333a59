// What the benchmarks share: an HTTPS server on loopback (a throw-away authority and server
// certificate made with the openssl command, and nginx serving a folder with them) and the
// headless host's output read as JSON lines.
import { execFileSync, spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import path from 'node:path';

export const sh = (command) => execFileSync('bash', ['-c', command], { stdio: ['ignore', 'pipe', 'pipe'] }).toString();

// Writes ca.pem, server.pem and server.key into `work`.
export function makeTestAuthority(work, host) {
  const ec = '-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes';
  sh(`cd ${work} && openssl req -x509 ${ec} -keyout ca.key -out ca.pem -days 2 -subj '/CN=Bench CA' -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign`);
  sh(`cd ${work} && openssl req ${ec} -keyout server.key -out server.csr -subj '/CN=${host}'`);
  writeFileSync(path.join(work, 'server.ext'), `subjectAltName=DNS:${host}\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n`);
  sh(`cd ${work} && openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 -extfile server.ext`);
}

// Starts nginx on a free loopback port serving `root` with the certificate in `work`; `extra`
// goes inside the server block (a location with a rate limit, say).
export async function startNginx(work, root, workerConnections = 1024, extra = '') {
  const port = await new Promise((resolve) => {
    const probe = createServer().listen(0, '127.0.0.1', () => { const p = probe.address().port; probe.close(() => resolve(p)); });
  });
  writeFileSync(path.join(work, 'nginx.conf'), `daemon off; master_process off; worker_processes 1; pid ${work}/nginx.pid;
error_log ${work}/error.log; events { worker_connections ${workerConnections}; }
http { access_log off; default_type application/octet-stream; sendfile on;
  client_body_temp_path ${work}/body; proxy_temp_path ${work}/proxy; fastcgi_temp_path ${work}/fastcgi;
  uwsgi_temp_path ${work}/uwsgi; scgi_temp_path ${work}/scgi;
  server { listen 127.0.0.1:${port} ssl; ssl_certificate ${work}/server.pem; ssl_certificate_key ${work}/server.key; root ${root}; ${extra} } }\n`);
  const nginx = spawn('nginx', ['-p', work, '-c', `${work}/nginx.conf`, '-e', `${work}/error.log`], { stdio: 'ignore' });
  await new Promise((r) => setTimeout(r, 500));
  return { port, nginx };
}

// Calls `handle` with each JSON line the stream writes, and the line's length.
export function onJsonLines(stream, handle) {
  // A line of megabytes arrives in many chunks: only each new chunk is searched for its end,
  // and the pieces are joined once (searching the growing text each time costs ~200 ms for a
  // 2.6 MB line, which would be counted against the host).
  let pieces = [];
  stream.on('data', (chunk) => {
    let start = 0;
    let newline;
    while ((newline = chunk.indexOf('\n', start)) >= 0) {
      pieces.push(chunk.slice(start, newline));
      const text = pieces.join('');
      pieces = [];
      start = newline + 1;
      handle(JSON.parse(text), text.length);
    }
    if (start < chunk.length) pieces.push(chunk.slice(start));
  });
}
