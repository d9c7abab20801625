// The page around d88cut and d88info compiled to WebAssembly: it hands the
// chosen file to the programs, then shows what they print and offers what
// they write. Every decision about the image is theirs; this file only words
// and draws their results.
(() => {
'use strict';

const $ = (id) => document.getElementById(id);

// Larger files would be copied three times into the browser's memory; no
// D88 image comes near this, and the command-line tools read any size.
const kLargestFile = 256 * 1024 * 1024;

const kMarks = ['error', 'deleted', 'missing', 'short', 'repeated', 'fm', 'foreign'];
const kMarkColours = {
  error: '#d00000', deleted: '#8a2be2', missing: '#000000', short: '#e07000',
  repeated: '#0060d0', fm: '#008000', foreign: '#008b8b',
};
// More cells than this would only make the page slow; the JSON has them all.
const kLargestPicture = 6000;

const kStatusWords = {
  0xA0: ['ID CRC error', 'ID CRC エラー'],
  0xB0: ['data CRC error', 'データ CRC エラー'],
  0xE0: ['no address mark', 'アドレスマークなし'],
  0xF0: ['no data mark', 'データマークなし'],
};

const hex = (value) => '0x' + value.toString(16).toUpperCase().padStart(2, '0');
const address = (a) => `track ${a.track} C ${a.c} H ${a.h} R ${a.r} N ${a.n}`;
const addressJa = (a) => `トラック ${a.track} C ${a.c} H ${a.h} R ${a.r} N ${a.n}`;

const TEXT = {
  en: {
    tagline: 'Cuts PROG, OP and MUS00 to MUS09 out of the first disk of a D88 floppy-disk image and shows what the image holds. The image never leaves this computer.',
    language: 'Language ',
    choose: 'D88 image',
    drop: 'Or drop an image anywhere on this page.',
    items: 'What d88cut cuts from disk 0',
    item: 'Item', bytes: 'Bytes', outcome: 'Outcome', file: 'File',
    picture: 'Disk 0, track by track',
    pictureHelp: 'A row for each track, a square for each record in the order the image stores them. The sectors of each item are filled with its colour; rings mark what is odd. Point at a square, or move through them with the arrow keys, to read it.',
    printed: 'What d88cut prints',
    info: 'The whole report of d88info',
    working: (name) => `Reading ${name}…`,
    done: (name) => `Done: ${name}.`,
    tooLarge: (name, size) => `${name} holds ${size} bytes; the page reads files of up to ${kLargestFile} bytes. d88cut and d88info on the command line read any size.`,
    unreadable: (name, why) => `${name} could not be read: ${why}`,
    failed: (name, why) => `The page could not run d88cut and d88info on ${name}: ${why}`,
    disks: (n) => `${n} ${n === 1 ? 'disk' : 'disks'}. `,
    looksRight: 'Disk 0 looks like a D88 disk.',
    notD88: (why) => `Disk 0 does not look like a D88 image: ${why}.`,
    verdicts: {},
    diskGone: (d) => `disk ${d.index}: its header can no longer be read`,
    disk: (d, name) => `disk ${d.index}: name ${name}, media ${hex(d.mediaType)}` +
        (d.mediaName ? ` (${d.mediaName})` : '') +
        (d.writeProtect ? `, write-protected (${hex(d.writeProtect)})` : ''),
    sizeNotes: {
      'below header': (d) => `, size field ${d.sizeField} bytes, less than its header`,
      'cut short': (d) => `, cut short: its size field asks for ${d.sizeField} bytes, the file holds ${d.sizeNote.bytes}`,
      'trailing bytes': (d) => `, size field ${d.sizeField} bytes, then ${d.sizeNote.bytes} bytes that make no disk`,
    },
    tracks: (n) => `, ${n} ${n === 1 ? 'track' : 'tracks'} with records`,
    whole: 'cut whole',
    short: (item) => `cut short: ${item.read} of ${item.length} bytes read, the rest zeros`,
    skipped: 'skipped',
    everyByte: (item) => item.outcome === 'whole' ? `, every byte ${hex(item.everyByte)}` : `, every byte read ${hex(item.everyByte)}`,
    reasons: {
      'cannot hold': () => 'skipped; not an item d88cut can hold',
      'no disk': () => '; there is no disk 0',
      'not found': (u) => `; ${address(u.sector)} not found`,
      'short sector': (u) => `; ${address(u.sector)} holds only ${u.held} of ${u.needed} bytes`,
    },
    noFile: 'no file',
    zip: (name) => `All files as one zip (${name})`,
    json: (name) => `The report as JSON (${name})`,
    nothingToSave: 'd88cut writes no file from this image.',
    marks: {
      error: 'CRC or other error', deleted: 'deleted', missing: 'missing', short: 'short or odd size',
      repeated: 'repeated ID', fm: 'FM', foreign: 'foreign ID',
    },
    cell: (t, r) => `track ${t}, C ${r.c} H ${r.h} R ${r.r} N ${r.n}, ${r.dataSize} bytes`,
    missingCell: (t, a, item) => `track ${t}, C ${a.c} H ${a.h} R ${a.r} N ${a.n}: missing, ${item} needs it`,
    status: (s) => `status ${hex(s)}`,
    density: (v) => `density ${hex(v)}`,
    deletedMark: (v) => `deleted mark ${hex(v)}`,
    pictureCut: (n) => `The picture shows the first ${n} records.`,
    noPicture: 'Disk 0 has no record to show.',
  },
  ja: {
    tagline: 'D88 形式のフロッピーディスクイメージの最初のディスクから PROG、OP、MUS00〜MUS09 を切り出し、イメージの中身を表示します。イメージがこのコンピューターの外に送られることはありません。',
    language: '言語 ',
    choose: 'D88 イメージ',
    drop: 'このページのどこにでもイメージをドロップすることもできます。',
    items: 'd88cut がディスク 0 から切り出すもの',
    item: '項目', bytes: 'バイト数', outcome: '結果', file: 'ファイル',
    picture: 'ディスク 0 のトラックごとの図',
    pictureHelp: '1 行が 1 トラック、1 マスがイメージに格納された順の 1 レコードです。各項目のセクターはその項目の色で塗られ、異常は枠の色で示されます。マスを指すか、矢印キーで移動すると内容が表示されます。',
    printed: 'd88cut の出力',
    info: 'd88info の全レポート',
    working: (name) => `${name} を読み込み中…`,
    done: (name) => `完了: ${name}`,
    tooLarge: (name, size) => `${name} は ${size} バイトです。このページで読めるのは ${kLargestFile} バイトまでです。コマンドラインの d88cut と d88info はどの大きさでも読めます。`,
    unreadable: (name, why) => `${name} を読み込めませんでした: ${why}`,
    failed: (name, why) => `${name} に d88cut と d88info を実行できませんでした: ${why}`,
    disks: (n) => `ディスク ${n} 枚。`,
    looksRight: 'ディスク 0 は D88 のディスクに見えます。',
    notD88: (why) => `ディスク 0 は D88 イメージに見えません: ${why}。`,
    verdicts: {
      'the file is shorter than a disk header': 'ファイルがディスクヘッダーより短い',
      'its disk-size field is smaller than a disk header': 'ディスクサイズ欄がディスクヘッダーより小さい',
      'no track-table entry points inside the disk': 'ディスク内を指すトラック表の項目がない',
      'its header can no longer be read': 'ヘッダーがもう読めない',
      'no track holds a readable record': '読めるレコードを持つトラックがない',
    },
    diskGone: (d) => `ディスク ${d.index}: ヘッダーがもう読めません`,
    disk: (d, name) => `ディスク ${d.index}: 名前 ${name}、メディア ${hex(d.mediaType)}` +
        (d.mediaName ? ` (${d.mediaName})` : '') +
        (d.writeProtect ? `、書き込み禁止 (${hex(d.writeProtect)})` : ''),
    sizeNotes: {
      'below header': (d) => `、サイズ欄 ${d.sizeField} バイトはヘッダーより小さい`,
      'cut short': (d) => `、途中で切れています: サイズ欄は ${d.sizeField} バイト、ファイルにあるのは ${d.sizeNote.bytes} バイト`,
      'trailing bytes': (d) => `、サイズ欄 ${d.sizeField} バイトの後にディスクにならない ${d.sizeNote.bytes} バイト`,
    },
    tracks: (n) => `、レコードのあるトラック ${n} 本`,
    whole: '完全に切り出し',
    short: (item) => `一部だけ切り出し: ${item.length} バイト中 ${item.read} バイトを読み、残りは 0`,
    skipped: 'スキップ',
    everyByte: (item) => item.outcome === 'whole' ? `、全バイト ${hex(item.everyByte)}` : `、読んだ全バイト ${hex(item.everyByte)}`,
    reasons: {
      'cannot hold': () => 'スキップ: d88cut が扱えない項目',
      'no disk': () => '。ディスク 0 がありません',
      'not found': (u) => `。${addressJa(u.sector)} が見つかりません`,
      'short sector': (u) => `。${addressJa(u.sector)} には ${u.needed} バイト中 ${u.held} バイトしかありません`,
    },
    noFile: 'ファイルなし',
    zip: (name) => `全ファイルを 1 つの zip で (${name})`,
    json: (name) => `レポートを JSON で (${name})`,
    nothingToSave: 'このイメージから d88cut が書き出すファイルはありません。',
    marks: {
      error: 'CRC などのエラー', deleted: '削除', missing: '欠落', short: '短い・異常なサイズ',
      repeated: 'ID の重複', fm: 'FM', foreign: '別トラックの ID',
    },
    cell: (t, r) => `トラック ${t}、C ${r.c} H ${r.h} R ${r.r} N ${r.n}、${r.dataSize} バイト`,
    missingCell: (t, a, item) => `トラック ${t}、C ${a.c} H ${a.h} R ${a.r} N ${a.n}: 欠落、${item} が必要とするセクター`,
    status: (s) => `ステータス ${hex(s)}`,
    density: (v) => `密度 ${hex(v)}`,
    deletedMark: (v) => `削除マーク ${hex(v)}`,
    pictureCut: (n) => `図には最初の ${n} レコードだけを示しています。`,
    noPicture: 'ディスク 0 には表示できるレコードがありません。',
  },
};

let language = (navigator.languages || [navigator.language || 'en'])
    .some((tag) => /^ja\b/i.test(tag)) ? 'ja' : 'en';
let shown = null;      // the results on screen, kept to redraw in another language
let urls = [];         // the downloads' blob URLs, revoked when replaced
let runs = 0;          // a newer file wins over one still being read
let cells = [];        // the picture's cells, in reading order

const t = () => TEXT[language];

// -sSINGLE_FILE inlines the WebAssembly into this same script as a data:
// URL, which Emscripten 3.1.6 fetches anew for every instance, at tens of
// milliseconds each. Decoded and compiled once, it serves them all; where
// it cannot be found, each instance loads it the usual way.
const compiled = (() => {
  const prefix = 'data:application/octet-stream;base64,';
  const text = document.currentScript ? document.currentScript.textContent : '';
  let longest = '';
  for (let at = text.indexOf(prefix); at >= 0; at = text.indexOf(prefix, at + 1)) {
    const base64 = text.slice(at + prefix.length).match(/^[A-Za-z0-9+/=]*/)[0];
    longest = base64.length > longest.length ? base64 : longest;
  }
  if (!longest) {
    return Promise.resolve(null);
  }
  return WebAssembly.compile(Uint8Array.from(atob(longest), (ch) => ch.charCodeAt(0)))
      .catch(() => null);
})();

// Runs one of the programs on a fresh instance, so that nothing of an
// earlier run is left, in a folder that holds only the image, under its own
// name, as a link that d88cut's files replace.
async function run(args, image) {
  const output = [];
  const collect = (byte) => {
    if (byte !== null) {
      output.push(byte);
    }
  };
  const settings = {stdout: collect, stderr: collect, print: () => {}, printErr: () => {}};
  const module = await compiled;
  const program = await new Promise((resolve, reject) => {
    if (module) {
      // A failed start must end the run, not leave the page waiting.
      settings.instantiateWasm = (imports, receive) => {
        WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module), reject);
        return {};
      };
    }
    D88Programs(settings).then(resolve, reject);
  });
  const fs = program.FS;
  fs.mkdir('/image');
  fs.mkdir('/run');
  if (image) {
    fs.writeFile('/image/file', image.bytes);
    fs.symlink('/image/file', '/run/' + image.name);
  }
  fs.chdir('/run');
  const status = program.callMain(image ? args.concat(image.argument) : args);
  const files = new Map();
  for (const name of fs.readdir('/run')) {
    const path = '/run/' + name;
    if (!name.startsWith('.') && fs.isFile(fs.lstat(path).mode)) {
      files.set(name, fs.readFile(path));
    }
  }
  return {status, output: new Uint8Array(output), files};
}

