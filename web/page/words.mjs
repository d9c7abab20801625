// The page's words in English and Japanese, and the small formatters they
// share. Nothing here decides anything about an image.

// Larger files would be copied three times into the browser's memory; no
// D88 image comes near this, and the command-line tools read any size.
export const kLargestFile = 256 * 1024 * 1024;

// A size in MiB, rounded up to a tenth where it is not whole, so that a
// file past the limit never reads as the limit itself.
export const mebibytes = (bytes) => {
  const value = bytes / (1024 * 1024);
  return Number.isInteger(value) ? String(value) : (Math.ceil(value * 10) / 10).toFixed(1);
};

export const hex = (value) => '0x' + value.toString(16).toUpperCase().padStart(2, '0');
const address = (a) => `track ${a.track} C ${a.c} H ${a.h} R ${a.r} N ${a.n}`;
const addressJa = (a) => `トラック ${a.track} C ${a.c} H ${a.h} R ${a.r} N ${a.n}`;

// The controller's status bytes that have a name, as [English, Japanese].
export const kStatusWords = {
  0xa0: ['ID CRC error', 'ID CRC エラー'],
  0xb0: ['data CRC error', 'データ CRC エラー'],
  0xe0: ['no address mark', 'アドレスマークなし'],
  0xf0: ['no data mark', 'データマークなし'],
};

