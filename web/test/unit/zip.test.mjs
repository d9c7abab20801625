import assert from 'node:assert/strict';
import {test} from 'node:test';

import {crc32, storedZip} from '../../page/zip.mjs';

// The entries of a zip, read back from its central directory and checked
// against their local headers.
function readZip(zip) {
  const view = new DataView(zip.buffer, zip.byteOffset, zip.byteLength);
  const end = zip.length - 22;
  assert.equal(view.getUint32(end, true), 0x06054b50, 'end of central directory');
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  assert.equal(at + view.getUint32(end + 12, true), end, 'directory size and offset');
  const entries = [];
  for (let i = 0; i < count; ++i) {
    assert.equal(view.getUint32(at, true), 0x02014b50, 'central header');
    const flags = view.getUint16(at + 8, true);
    const method = view.getUint16(at + 10, true);
    const crc = view.getUint32(at + 16, true);
    const size = view.getUint32(at + 20, true);
    assert.equal(view.getUint32(at + 24, true), size, 'stored: sizes agree');
    const nameLength = view.getUint16(at + 28, true);
    const local = view.getUint32(at + 42, true);
    const name = new TextDecoder().decode(zip.subarray(at + 46, at + 46 + nameLength));
    assert.equal(view.getUint32(local, true), 0x04034b50, 'local header');
    assert.equal(view.getUint32(local + 14, true), crc, 'local CRC');
    const data = zip.subarray(local + 30 + nameLength, local + 30 + nameLength + size);
    assert.equal(crc32(data), crc, `${name}: CRC of the data`);
    entries.push({name, flags, method, data: Array.from(data)});
    at += 46 + nameLength;
  }
  return entries;
}

test('crc32 gives the standard check value', () => {
  assert.equal(crc32(new TextEncoder().encode('123456789')), 0xcbf43926);
  assert.equal(crc32(new Uint8Array()), 0);
});

test('storedZip keeps every file, byte for byte, in order, with UTF-8 names', () => {
  const files = [
    ['PROG', Uint8Array.from({length: 300}, (_, i) => i % 256)],
    ['空', new Uint8Array()],
    ['MUS09', Uint8Array.of(0, 0xff)],
  ];
  const entries = readZip(storedZip(files, new Date(2026, 11, 12, 18, 30, 20)));
  assert.deepEqual(
    entries.map((entry) => entry.name),
    ['PROG', '空', 'MUS09'],
  );
  for (const [i, [, bytes]] of files.entries()) {
    assert.deepEqual(entries[i].data, Array.from(bytes));
    assert.equal(entries[i].method, 0, 'stored');
    assert.equal(entries[i].flags, 0x0800, 'UTF-8 name');
  }
});

test('storedZip of nothing is an empty archive', () => {
  const zip = storedZip([], new Date(2026, 0, 1));
  assert.equal(zip.length, 22);
  assert.deepEqual(readZip(zip), []);
});

test('storedZip writes the time in DOS form', () => {
  const zip = storedZip([['A', Uint8Array.of(1)]], new Date(2026, 11, 12, 18, 30, 21));
  const view = new DataView(zip.buffer);
  assert.equal(view.getUint16(10, true), (18 << 11) | (30 << 5) | 10);
  assert.equal(view.getUint16(12, true), ((2026 - 1980) << 9) | (12 << 5) | 12);
});
