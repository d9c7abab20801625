// The page around d88cut and d88info compiled to WebAssembly: it hands the
// chosen file to the programs, then shows what they print and offers what
// they write. What the image holds and what becomes of each item is theirs
// to decide; the page words and draws their results.

import {decodeOutput} from './decode.mjs';
import {$, drawPicture, element, itemColour} from './picture.mjs';
import {loadWords, run} from './programs.mjs';
import {browserLanguage, hex, kLargestFile, say, sayCount, TEXT, useWords} from './words.mjs';
import {storedZip} from './zip.mjs';

let language = browserLanguage(navigator.languages || [navigator.language || 'en']);
let shown = null; // the results on screen, kept to redraw in another language
let urls = []; // the downloads' blob URLs, revoked when replaced
let runs = 0; // a newer file wins over one still being read
let wordsLoaded = false; // the programs' word table, taken at the first image

const t = () => TEXT[language];

// More disks than this fold their list.
const kOpenDiskList = 4;

function link(blob) {
  const url = URL.createObjectURL(blob);
  urls.push(url);
  return url;
}

function quotedName(disk) {
  if (disk.name.text !== null) {
    return `"${disk.name.text}"`;
  }
  // Bytes that do not decode are shown as d88info shows them.
  let text = '"';
  for (let i = 0; i < disk.name.hex.length; i += 2) {
    const value = parseInt(disk.name.hex.substr(i, 2), 16);
    text +=
      value >= 0x20 && value <= 0x7e && value !== 0x22 && value !== 0x5c
        ? String.fromCharCode(value)
        : '\\x' + disk.name.hex.substr(i, 2);
  }
  return text + '"';
}

// The words d88info gives an item's outcome, from the codes of its JSON.
function outcomeWords(item) {
  const unread = item.unread;
  if (unread && unread.reason === 'cannotHold') {
    return say(language, 'reason.cannotHold');
  }
  let text =
    item.outcome === 'whole'
      ? say(language, 'outcome.whole')
      : item.outcome === 'short'
        ? say(language, 'outcome.short', item)
        : say(language, 'outcome.skipped');
  if (item.everyByte !== null) {
    const code = item.outcome === 'whole' ? 'outcome.everyByte' : 'outcome.everyByteRead';
    text += say(language, code, {value: hex(item.everyByte)});
  }
  if (unread) {
    const at = unread.sector;
    const address = at ? say(language, 'report.address', at) : '';
    text += say(language, `reason.${unread.reason}`, {
      ...unread,
      ...at,
      address,
      sector: `${address} N ${at ? at.n : ''}`,
      bytes: unread.foundBytes,
    });
    if (unread.laterPresent === 1) {
      text += say(language, 'reason.laterPresentOne', {name: item.name});
    } else if (unread.laterPresent > 1) {
      text += say(language, 'reason.laterPresent', {count: unread.laterPresent, name: item.name});
    }
  }
  return text;
}

// A disk's line, as d88info's report gives it.
function diskWords(disk) {
  if (!disk.readable) {
    return say(language, 'report.diskGone', disk);
  }
  const name = quotedName(disk) + (disk.name.terminated ? '' : say(language, 'disk.noTerminator'));
  const media = hex(disk.mediaType) + (disk.mediaName ? ` (${disk.mediaName})` : '');
  let text = say(language, 'report.disk', {index: disk.index, name, media});
  const layout = disk.layout;
  if (!disk.mediaAgrees && disk.mediaName) {
    text += say(language, 'disk.mediaDisagrees', {
      kind: layout.kind,
      cylinders: sayCount(language, layout.cylinders, 'count.cylinder', 'count.cylinders'),
      sides: sayCount(language, layout.sides, 'count.side', 'count.sides'),
      sectors: layout.sectorsPerTrack,
      bytes: layout.sectorBytes,
    });
  }
  if (disk.writeProtect) {
    text += say(language, 'disk.writeProtected', {value: hex(disk.writeProtect)});
  }
  if (disk.sizeNote) {
    const code = {
      'below header': 'disk.belowHeader',
      'cut short': 'disk.cutShort',
      'trailing bytes': 'disk.trailingBytes',
    }[disk.sizeNote.kind];
    text += say(language, code, {size: disk.sizeField, bytes: disk.sizeNote.bytes});
  }
  return text + sayCount(language, disk.tracks.length, 'page.oneTrack', 'page.tracks');
}