// Lines that are not UTF-8 are d88cut's own message, which is Shift_JIS.
function decodeOutput(bytes) {
  const utf8 = new TextDecoder('utf-8', {fatal: true});
  const shiftJis = new TextDecoder('shift_jis');
  let text = '';
  let start = 0;
  while (start < bytes.length) {
    let end = bytes.indexOf(0x0A, start);
    end = end < 0 ? bytes.length : end + 1;
    const line = bytes.subarray(start, end);
    try {
      text += utf8.decode(line);
    } catch (error) {
      text += shiftJis.decode(line);
    }
    start = end;
  }
  return text;
}

// A zip that stores the files as they are: they are small, and any unzip
// reads it.
const crcTable = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) {
    c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
  }
  return c >>> 0;
});

function crc32(bytes) {
  let crc = 0xFFFFFFFF;
  for (const byte of bytes) {
    crc = crcTable[(crc ^ byte) & 0xFF] ^ (crc >>> 8);
  }
  return (crc ^ 0xFFFFFFFF) >>> 0;
}

function storedZip(files, now) {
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
    const common = [[2, 10], [2, 0x0800], [2, 0], [2, time], [2, date], [4, crc],
                    [4, bytes.length], [4, bytes.length], [2, encoded.length], [2, 0]];
    parts.push(header(30, [[4, 0x04034B50], ...common]), encoded, bytes);
    directory.push(header(46, [[4, 0x02014B50], [2, 20], ...common, [2, 0], [2, 0], [2, 0],
                               [4, 0], [4, offset]]), encoded);
    offset += 30 + encoded.length + bytes.length;
  }
  const directorySize = directory.reduce((sum, part) => sum + part.length, 0);
  const end = header(22, [[4, 0x06054B50], [2, 0], [2, 0], [2, files.length], [2, files.length],
                          [4, directorySize], [4, offset], [2, 0]]);
  return new Blob([...parts, ...directory, end], {type: 'application/zip'});
}

