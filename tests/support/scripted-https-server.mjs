#!/usr/bin/env node
// A small HTTPS server for tests, answering each path as a routes file scripts it:
//   { "/path": { "status": 404, "reason": "Not Found", "body": "...", "headers": {...}, "delayMs": 500 } }
// Package routes may also misbehave on purpose:
//   "range": "honor" | "ignore" | "wrong"   how a Range request is answered (default: ignore)
//   "noLength": true                        no Content-Length (chunked body)
//   "stallHeaders": true                    never answers
//   "stallAfter": N                         sends the head and N body bytes, then goes silent
//   "cutAfter": N                           sends the head and N body bytes, then resets the connection
//   "trickleMs": M                          sends the body in 1 KiB pieces, one every M ms
//   "extraBytes": "..."                     sends these bytes past the announced Content-Length
//   "announceLength": N                     announces this Content-Length whatever the body is
//   "endless": true                         sends the body, then zeros for as long as the client reads
// A route { "sequence": [route, route, ...] } answers its n-th request as the n-th route, the
// last one from then on (a server that is busy twice, then serves the file).
// Every request is printed as one line, "request PATH RANGE", after "listening PORT".
import { readFileSync } from 'node:fs';
import https from 'node:https';

const options = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) => (i % 2 === 0 ? [...pairs, [arg.replace(/^--/, ''), all[i + 1]]] : pairs), []),
);
const routes = JSON.parse(readFileSync(options.routes, 'utf8'));

const server = https.createServer({ cert: readFileSync(options.cert), key: readFileSync(options.key) }, (request, response) => {
  const path = new URL(request.url, 'https://x').pathname;
  process.stdout.write(`request ${path} ${request.headers.range ?? '-'} ${Object.keys(request.headers).sort().join(',')}\n`);
  const route = nextRoute(path);
  if (route.stallHeaders) return;
  if (route.delayMs) {
    setTimeout(() => answer(route, request, response), route.delayMs);
  } else {
    answer(route, request, response);
  }
});

const served = new Map();
function nextRoute(path) {
  const route = routes[path] ?? { status: 404, reason: 'Not Found', body: 'no such route' };
  if (!route.sequence) return route;
  const count = served.get(path) ?? 0;
  served.set(path, count + 1);
  return route.sequence[Math.min(count, route.sequence.length - 1)];
}

function answer(route, request, response) {
  let body = Buffer.from(route.body ?? '', 'utf8');
  let status = route.status;
  const headers = { ...(route.headers ?? {}) };
  const range = /^bytes=(\d+)-$/.exec(request.headers.range ?? '');
  if (range && route.range === 'honor') {
    const from = Number(range[1]);
    headers['content-range'] = `bytes ${from}-${body.length - 1}/${body.length}`;
    body = body.subarray(from);
    status = 206;
  } else if (range && route.range === 'wrong') {
    headers['content-range'] = `bytes 0-${body.length - 1}/${body.length}`;
    status = 206;
  }
  if (!route.noLength) headers['content-length'] = route.announceLength ?? body.length;
  if (route.reason !== undefined) response.writeHead(status, route.reason, headers);
  else response.writeHead(status, headers);
  if (route.endless) {
    const zeros = Buffer.alloc(64 * 1024);
    const pump = () => {
      while (!response.destroyed && response.write(zeros));
      if (!response.destroyed) response.once('drain', pump);
    };
    response.write(body);
    pump();
    return;
  }
  if (route.stallAfter !== undefined) {
    response.write(body.subarray(0, route.stallAfter));
    return;
  }
  if (route.cutAfter !== undefined) {
    response.write(body.subarray(0, route.cutAfter), () => setTimeout(() => request.socket.destroy(), 50));
    return;
  }
  if (route.trickleMs) {
    let offset = 0;
    const timer = setInterval(() => {
      if (offset >= body.length || response.destroyed) {
        clearInterval(timer);
        response.end();
        return;
      }
      response.write(body.subarray(offset, offset + 1024));
      offset += 1024;
    }, route.trickleMs);
    return;
  }
  if (route.extraBytes !== undefined) {
    response.end(body, () => setTimeout(() => request.socket.write(route.extraBytes), 20));
    return;
  }
  response.end(body);
}
server.listen(0, '127.0.0.1', () => {
  process.stdout.write(`listening ${server.address().port}\n`);
});
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