// A link of the downloads, shown only where there is something to offer;
// a hidden one keeps no address or name of an earlier image.
function offer(id, download, words) {
  const anchor = $(id);
  anchor.hidden = !download;
  if (download) {
    anchor.href = download.url;
    anchor.download = download.name;
    anchor.textContent = words(download.name);
  } else {
    anchor.removeAttribute('href');
    anchor.removeAttribute('download');
    anchor.textContent = '';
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
  $('status').className = shown.problem ? 'bad' : '';
  $('report').hidden = !shown.info && !shown.cut;
  if (!shown.cut) {
    return;
  }
  $('file-name').textContent = shown.name;
  const printed = shown.printed[language];
  const verdict = $('verdict');
  const notD88 = shown.info && shown.info.verdict !== null;
  // A file that is no D88 image is said so here, with no command to run.
  $('d88cut-output').textContent = notD88
    ? say(language, 'page.notD88File', {
        name: shown.name,
        verdict: say(language, `verdict.${shown.info.verdict.code}`),
      })
    : decodeOutput(printed.cut);
  $('d88info-output').textContent = printed.text ? decodeOutput(printed.text) : '';
  offer('zip', shown.zip, words.zip);
  offer('json', shown.jsonLink, words.json);
  $('nothing').hidden = Boolean(shown.zip);

  renderPut();
  const info = shown.info;
  const disks = $('disks');
  const body = $('items').tBodies[0];
  body.replaceChildren();
  disks.replaceChildren();
  $('disk-list').hidden = !info;
  if (!info) {
    verdict.textContent = decodeOutput(shown.json.output);
    $('picture').hidden = true;
    return;
  }
  // A few disks are listed open; many fold, the items above them.
  $('disk-count').textContent = words.diskList(info.diskCount);
  $('disk-list').open = info.diskCount <= kOpenDiskList;
  $('picture').hidden = notD88;
  verdict.className = notD88 ? 'bad' : '';
  verdict.textContent =
    say(language, 'page.diskCount', {
      disks: sayCount(language, info.diskCount, 'count.disk', 'count.disks'),
    }) +
    (notD88
      ? say(language, 'page.notD88', {verdict: say(language, `verdict.${info.verdict.code}`)})
      : say(language, 'page.looksRight'));
  for (const disk of info.disks) {
    disks.append(element('li', {textContent: diskWords(disk)}));
  }

  info.items.forEach((item, index) => {
    const bytes = shown.cut.files.get(item.name);
    const file = bytes
      ? element('a', {
          href: shown.links.get(item.name),
          download: item.name,
          textContent: item.name,
        })
      : words.noFile;
    body.append(
      element('tr', {}, [
        element('td', {}, [
          element('span', {className: 'swatch', style: `background: ${itemColour(index)}`}),
          item.name,
        ]),
        element('td', {className: 'bytes', textContent: item.length}),
        element('td', {textContent: outcomeWords(item)}),
        element('td', {}, [file]),
      ]),
    );
  });
  if (!notD88) {
    drawPicture(info, words, language);
  }
}

// The put section: what the chosen item files change, and the new image
// or d88put's own words for why it would not write one.
function renderPut() {
  const words = t();
  const put = shown.put;
  $('put').hidden = !shown.image || !shown.info || shown.info.verdict !== null;
  $('put-changes').replaceChildren();
  $('put-said').textContent = '';
  offer('put-download', put && put.download, words.putDownload);
  if (!put) {
    return;
  }
  const said = [decodeOutput(put.printed[language])];
  if (put.ignored.length) {
    said.push(words.putIgnored(put.ignored));
  }
  $('put-said').textContent = said.filter(Boolean).join('\n');
  $('put-said').className = put.status === 0 ? '' : 'bad';
  if (put.status !== 0) {
    return;
  }
  for (const item of shown.info.items.filter((each) => put.names.includes(each.name))) {
    const sectors = item.sectors;
    $('put-changes').append(
      element('li', {
        textContent: say(language, 'page.putItem', {
          name: item.name,
          count: sectors.length,
          first: say(language, 'report.address', sectors[0]),
          last: say(language, 'report.address', sectors[sectors.length - 1]),
        }),
      }),
    );
  }
}

const kItemName = /^(PROG|OP|MUS0[0-9])$/;

// Runs d88put on the shown image with the item files given, in both
// languages; the new image comes from the first run.
async function putBack(files) {
  const image = shown && shown.image;
  if (!image) {
    return;
  }
  const chosen = [];
  const ignored = [];
  for (const file of files) {
    (kItemName.test(file.name) ? chosen : ignored).push(file);
  }
  const given = [];
  for (const file of chosen) {
    given.push([file.name, new Uint8Array(await file.arrayBuffer())]);
  }
  const dot = image.name.lastIndexOf('.');
  const newName =
    dot > 0 ? `${image.name.slice(0, dot)}-new${image.name.slice(dot)}` : `${image.name}-new`;
  const put = {ignored: ignored.map((file) => file.name), names: [], printed: {}};
  for (const each of ['en', 'ja']) {
    const result = await run(['d88put'], image, each, given, [newName]);
    put.printed[each] = result.output;
    put.status = result.status;
    if (each === 'en' && result.status === 0) {
      const made = result.files.get(newName);
      put.download = {
        name: newName,
        url: link(new Blob([made], {type: 'application/octet-stream'})),
      };
      put.bytes = made;
    }
  }
  put.names = given.map(([name]) => name);
  if (image === (shown && shown.image)) {
    shown.put = put;
    render();
  }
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
        if (!wordsLoaded) {
          useWords(await loadWords());
          wordsLoaded = true;
        }
        // A name that starts with '-' must not be taken for an option.
        const image = {bytes, name, argument: name.startsWith('-') ? './' + name : name};
        result.image = image;
        // Each language's run prints in it; the files are the same in both.
        result.printed = {};
        for (const each of ['en', 'ja']) {
          const cut = await run(['d88cut'], image, each);
          const text = await run(['d88info'], image, each);
          result.cut = result.cut || cut;
          result.printed[each] = {cut: cut.output, text: text.output};
        }
        result.json = await run(['d88info', '--json'], image, 'en');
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
      result.zip = {
        name: zipName,
        url: link(new Blob([storedZip(written, new Date())], {type: 'application/zip'})),
      };
    }
    if (result.info) {
      result.jsonLink = {
        name: `${stem}.json`,
        url: link(new Blob([result.json.output], {type: 'application/json'})),
      };
    }
  }
  shown = result;
  render();
  document.body.dataset.state = 'done';
}

$('image').addEventListener('change', (event) => {
  if (event.target.files.length) {
    readImage(event.target.files[0]);
  }
  // Emptied, the chooser sees the same file chosen again as a change, so an
  // image edited since is read anew.
  event.target.value = '';
});
$('put-files').addEventListener('change', (event) => {
  if (event.target.files.length) {
    putBack([...event.target.files]);
  }
  event.target.value = '';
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
  const files = [...event.dataTransfer.files];
  // Item files dropped on a shown image go back into it; anything else is
  // read as an image.
  if (shown && shown.image && files.length && files.every((file) => kItemName.test(file.name))) {
    putBack(files);
  } else if (files.length) {
    readImage(files[0]);
  }
});
render();