function link(blob) {
  const url = URL.createObjectURL(blob);
  urls.push(url);
  return url;
}

function element(tag, properties, children) {
  const node = document.createElement(tag);
  Object.assign(node, properties);
  if (children) {
    node.append(...children);
  }
  return node;
}

function itemColour(index) {
  return `hsl(${(index * 360 / 12 + 15) % 360} 75% 72%)`;
}

function quotedName(disk) {
  if (disk.name.text !== null) {
    return `"${disk.name.text}"`;
  }
  // Bytes that do not decode are shown as d88info shows them.
  let text = '"';
  for (let i = 0; i < disk.name.hex.length; i += 2) {
    const value = parseInt(disk.name.hex.substr(i, 2), 16);
    text += value >= 0x20 && value <= 0x7E && value !== 0x22 && value !== 0x5C ?
        String.fromCharCode(value) : '\\x' + disk.name.hex.substr(i, 2);
  }
  return text + '"';
}

function outcomeWords(item) {
  const words = t();
  if (item.unread && item.unread.reason === 'cannot hold') {
    return words.reasons['cannot hold']();
  }
  let text = item.outcome === 'whole' ? words.whole :
      item.outcome === 'short' ? words.short(item) : words.skipped;
  if (item.everyByte !== null) {
    text += words.everyByte(item);
  }
  if (item.unread) {
    text += words.reasons[item.unread.reason](item.unread);
  }
  return text;
}

