#!/usr/bin/env node
// A small HTTPS server for tests, answering each path as a routes file scripts it:
//   { "/path": { "status": 404, "reason": "Not Found", "body": "...", "headers": {...}, "delayMs": 500 } }
// It prints "listening PORT" once it accepts connections.
import { readFileSync } from 'node:fs';
import https from 'node:https';

const options = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) => (i % 2 === 0 ? [...pairs, [arg.replace(/^--/, ''), all[i + 1]]] : pairs), []),
);
const routes = JSON.parse(readFileSync(options.routes, 'utf8'));

const server = https.createServer({ cert: readFileSync(options.cert), key: readFileSync(options.key) }, (request, response) => {
  const path = new URL(request.url, 'https://x').pathname;
  const route = routes[path] ?? { status: 404, reason: 'Not Found', body: 'no such route' };
  if (route.delayMs) {
    setTimeout(() => answer(route, response), route.delayMs);
  } else {
    answer(route, response);
  }
});

function answer(route, response) {
  const body = Buffer.from(route.body ?? '', 'utf8');
  const headers = { 'content-length': body.length, ...(route.headers ?? {}) };
  if (route.reason !== undefined) response.writeHead(route.status, route.reason, headers);
  else response.writeHead(route.status, headers);
  response.end(body);
}
server.listen(0, '127.0.0.1', () => {
  process.stdout.write(`listening ${server.address().port}\n`);
});
process.stdin.on('end', () => process.exit(0));
process.stdin.resume();
