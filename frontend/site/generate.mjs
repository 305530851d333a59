#!/usr/bin/env node
// node frontend/site/generate.mjs --catalog FILE --out DIR [--prefix /site] [--edition all] [--public-url URL]
//   [--sign-key SECRET_KEY --catalog-version N (--expires TIME | --days D) [--public-key FILE]]
// With a signing key, data/catalog.json is published with data/catalog.json.minisig beside it
// (tools/catalog-sign; docs/catalog-signing.md).
import { parseArgs } from 'node:util';
import { spawnSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { generateSite, DEFAULT_PUBLIC_URL } from './generator/generate-site.mjs';

let options;
try {
  ({ values: options } = parseArgs({
    options: {
      catalog: { type: 'string' },
      out: { type: 'string' },
      prefix: { type: 'string', default: '/site' },
      edition: { type: 'string', default: 'all' },
      'public-url': { type: 'string', default: DEFAULT_PUBLIC_URL },
      'sign-key': { type: 'string' },
      'catalog-version': { type: 'string' },
      expires: { type: 'string' },
      days: { type: 'string' },
      'public-key': { type: 'string' },
    },
  }));
} catch (error) {
  process.stderr.write(`${error.message}\n`);
  process.exit(2);
}
const signing = options['sign-key'] !== undefined;
if (!options.catalog || !options.out ||
    (signing && (!options['catalog-version'] || (options.expires === undefined && options.days === undefined)))) {
  process.stderr.write('Usage: generate.mjs --catalog FILE --out DIR [--prefix /site] [--edition all|open-source] [--public-url URL]\n' +
    '  [--sign-key SECRET_KEY --catalog-version N (--expires TIME | --days D) [--public-key FILE]]\n');
  process.exit(2);
}

const result = await generateSite({ ...options, publicUrl: options['public-url'] });
if (result.error) {
  process.stderr.write(`${result.error}\n`);
  process.exit(1);
}
for (const src of result.missingImages) process.stderr.write(`warning: the catalog names ${src}, which the generator does not draw\n`);

if (signing) {
  const signer = path.join(path.dirname(fileURLToPath(import.meta.url)), '../../tools/catalog-sign');
  const args = ['--key', options['sign-key'], '--version', options['catalog-version']];
  if (options.expires !== undefined) args.push('--expires', options.expires);
  if (options.days !== undefined) args.push('--days', options.days);
  if (options['public-key'] !== undefined) args.push('--public-key', options['public-key']);
  const signed = spawnSync(signer, [...args, path.join(options.out, 'data/catalog.json')], { stdio: 'inherit' });
  if (signed.status !== 0) process.exit(1);
}
