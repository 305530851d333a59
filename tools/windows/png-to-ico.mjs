// Wraps a square PNG of up to 256 pixels in a Windows icon file (one PNG-compressed image, as
// Windows Vista and later read them): node png-to-ico.mjs in.png out.ico
import { readFileSync, writeFileSync } from 'node:fs';

const [input, output] = process.argv.slice(2);
const png = readFileSync(input);
if (png.readUInt32BE(0) !== 0x89504e47) throw new Error(`${input} is not a PNG file`);
const width = png.readUInt32BE(16);
const height = png.readUInt32BE(20);
if (width !== height || width > 256) throw new Error(`${input} must be square and at most 256 pixels`);

const header = Buffer.alloc(6 + 16);
header.writeUInt16LE(0, 0); // reserved
header.writeUInt16LE(1, 2); // icon
header.writeUInt16LE(1, 4); // one image
header.writeUInt8(width % 256, 6); // 256 is written as 0
header.writeUInt8(height % 256, 7);
header.writeUInt8(0, 8); // no palette
header.writeUInt16LE(1, 10); // planes
header.writeUInt16LE(32, 12); // bits per pixel
header.writeUInt32LE(png.length, 14);
header.writeUInt32LE(header.length, 18);
writeFileSync(output, Buffer.concat([header, png]));
