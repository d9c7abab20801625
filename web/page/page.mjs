// The page around d88cut and d88info compiled to WebAssembly: it hands the
// chosen file to the programs, then shows what they print and offers what
// they write. What the image holds and what becomes of each item is theirs
// to decide; the page words and draws their results.

import {decodeOutput} from './decode.mjs';
import {$, drawPicture, element, itemColour} from './picture.mjs';
import {run} from './programs.mjs';
import {browserLanguage, kLargestFile, TEXT} from './words.mjs';
import {storedZip} from './zip.mjs';

let language = browserLanguage(navigator.languages || [navigator.language || 'en']);
let shown = null; // the results on screen, kept to redraw in another language
let urls = []; // the downloads' blob URLs, revoked when replaced
let runs = 0; // a newer file wins over one still being read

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

function outcomeWords(item) {
  const words = t();
  if (item.unread && item.unread.reason === 'cannot hold') {
    return words.reasons['cannot hold']();
  }
  let text =
    item.outcome === 'whole'
      ? words.whole
      : item.outcome === 'short'
        ? words.short(item)
        : words.skipped;
  if (item.everyByte !== null) {
    text += words.everyByte(item);
  }
  if (item.unread) {
    text += words.reasons[item.unread.reason](item.unread);
  }
  return text;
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
  $('disk-list').hidden = !info;
  if (!info) {
    verdict.textContent = decodeOutput(shown.json.output);
    $('picture').hidden = true;
    return;
  }
  // A few disks are listed open; many fold, the items above them.
  $('disk-count').textContent = words.diskList(info.diskCount);
  $('disk-list').open = info.diskCount <= kOpenDiskList;
  $('picture').hidden = false;
  verdict.className = info.verdict === null ? '' : 'bad';
  verdict.textContent =
    words.disks(info.diskCount) +
    (info.verdict === null
      ? words.looksRight
      : words.notD88(words.verdicts[info.verdict] || info.verdict));
  for (const disk of info.disks) {
    const line = !disk.readable
      ? words.diskGone(disk)
      : words.disk(disk, quotedName(disk)) +
        (disk.sizeNote ? words.sizeNotes[disk.sizeNote.kind](disk) : '') +
        words.tracks(disk.tracks.length);
    disks.append(element('li', {textContent: line}));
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
  drawPicture(info, words, language);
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
