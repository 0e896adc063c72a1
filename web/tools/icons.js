// The page's icons, drawn here as PNG: the board in the text screen's blue
// with four light-grey pieces in a diagonal row, on black. No image tool is
// needed to build the site.
'use strict';

const zlib = require('zlib');

const BLACK = [0, 0, 0];
const BOARD = [0, 0, 170];
const PIECE = [170, 170, 170];
const OTHER = [255, 255, 85];
// Row 0 at the top; the diagonal four and three of the other side's pieces.
const PIECES = new Map([
  ['5,1', PIECE], ['4,2', PIECE], ['3,3', PIECE], ['2,4', PIECE],
  ['5,2', OTHER], ['5,3', OTHER], ['4,3', OTHER],
]);

// The colour at (x, y) in a unit square; `inset` is the margin around the
// board (wider for a maskable icon, whose edges the system may cut off).
function colourAt(x, y, inset) {
  const side = 1 - 2 * inset;
  const bx = (x - inset) / side;
  const by = (y - inset) / side - (1 - 6 / 7) / 2;
  if (bx < 0 || bx >= 1 || by < 0 || by >= 6 / 7) return BLACK;
  const column = Math.floor(bx * 7);
  const row = Math.floor(by * 7);
  const dx = bx * 7 - column - 0.5;
  const dy = by * 7 - row - 0.5;
  if (dx * dx + dy * dy > 0.38 * 0.38) return BOARD;
  return PIECES.get(`${row},${column}`) || BLACK;
}

// PNG's CRC-32 (zlib.crc32 is too new for the Node.js of Debian 12).
const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});
function crc32(bytes) {
  let c = 0xffffffff;
  for (const byte of bytes) c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, crc]);
}

// An RGB PNG of size x size pixels, each the average of 4 x 4 samples.
function iconPng(size, inset) {
  const rows = [];
  for (let y = 0; y < size; ++y) {
    const row = Buffer.alloc(1 + size * 3);  // filter byte 0: none
    for (let x = 0; x < size; ++x) {
      const sum = [0, 0, 0];
      for (let sy = 0; sy < 4; ++sy) {
        for (let sx = 0; sx < 4; ++sx) {
          const c = colourAt((x + (sx + 0.5) / 4) / size, (y + (sy + 0.5) / 4) / size, inset);
          for (let i = 0; i < 3; ++i) sum[i] += c[i];
        }
      }
      for (let i = 0; i < 3; ++i) row[1 + x * 3 + i] = Math.round(sum[i] / 16);
    }
    rows.push(row);
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(size, 0);
  header.writeUInt32BE(size, 4);
  header[8] = 8;  // bits per channel
  header[9] = 2;  // RGB
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk('IHDR', header),
    chunk('IDAT', zlib.deflateSync(Buffer.concat(rows), { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

module.exports = { iconPng };