// What is odd about a record, as marks for the picture and words for its
// description.
function recordMarks(record) {
  const words = t();
  const marks = [];
  const said = [];
  if (record.status !== 0 && record.status !== 0x10) {
    marks.push('error');
    said.push(kStatusWords[record.status] ? kStatusWords[record.status][language === 'ja' ? 1 : 0] :
                                          words.status(record.status));
  }
  if (record.deleted !== 0 || record.status === 0x10) {
    marks.push('deleted');
    said.push(record.deleted === 0 || record.deleted === 0x10 ? words.marks.deleted :
                                                              words.deletedMark(record.deleted));
  }
  if (record.oddSize) {
    marks.push('short');
    said.push(words.marks.short);
  }
  if (record.repeated) {
    marks.push('repeated');
    said.push(words.marks.repeated);
  }
  if (record.density !== 0) {
    marks.push('fm');
    said.push(record.density === 0x40 ? words.marks.fm : words.density(record.density));
  }
  if (record.foreignId) {
    marks.push('foreign');
    said.push(words.marks.foreign);
  }
  return {marks, said};
}

function ringStyle(marks) {
  return marks.map((mark, i) => `inset 0 0 0 ${2 * (i + 1)}px ${kMarkColours[mark]}`).join(', ');
}

function drawPicture(info) {
  const words = t();
  const legend = $('legend');
  const detail = $('detail');
  grid.replaceChildren();
  detail.textContent = '';
  legend.replaceChildren(...kMarks.map((mark) => element('li', {}, [
    element('span', {className: 'swatch', style: mark === 'missing' ?
        'border: 2px dashed #000' : `box-shadow: ${ringStyle([mark])}`}),
    words.marks[mark]])));
  grid.setAttribute('aria-label', words.picture);

  const owner = new Map();
  info.items.forEach((item, index) => {
    for (const s of item.sectors) {
      owner.set([s.track, s.c, s.h, s.r, s.n].join(' '), index);
    }
  });
  const rows = new Map();
  const disk = info.disks[0];
  for (const track of disk && disk.readable ? disk.tracks : []) {
    rows.set(track.track, track.records.map((record) => ({record})));
  }
  // The sector that stopped an item is not in the image: it gets a cell of
  // its own at the end of its track.
  info.items.forEach((item, index) => {
    if (item.unread && item.unread.reason === 'not found') {
      const at = item.unread.sector;
      if (!rows.has(at.track)) {
        rows.set(at.track, []);
      }
      rows.get(at.track).push({missing: at, item: index});
    }
  });
  let drawn = 0;
  let cut = false;
  cells = [];
  for (const track of [...rows.keys()].sort((a, b) => a - b)) {
    const row = element('div', {className: 'row'});
    row.setAttribute('role', 'row');
    const header = element('span', {className: 'track', textContent: track});
    header.setAttribute('role', 'rowheader');
    const line = element('div', {className: 'cells'});
    for (const entry of rows.get(track)) {
      if (drawn === kLargestPicture) {
        cut = true;
        break;
      }
      const cell = element('span', {className: 'cell', tabIndex: -1});
      cell.setAttribute('role', 'gridcell');
      let description;
      if (entry.missing) {
        cell.classList.add('missing');
        description = words.missingCell(track, entry.missing, info.items[entry.item].name);
      } else {
        const r = entry.record;
        const index = owner.get([track, r.c, r.h, r.r, r.n].join(' '));
        const {marks, said} = recordMarks(r);
        description = words.cell(track, r) + (index !== undefined ? `, ${info.items[index].name}` : '') +
            (said.length ? ': ' + said.join(', ') : '');
        if (index !== undefined) {
          cell.style.background = itemColour(index);
        }
        cell.style.boxShadow = ringStyle(marks);
      }
      cell.title = description;
      cell.setAttribute('aria-label', description);
      cell.dataset.row = grid.children.length;
      line.append(cell);
      cells.push(cell);
      ++drawn;
    }
    row.append(header, line);
    grid.append(row);
    if (cut) {
      break;
    }
  }
  if (cells.length) {
    cells[0].tabIndex = 0;
  }
  detail.textContent = cut ? words.pictureCut(kLargestPicture) : cells.length ? '' : words.noPicture;
}