export const TEXT = {
  en: {
    tagline:
      'Cuts PROG, OP and MUS00 to MUS09 out of the first disk of a D88 floppy-disk image and shows what the image holds. The image never leaves this computer.',
    language: 'Language ',
    choose: 'D88 image',
    drop: 'Or drop an image anywhere on this page.',
    items: 'What d88cut cuts from disk 0',
    item: 'Item',
    bytes: 'Bytes',
    outcome: 'Outcome',
    file: 'File',
    picture: 'Disk 0, track by track',
    pictureHelp:
      'A row for each track, a square for each record in the order the image stores them. The sectors of each item are filled with its colour; rings mark what is odd. Point at a square, or move through them with the arrow keys, to read it.',
    printed: 'What d88cut prints',
    info: 'The whole report of d88info',
    working: (name) => `Reading ${name}…`,
    done: (name) => `Done: ${name}.`,
    tooLarge: (name, size) =>
      `${name} is ${mebibytes(size)} MiB; the page reads files of up to ${mebibytes(kLargestFile)} MiB. d88cut and d88info on the command line read any size.`,
    unreadable: (name, why) => `${name} could not be read: ${why}`,
    failed: (name, why) => `The page could not run d88cut and d88info on ${name}: ${why}`,
    disks: (n) => `${n} ${n === 1 ? 'disk' : 'disks'}. `,
    diskList: (n) => `The ${n === 1 ? 'disk' : `${n} disks`}, one line each`,
    looksRight: 'Disk 0 looks like a D88 disk.',
    notD88: (why) => `Disk 0 does not look like a D88 image: ${why}.`,
    verdicts: {},
    diskGone: (d) => `disk ${d.index}: its header can no longer be read`,
    disk: (d, name) =>
      `disk ${d.index}: name ${name}, media ${hex(d.mediaType)}` +
      (d.mediaName ? ` (${d.mediaName})` : '') +
      (d.writeProtect ? `, write-protected (${hex(d.writeProtect)})` : ''),
    sizeNotes: {
      'below header': (d) => `, size field ${d.sizeField} bytes, less than its header`,
      'cut short': (d) =>
        `, cut short: its size field asks for ${d.sizeField} bytes, the file holds ${d.sizeNote.bytes}`,
      'trailing bytes': (d) =>
        `, size field ${d.sizeField} bytes, then ${d.sizeNote.bytes} bytes that make no disk`,
    },
    tracks: (n) => `, ${n} ${n === 1 ? 'track' : 'tracks'} with records`,
    whole: 'cut whole',
    short: (item) => `cut short: ${item.read} of ${item.length} bytes read, the rest zeros`,
    skipped: 'skipped',
    everyByte: (item) =>
      item.outcome === 'whole'
        ? `, every byte ${hex(item.everyByte)}`
        : `, every byte read ${hex(item.everyByte)}`,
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
      error: 'CRC or other error',
      deleted: 'deleted',
      missing: 'missing',
      short: 'short or odd size',
      repeated: 'repeated ID',
      fm: 'FM',
      foreign: 'foreign ID',
    },
    cell: (t, r) => `track ${t}, C ${r.c} H ${r.h} R ${r.r} N ${r.n}, ${r.dataSize} bytes`,
    missingCell: (t, a, item) =>
      `track ${t}, C ${a.c} H ${a.h} R ${a.r} N ${a.n}: missing, ${item} needs it`,
    status: (s) => `status ${hex(s)}`,
    density: (v) => `density ${hex(v)}`,
    deletedMark: (v) => `deleted mark ${hex(v)}`,
    pictureCut: (n) => `The picture shows the first ${n} records.`,
    noPicture: 'Disk 0 has no record to show.',
  },
  ja: {
    tagline:
      'D88 形式のフロッピーディスクイメージの最初のディスクから PROG、OP、MUS00〜MUS09 を切り出し、イメージの中身を表示します。イメージがこのコンピューターの外に送られることはありません。',
    language: '言語 ',
    choose: 'D88 イメージ',
    drop: 'このページのどこにでもイメージをドロップすることもできます。',
    items: 'd88cut がディスク 0 から切り出すもの',
    item: '項目',
    bytes: 'バイト数',
    outcome: '結果',
    file: 'ファイル',
    picture: 'ディスク 0 のトラックごとの図',
    pictureHelp:
      '1 行が 1 トラック、1 マスがイメージに格納された順の 1 レコードです。各項目のセクターはその項目の色で塗られ、異常は枠の色で示されます。マスを指すか、矢印キーで移動すると内容が表示されます。',
    printed: 'd88cut の出力',
    info: 'd88info の全レポート',
    working: (name) => `${name} を読み込み中…`,
    done: (name) => `完了: ${name}`,
    tooLarge: (name, size) =>
      `${name} は ${mebibytes(size)} MiB です。このページで読めるのは ${mebibytes(kLargestFile)} MiB までです。コマンドラインの d88cut と d88info はどの大きさでも読めます。`,
    unreadable: (name, why) => `${name} を読み込めませんでした: ${why}`,
    failed: (name, why) => `${name} に d88cut と d88info を実行できませんでした: ${why}`,
    disks: (n) => `ディスク ${n} 枚。`,
    diskList: (n) => `ディスク ${n} 枚の一覧`,
    looksRight: 'ディスク 0 は D88 のディスクに見えます。',
    notD88: (why) => `ディスク 0 は D88 イメージに見えません: ${why}。`,
    verdicts: {
      'the file is shorter than a disk header': 'ファイルがディスクヘッダーより短い',
      'its disk-size field is smaller than a disk header':
        'ディスクサイズ欄がディスクヘッダーより小さい',
      'no track-table entry points inside the disk': 'ディスク内を指すトラック表の項目がない',
      'its header can no longer be read': 'ヘッダーがもう読めない',
      'no track holds a readable record': '読めるレコードを持つトラックがない',
    },
    diskGone: (d) => `ディスク ${d.index}: ヘッダーがもう読めません`,
    disk: (d, name) =>
      `ディスク ${d.index}: 名前 ${name}、メディア ${hex(d.mediaType)}` +
      (d.mediaName ? ` (${d.mediaName})` : '') +
      (d.writeProtect ? `、書き込み禁止 (${hex(d.writeProtect)})` : ''),
    sizeNotes: {
      'below header': (d) => `、サイズ欄 ${d.sizeField} バイトはヘッダーより小さい`,
      'cut short': (d) =>
        `、途中で切れています: サイズ欄は ${d.sizeField} バイト、ファイルにあるのは ${d.sizeNote.bytes} バイト`,
      'trailing bytes': (d) =>
        `、サイズ欄 ${d.sizeField} バイトの後にディスクにならない ${d.sizeNote.bytes} バイト`,
    },
    tracks: (n) => `、レコードのあるトラック ${n} 本`,
    whole: '完全に切り出し',
    short: (item) =>
      `一部だけ切り出し: ${item.length} バイト中 ${item.read} バイトを読み、残りは 0`,
    skipped: 'スキップ',
    everyByte: (item) =>
      item.outcome === 'whole'
        ? `、全バイト ${hex(item.everyByte)}`
        : `、読んだ全バイト ${hex(item.everyByte)}`,
    reasons: {
      'cannot hold': () => 'スキップ: d88cut が扱えない項目',
      'no disk': () => '。ディスク 0 がありません',
      'not found': (u) => `。${addressJa(u.sector)} が見つかりません`,
      'short sector': (u) =>
        `。${addressJa(u.sector)} には ${u.needed} バイト中 ${u.held} バイトしかありません`,
    },
    noFile: 'ファイルなし',
    zip: (name) => `全ファイルを 1 つの zip で (${name})`,
    json: (name) => `レポートを JSON で (${name})`,
    nothingToSave: 'このイメージから d88cut が書き出すファイルはありません。',
    marks: {
      error: 'CRC などのエラー',
      deleted: '削除',
      missing: '欠落',
      short: '短い・異常なサイズ',
      repeated: 'ID の重複',
      fm: 'FM',
      foreign: '別トラックの ID',
    },
    cell: (t, r) => `トラック ${t}、C ${r.c} H ${r.h} R ${r.r} N ${r.n}、${r.dataSize} バイト`,
    missingCell: (t, a, item) =>
      `トラック ${t}、C ${a.c} H ${a.h} R ${a.r} N ${a.n}: 欠落、${item} が必要とするセクター`,
    status: (s) => `ステータス ${hex(s)}`,
    density: (v) => `密度 ${hex(v)}`,
    deletedMark: (v) => `削除マーク ${hex(v)}`,
    pictureCut: (n) => `図には最初の ${n} レコードだけを示しています。`,
    noPicture: 'ディスク 0 には表示できるレコードがありません。',
  },
};

// The language of the browser's first choice that the page speaks.
export function browserLanguage(languages) {
  return languages.some((tag) => /^ja\b/i.test(tag)) ? 'ja' : 'en';
}
