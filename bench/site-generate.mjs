#!/usr/bin/env node
// Site generation time (median of 5), total size of the generated site and its heaviest page.
// node bench/site-generate.mjs [--catalog resources/catalog.json]
import { mkdtempSync, rmSync, readdirSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { generateSite } from '../frontend/site/generator/generate-site.mjs';

const repository = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
const { values } = parseArgs({ options: { catalog: { type: 'string', default: path.join(repository, 'resources/catalog.json') }, runs: { type: 'string', default: '5' } } });

function files(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((e) => (e.isDirectory() ? files(path.join(dir, e.name)) : [path.join(dir, e.name)]));
}

const median = (list) => [...list].sort((a, b) => a - b)[Math.floor(list.length / 2)];
const work = mkdtempSync(path.join(tmpdir(), 'site-bench-'));
const times = [];
let out;
for (let i = 0; i < Number(values.runs); i++) {
  out = path.join(work, `run-${i}`);
  const start = process.hrtime.bigint();
  const result = await generateSite({ catalog: values.catalog, out, prefix: '/site', edition: 'all' });
  if (result.error) throw new Error(result.error);
  times.push(Number(process.hrtime.bigint() - start) / 1e6);
}
const all = files(out).map((f) => ({ f: path.relative(out, f), size: statSync(f).size }));
const html = all.filter((e) => e.f.endsWith('.html')).sort((a, b) => b.size - a.size);
const total = all.reduce((sum, e) => sum + e.size, 0);
console.log(`command: node bench/site-generate.mjs --catalog ${path.relative(process.cwd(), values.catalog) || values.catalog}`);
console.log(`generation time (median of ${times.length}): ${median(times).toFixed(0)} ms`);
console.log(`generated site: ${all.length} files, ${html.length} HTML pages, ${(total / 1024 / 1024).toFixed(2)} MB`);
console.log(`heaviest HTML page: ${html[0].f} ${(html[0].size / 1024).toFixed(1)} kB`);
rmSync(work, { recursive: true, force: true });