// A link of the downloads, shown only where there is something to offer.
function offer(id, download, words) {
  const anchor = $(id);
  anchor.hidden = !download;
  if (download) {
    anchor.href = download.url;
    anchor.download = download.name;
    anchor.textContent = words(download.name);
  }
}

function render() {
  const words = t();
  for (const node of document.querySelectorAll('[data-text]')) {
    node.textContent = words[node.dataset.text];
  }
  document.documentElement.lang = language;
  $('language').value = language;
  if (!shown) {
    return;
  }
  // A problem is kept as words to say, so that it follows the language.
  $('status').textContent = shown.problem ? shown.problem(words) : words.done(shown.name);
  $('report').hidden = !shown.info && !shown.cut;
  if (!shown.cut) {
    return;
  }
  $('file-name').textContent = shown.name;
  $('d88cut-output').textContent = decodeOutput(shown.cut.output);
  $('d88info-output').textContent = shown.text ? decodeOutput(shown.text.output) : '';
  offer('zip', shown.zip, words.zip);
  offer('json', shown.jsonLink, words.json);
  $('nothing').hidden = Boolean(shown.zip);

  const info = shown.info;
  const verdict = $('verdict');
  const disks = $('disks');
  const body = $('items').tBodies[0];
  body.replaceChildren();
  disks.replaceChildren();
  if (!info) {
    verdict.textContent = decodeOutput(shown.json.output);
    $('picture').hidden = true;
    return;
  }
  $('picture').hidden = false;
  verdict.className = info.verdict === null ? '' : 'bad';
  verdict.textContent = words.disks(info.diskCount) + (info.verdict === null ? words.looksRight :
      words.notD88(words.verdicts[info.verdict] || info.verdict));
  for (const disk of info.disks) {
    const line = !disk.readable ? words.diskGone(disk) :
        words.disk(disk, quotedName(disk)) + (disk.sizeNote ? words.sizeNotes[disk.sizeNote.kind](disk) : '') +
        words.tracks(disk.tracks.length);
    disks.append(element('li', {textContent: line}));
  }

  info.items.forEach((item, index) => {
    const bytes = shown.cut.files.get(item.name);
    const file = bytes ? element('a', {href: shown.links.get(item.name), download: item.name,
                                        textContent: item.name}) : words.noFile;
    body.append(element('tr', {}, [
      element('td', {}, [element('span', {className: 'swatch', style: `background: ${itemColour(index)}`}), item.name]),
      element('td', {className: 'bytes', textContent: item.length}),
      element('td', {textContent: outcomeWords(item)}),
      element('td', {}, [file]),
    ]));
  });
  drawPicture(info);
}

