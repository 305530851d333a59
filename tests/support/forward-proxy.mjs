#!/usr/bin/env node
// A forward proxy for tests on loopback. It tunnels CONNECT to the address asked for and prints
// one line per tunnel, "connect HOST:PORT", after "listening PORT"; it serves GET /proxy.pac
// (the --pac file) over plain HTTP, for the system's automatic configuration.
//   --sign-in basic   refuses every tunnel with 407 and "Proxy-Authenticate: Basic" only
//   --pac FILE        the script GET /proxy.pac answers, with PORT replaced by the proxy's port
import { readFileSync } from 'node:fs';
import http from 'node:http';
import net from 'node:net';

const options = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) => (i % 2 === 0 ? [...pairs, [arg.replace(/^--/, ''), all[i + 1]]] : pairs), []),
);
const pac = options.pac ? readFileSync(options.pac, 'utf8') : null;

const server = http.createServer((request, response) => {
  process.stdout.write(`get ${request.url}\n`);
  if (pac !== null && request.url === '/proxy.pac') {
    response.writeHead(200, { 'content-type': 'application/x-ns-proxy-autoconfig' });
    response.end(pac.replaceAll('PORT', String(server.address().port)));
    return;
  }
  response.writeHead(404, { 'content-length': 0 });
  response.end();
});

server.on('connect', (request, socket, head) => {
  process.stdout.write(`connect ${request.url}\n`);
  socket.on('error', () => {});
  if (options['sign-in'] === 'basic') {
    socket.end('HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm="tests"\r\n' +
      'Content-Length: 0\r\nConnection: close\r\n\r\n');
    return;
  }
  const colon = request.url.lastIndexOf(':');
  const host = request.url.slice(0, colon).replace(/^\[|\]$/g, '');
  const upstream = net.connect(Number(request.url.slice(colon + 1)), host, () => {
    socket.write('HTTP/1.1 200 Connection Established\r\n\r\n');
    if (head.length) upstream.write(head);
    upstream.pipe(socket);
    socket.pipe(upstream);
  });
  upstream.on('error', () => socket.destroy());
  socket.on('close', () => upstream.destroy());
});

server.listen(0, '127.0.0.1', () => {
  process.stdout.write(`listening ${server.address().port}\n`);
});
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
