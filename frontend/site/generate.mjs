#!/usr/bin/env node
// node frontend/site/generate.mjs --catalog FILE --out DIR [--prefix /site] [--edition all] [--public-url URL]
import { parseArgs } from 'node:util';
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
    },
  }));
} catch (error) {
  process.stderr.write(`${error.message}\n`);
  process.exit(2);
}
if (!options.catalog || !options.out) {
  process.stderr.write('Usage: generate.mjs --catalog FILE --out DIR [--prefix /site] [--edition all|open-source] [--public-url URL]\n');
  process.exit(2);
}

const result = await generateSite({ ...options, publicUrl: options['public-url'] });
if (result.error) {
  process.stderr.write(`${result.error}\n`);
  process.exit(1);
}
for (const src of result.missingImages) process.stderr.write(`warning: the catalog names ${src}, which the generator does not draw\n`);
