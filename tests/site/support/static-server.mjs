// A loopback static server that looks paths up the way the program's asset host does:
// the path, then path + ".html", then path + "/index.html".
import http from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8', '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8', '.json': 'application/json', '.svg': 'image/svg+xml', '.png': 'image/png',
  '.xml': 'application/xml', '.txt': 'text/plain; charset=utf-8',
};

async function isFile(p) {
  return stat(p).then((s) => s.isFile(), () => false);
}

// `mounts` maps a URL path prefix ("/site") to a folder; `pages` maps exact paths to HTML.
export async function startStaticServer({ mounts = {}, pages = {} } = {}) {
  const server = http.createServer(async (req, res) => {
    const { pathname } = new URL(req.url, 'http://localhost');
    if (pages[pathname] !== undefined) {
      res.writeHead(200, { 'content-type': TYPES['.html'] });
      res.end(pages[pathname]);
      return;
    }
    for (const [prefix, folder] of Object.entries(mounts)) {
      if (pathname !== prefix && !pathname.startsWith(`${prefix}/`)) continue;
      const key = decodeURIComponent(pathname.slice(prefix.length)).split('/').filter(Boolean).join('/');
      if (key.split('/').includes('..')) break;
      const base = path.join(folder, key);
      for (const candidate of [base, `${base}.html`, path.join(base, 'index.html')]) {
        if (await isFile(candidate)) {
          res.writeHead(200, { 'content-type': TYPES[path.extname(candidate)] ?? 'application/octet-stream' });
          res.end(await readFile(candidate));
          return;
        }
      }
    }
    res.writeHead(404, { 'content-type': 'text/plain' });
    res.end('not found');
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return { origin: `http://127.0.0.1:${port}`, close: () => new Promise((resolve) => server.close(resolve)) };
}