async function readImage(file) {
  const run_ = ++runs;
  const name = file.name || 'image.d88';
  document.body.dataset.state = 'working';
  $('status').textContent = t().working(name);
  for (const url of urls) {
    URL.revokeObjectURL(url);
  }
  urls = [];
  shown = null;
  $('report').hidden = true;
  const result = {name};
  try {
    if (file.size > kLargestFile) {
      result.problem = (words) => words.tooLarge(name, file.size);
    } else {
      let bytes;
      try {
        bytes = new Uint8Array(await file.arrayBuffer());
      } catch (error) {
        result.problem = (words) => words.unreadable(name, error.message || String(error));
      }
      if (bytes) {
        // A name that starts with '-' must not be taken for an option.
        const image = {bytes, name, argument: name.startsWith('-') ? './' + name : name};
        result.cut = await run(['d88cut'], image);
        result.json = await run(['d88info', '--json'], image);
        result.text = await run(['d88info'], image);
        if (result.json.status === 0) {
          result.info = JSON.parse(new TextDecoder().decode(result.json.output));
        }
      }
    }
  } catch (error) {
    result.problem = (words) => words.failed(name, error.message || String(error));
    result.cut = null;
    result.info = null;
  }
  if (run_ !== runs) {
    return;
  }
  if (result.cut) {
    const stem = name.replace(/\.[^.]*$/, '') || name;
    result.links = new Map();
    const written = [];
    const order = result.info ? result.info.items.map((item) => item.name) : [];
    for (const fileName of [...order, ...result.cut.files.keys()]) {
      const bytes = result.cut.files.get(fileName);
      if (bytes && !result.links.has(fileName)) {
        result.links.set(fileName, link(new Blob([bytes], {type: 'application/octet-stream'})));
        written.push([fileName, bytes]);
      }
    }
    if (written.length) {
      const zipName = `${stem}.zip`;
      result.zip = {name: zipName, url: link(storedZip(written, new Date()))};
    }
    if (result.info) {
      result.jsonLink = {name: `${stem}.json`, url: link(new Blob([result.json.output], {type: 'application/json'}))};
    }
  }
  shown = result;
  render();
  document.body.dataset.state = 'done';
}

