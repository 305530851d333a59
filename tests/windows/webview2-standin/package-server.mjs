// The window tier's package server: node's HTTPS server on loopback with a test authority made by
// openssl (tests/window/support/test-servers.mjs), serving FILE as the Windows package of each
// product named, and a resource folder whose catalog lists FILE's digest and size for them.
//   node package-server.mjs FOLDER FILE PRODUCT...
// Prints one JSON line: the test build's arguments (Windows paths: --resources, --ca-file,
// --connect-to for each package host) and the engine's host resolver rules; then serves until
// it is killed, logging each request it answers to standard error.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { routedPackages } from '../../window/support/test-servers.mjs';

const [folder, file, ...products] = process.argv.slice(2);
const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
const body = readFileSync(file);
const { server, resources, args } = await routedPackages(folder, root,
  products.map((productId) => ({ productId, good: body, bodies: body })));
// Wine's Z: drive is the Linux root.
const windowsPath = (path) => `Z:${path.replaceAll('/', '\\')}`;
const programArgs = ['--resources', windowsPath(resources)];
for (let i = 0; i < args.length; i += 2) {
  programArgs.push(args[i], args[i] === '--ca-file' ? windowsPath(args[i + 1]) : args[i + 1]);
}
const hosts = args.filter((_, i) => i % 2 === 1 && args[i - 1] === '--connect-to').map((rule) => rule.split(':')[0]);
const hostRules = hosts.map((host) => `MAP ${host} 127.0.0.1:${server.port}`).join(',');
console.log(JSON.stringify({ args: programArgs, hostRules }));
let logged = 0;
const logRequests = () => {
  for (; logged < server.requests.length; logged += 1) console.error(`served ${server.requests[logged].url}`);
};
setInterval(logRequests, 200);
// The tier ends the server with the session: what it answered last still reaches the log.
process.on('SIGTERM', () => {
  logRequests();
  process.exit(0);
});
