// Packs the frontend asset set into one file that the build embeds in the executables: every
// file Brotli-compressed, behind an index of keys.
//
//   node host/assets/pack-assets.mjs --out FILE --root DIR [--root DIR]... --prefix-root /site=DIR
//                                    [--file /key=FILE]...
//
// Layout (little-endian): "QMA1", u32 count, then per asset u32 key length, u32 stored length,
// u32 original length, u32 offset into the data area, the key bytes; then the data area.
import { readdirSync, readFileSync, statSync, writeFileSync, renameSync } from 'node:fs';
import { join } from 'node:path';
import { brotliCompressSync, constants } from 'node:zlib';

const assets = new Map();

function addTree(prefix, dir) {
  for (const name of readdirSync(dir).sort()) {
    const path = join(dir, name);
    if (statSync(path).isDirectory()) addTree(`${prefix}/${name}`, path);
    else assets.set(`${prefix}/${name}`, path);
  }
}

let out = null;
const args = process.argv.slice(2);
for (let i = 0; i < args.length; i += 2) {
  const [option, value] = [args[i], args[i + 1]];
  if (value === undefined) throw new Error(`missing value for ${option}`);
  if (option === '--out') out = value;
  else if (option === '--root') addTree('', value);
  else if (option === '--prefix-root' || option === '--file') {
    const at = value.indexOf('=');
    if (option === '--file') assets.set(value.slice(0, at), value.slice(at + 1));
    else addTree(value.slice(0, at), value.slice(at + 1));
  } else throw new Error(`unknown option ${option}`);
}
if (!out) throw new Error('--out is required');

const keys = [...assets.keys()].sort();
const headers = [];
const blobs = [];
let offset = 0;
for (const key of keys) {
  const original = readFileSync(assets.get(key));
  // Quality 9 keeps the build quick; 11 saves a few percent at many times the cost.
  const stored = brotliCompressSync(original, {
    params: {
      [constants.BROTLI_PARAM_QUALITY]: 9,
      [constants.BROTLI_PARAM_SIZE_HINT]: original.length,
    },
  });
  const keyBytes = Buffer.from(key, 'utf8');
  const header = Buffer.alloc(16);
  header.writeUInt32LE(keyBytes.length, 0);
  header.writeUInt32LE(stored.length, 4);
  header.writeUInt32LE(original.length, 8);
  header.writeUInt32LE(offset, 12);
  headers.push(header, keyBytes);
  blobs.push(stored);
  offset += stored.length;
}
const start = Buffer.alloc(8);
start.write('QMA1', 0, 'latin1');
start.writeUInt32LE(keys.length, 4);
writeFileSync(`${out}.tmp`, Buffer.concat([start, ...headers, ...blobs]));
renameSync(`${out}.tmp`, out);
console.log(`Packed ${keys.length} assets into ${out} (${offset} bytes compressed).`);
