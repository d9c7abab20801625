// A zip that stores the files as they are: they are small, and any unzip
// reads it. Version 1.0, UTF-8 names, no compression.

const crcTable = Int32Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) {
    c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  }
  return c >>> 0;
});

export function crc32(bytes) {
  let crc = 0xffffffff;
  // Indexed: an iterator costs several times as much before the code is
  // compiled, and a page that has just loaded runs it once.
  for (let i = 0; i < bytes.length; ++i) {
    crc = crcTable[(crc ^ bytes[i]) & 0xff] ^ (crc >>> 8);
  }
  return (crc ^ 0xffffffff) >>> 0;
}

// A zip of [name, bytes] pairs, as bytes.
export function storedZip(files, now) {
  const time = (now.getHours() << 11) | (now.getMinutes() << 5) | (now.getSeconds() >> 1);
  const date = ((now.getFullYear() - 1980) << 9) | ((now.getMonth() + 1) << 5) | now.getDate();
  const parts = [];
  const directory = [];
  let offset = 0;
  const header = (size, fields) => {
    const view = new DataView(new ArrayBuffer(size));
    let at = 0;
    for (const [bytes, value] of fields) {
      if (bytes === 2) {
        view.setUint16(at, value, true);
      } else {
        view.setUint32(at, value, true);
      }
      at += bytes;
    }
    return new Uint8Array(view.buffer);
  };
  for (const [name, bytes] of files) {
    const encoded = new TextEncoder().encode(name);
    const crc = crc32(bytes);
    // Version 1.0, UTF-8 names, stored.
    const common = [
      [2, 10],
      [2, 0x0800],
      [2, 0],
      [2, time],
      [2, date],
      [4, crc],
      [4, bytes.length],
      [4, bytes.length],
      [2, encoded.length],
      [2, 0],
    ];
    parts.push(header(30, [[4, 0x04034b50], ...common]), encoded, bytes);
    directory.push(
      header(46, [
        [4, 0x02014b50],
        [2, 20],
        ...common,
        [2, 0],
        [2, 0],
        [2, 0],
        [4, 0],
        [4, offset],
      ]),
      encoded,
    );
    offset += 30 + encoded.length + bytes.length;
  }
  const directorySize = directory.reduce((sum, part) => sum + part.length, 0);
  const end = header(22, [
    [4, 0x06054b50],
    [2, 0],
    [2, 0],
    [2, files.length],
    [2, files.length],
    [4, directorySize],
    [4, offset],
    [2, 0],
  ]);
  const zip = new Uint8Array(offset + directorySize + end.length);
  let at = 0;
  for (const part of [...parts, ...directory, end]) {
    zip.set(part, at);
    at += part.length;
  }
  return zip;
}