// Pointing at a cell or focusing it shows what it is. The picture is one
// tab stop; the arrow keys, Home and End move within it.
const grid = $('grid');
const showCell = (event) => {
  if (event.target.classList.contains('cell')) {
    $('detail').textContent = event.target.title;
  }
};
grid.addEventListener('mouseover', showCell);
grid.addEventListener('focusin', showCell);
grid.addEventListener('keydown', (event) => {
  const from = cells.indexOf(document.activeElement);
  if (from < 0) {
    return;
  }
  const rowOf = (cell) => Number(cell.dataset.row);
  const inRow = (row) => cells.filter((cell) => rowOf(cell) === row);
  const current = inRow(rowOf(cells[from]));
  const position = current.indexOf(cells[from]);
  const toRow = (row) => {
    const target = inRow(row);
    return target.length ? cells.indexOf(target[Math.min(position, target.length - 1)]) : from;
  };
  let to;
  switch (event.key) {
    case 'ArrowRight': to = Math.min(from + 1, cells.length - 1); break;
    case 'ArrowLeft': to = Math.max(from - 1, 0); break;
    case 'ArrowDown': to = toRow(rowOf(cells[from]) + 1); break;
    case 'ArrowUp': to = toRow(rowOf(cells[from]) - 1); break;
    case 'Home': to = cells.indexOf(current[0]); break;
    case 'End': to = cells.indexOf(current[current.length - 1]); break;
    default: return;
  }
  event.preventDefault();
  cells[from].tabIndex = -1;
  cells[to].tabIndex = 0;
  cells[to].focus();
});

$('image').addEventListener('change', (event) => {
  if (event.target.files.length) {
    readImage(event.target.files[0]);
  }
});
$('language').addEventListener('change', (event) => {
  language = event.target.value;
  render();
});
// The whole page takes a dropped file.
document.addEventListener('dragover', (event) => {
  event.preventDefault();
  document.body.classList.add('dragging');
});
document.addEventListener('dragleave', (event) => {
  if (!event.relatedTarget) {
    document.body.classList.remove('dragging');
  }
});
document.addEventListener('drop', (event) => {
  event.preventDefault();
  document.body.classList.remove('dragging');
  if (event.dataTransfer.files.length) {
    readImage(event.dataTransfer.files[0]);
  }
});
render();
})();
