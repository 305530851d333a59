// Loopback static server: the shell at the root, a catalog site under /site/ (the fixture page,
// or a generated site looked up the way the program's asset host does).
import http from 'node:http';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
export const shellRoot = path.resolve(here, '../../../frontend/shell');
export const siteRoot = path.resolve(here, '../fixture-site');

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.json': 'application/json',
  '.svg': 'image/svg+xml',
  '.png': 'image/png',
  '.webp': 'image/webp',
  '.jpg': 'image/jpeg',
  '.xml': 'application/xml',
  '.txt': 'text/plain; charset=utf-8'
};

function inside(root, relative) {
  const file = path.resolve(root, relative);
  return file.startsWith(root + path.sep) ? file : null;
}

async function readFirst(files) {
  for (const file of files) {
    if (!file) continue;
    try {
      return { file, body: await readFile(file) };
    } catch (_) {
      // try the next candidate
    }
  }
  return null;
}

// Site paths without a fixture file get the generic page, so any route the shell composes loads.
function candidates(pathname) {
  if (pathname === '/') return [path.join(shellRoot, 'index.html')];
  if (pathname.startsWith('/site/')) {
    const relative = decodeURIComponent(pathname.slice('/site/'.length));
    const direct = relative && !relative.endsWith('/') ? inside(siteRoot, relative) : null;
    return [direct, path.join(siteRoot, 'page.html')];
  }
  return [inside(shellRoot, decodeURIComponent(pathname.slice(1)))];
}

// The asset host's lookup: the path, the path with ".html", the path's "index.html", else the shell page.
function assetHostCandidates(pathname, generatedSite) {
  if (!pathname.startsWith('/site/') && pathname !== '/site') return candidates(pathname);
  const segments = decodeURIComponent(pathname.slice('/site'.length)).split('/').filter(Boolean);
  if (segments.includes('..')) return [path.join(shellRoot, 'index.html')];
  const base = path.join(generatedSite, ...segments);
  return [segments.length ? base : null, `${base}.html`, path.join(base, 'index.html'), path.join(shellRoot, 'index.html')];
}

export async function startStaticServer({ generatedSite = null } = {}) {
  const server = http.createServer(async (request, response) => {
    const { pathname } = new URL(request.url, 'http://127.0.0.1');
    const found = await readFirst(generatedSite ? assetHostCandidates(pathname, generatedSite) : candidates(pathname));
    if (!found) {
      response.writeHead(404, { 'content-type': 'text/plain' });
      response.end('not found');
      return;
    }
    response.writeHead(200, {
      'content-type': TYPES[path.extname(found.file)] || 'application/octet-stream',
      'cache-control': 'no-store'
    });
    response.end(found.body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    origin,
    close: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(resolve);
    })
  };
}
