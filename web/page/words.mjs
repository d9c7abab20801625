// The page's own words in English and Japanese, and say(), which gives the
// words of the programs by code from their own table, which the
// programs hand over (words/en.po and words/ja.po, compiled in). Nothing
// here decides anything about an image.

// {en: {code: words}, ja: {...}}, once the programs have given it.
let table = null;
// Each template as it has been split into text and placeholders, by
// language and code: the picture says a thing for each of its cells.
let split = null;
export function useWords(words) {
  table = words;
  split = {en: new Map(), ja: new Map()};
}

// Larger files would be copied three times into the browser's memory; no
// D88 image comes near this, and the command-line tools read any size.
export const kLargestFile = 256 * 1024 * 1024;

// A size in MiB, rounded up to a tenth where it is not whole, so that a
// file past the limit never reads as the limit itself.
export const mebibytes = (bytes) => {
  const value = bytes / (1024 * 1024);
  return Number.isInteger(value) ? String(value) : (Math.ceil(value * 10) / 10).toFixed(1);
};

// The words of `code` in the language, each {name} replaced by values[name];
// a placeholder with no value stays as it stands.
export function say(language, code, values = {}) {
  let parts = split && split[language].get(code);
  if (!parts) {
    const words = table && table[language][code];
    if (words === undefined) {
      throw new Error(`no words for ${code}`);
    }
    // Text, then a placeholder's name, then text, and so on.
    parts = words.split(/\{(\w+)\}/);
    split[language].set(code, parts);
  }
  let said = parts[0];
  for (let i = 1; i < parts.length; i += 2) {
    const name = parts[i];
    said += (name in values ? String(values[name]) : `{${name}}`) + parts[i + 1];
  }
  return said;
}

// "1 disk" or "N disks": the words of the one or of the many.
export const sayCount = (language, n, one, many) =>
  n === 1 ? say(language, one) : say(language, many, {n});

export const TEXT = {
  en: {
    tagline:
      'Cuts PROG, OP and MUS00 to MUS09 out of the first disk of a D88 floppy-disk image and shows what the image holds. The image never leaves this computer.',
    language: 'Language ',
    choose: 'D88 image',
    drop: 'Or drop an image anywhere on this page: several, or a folder of them, to survey them all.',
    items: (disk) => `What d88cut cuts from disk ${disk}`,
    item: 'Item',
    bytes: 'Bytes',
    outcome: 'Outcome',
    file: 'File',
    picture: (disk) => `Disk ${disk}, track by track`,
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
    diskList: (n) => `The ${n === 1 ? 'disk' : `${n} disks`}, one line each`,
    noFile: 'no file',
    zip: (name) => `All files as one zip (${name})`,
    json: (name) => `The report as JSON (${name})`,
    nothingToSave: 'd88cut writes no file from this image.',
    pictureCut: (n) => `The picture shows the first ${n} records.`,
    noPicture: (disk) => `Disk ${disk} has no record to show.`,
    putHeading: 'Put edited items back',
    putHelp:
      'Choose or drop edited item files (PROG, OP, MUS00 to MUS09, each of its own size) to get a copy of this image with them put back where d88cut reads them. The image itself stays as it is.',
    putChoose: 'Item files',
    putDownload: (name) => `The new image (${name})`,
    putIgnored: (names) => `Not named like an item, so left out: ${names.join(', ')}.`,
    putTaken: (from, to) => `${from} is taken as ${to}.`,
    putNone:
      'None of these files is named like an item (PROG, OP, MUS00 to MUS09), so nothing was put back.',
    disk: 'Disk',
    surveyHeading: (n) => `${n} images`,
    surveying: (at, n, name) => `Reading ${at} of ${n}: ${name}…`,
    surveyed: (n) => `Done: ${n} images.`,
    surveyFile: 'File',
    surveyVerdict: 'Verdict',
    surveyWhole: 'Whole',
    surveyShort: 'Short',
    surveySkipped: 'Skipped',
    surveyOpen: (name) => `Open the report of ${name}`,
    surveyFailed: (why) => `could not be read: ${why}`,
  },
  ja: {
    tagline:
      'D88 形式のフロッピーディスクイメージの最初のディスクから PROG、OP、MUS00〜MUS09 を切り出し、イメージの中身を表示します。イメージがこのコンピューターの外に送られることはありません。',
    language: '言語 ',
    choose: 'D88 イメージ',
    drop: 'このページのどこにでもイメージをドロップすることもできます。複数のイメージやフォルダーをドロップすると、まとめて調べます。',
    items: (disk) => `d88cut がディスク ${disk} から切り出すもの`,
    item: '項目',
    bytes: 'バイト数',
    outcome: '結果',
    file: 'ファイル',
    picture: (disk) => `ディスク ${disk} のトラックごとの図`,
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
    diskList: (n) => `ディスク ${n} 枚の一覧`,
    noFile: 'ファイルなし',
    zip: (name) => `全ファイルを 1 つの zip で (${name})`,
    json: (name) => `レポートを JSON で (${name})`,
    nothingToSave: 'このイメージから d88cut が書き出すファイルはありません。',
    pictureCut: (n) => `図には最初の ${n} レコードだけを示しています。`,
    noPicture: (disk) => `ディスク ${disk} には表示できるレコードがありません。`,
    putHeading: '編集した項目を戻す',
    putHelp:
      '編集した項目のファイル (PROG、OP、MUS00〜MUS09、それぞれ元の大きさ) を選ぶかドロップすると、d88cut が読む場所にそれらを戻したこのイメージのコピーが得られます。イメージ自体は変わりません。',
    putChoose: '項目のファイル',
    putDownload: (name) => `新しいイメージ (${name})`,
    putIgnored: (names) => `項目の名前ではないため除きました: ${names.join('、')}。`,
    putTaken: (from, to) => `${from} を ${to} として扱います。`,
    putNone: '項目の名前 (PROG、OP、MUS00〜MUS09) のファイルがないため、何も戻していません。',
    disk: 'ディスク',
    surveyHeading: (n) => `イメージ ${n} 個`,
    surveying: (at, n, name) => `${n} 個中 ${at} 個目を読み込み中: ${name}…`,
    surveyed: (n) => `完了: イメージ ${n} 個`,
    surveyFile: 'ファイル',
    surveyVerdict: '判定',
    surveyWhole: '完全',
    surveyShort: '一部だけ',
    surveySkipped: 'スキップ',
    surveyOpen: (name) => `${name} のレポートを開きます`,
    surveyFailed: (why) => `読み込めませんでした: ${why}`,
  },
};

// The language of the browser's first choice that the page speaks.
export function browserLanguage(languages) {
  return languages.some((tag) => /^ja\b/i.test(tag)) ? 'ja' : 'en';
}
