// The real catalog site, generated from the shipped catalog the way the program's build does.
import { execFile } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const repository = path.resolve(here, '../../..');
export const shippedCatalog = path.join(repository, 'resources/catalog.json');

export async function generateShippedSite() {
  const dir = await mkdtemp(path.join(tmpdir(), 'quillmere-shell-site-'));
  const out = path.join(dir, 'site');
  await promisify(execFile)(process.execPath, [
    path.join(repository, 'frontend/site/generate.mjs'),
    '--catalog', shippedCatalog, '--out', out, '--prefix', '/site', '--edition', 'all'
  ], { cwd: repository });
  return { out, remove: () => rm(dir, { recursive: true, force: true }) };
}
