// The page around d88cut, d88info and d88put compiled to WebAssembly: it
// hands the chosen file to the programs, then shows what they print and
// offers what they write. What the image holds and what becomes of each item
// is theirs to decide and to word; the page shows their words and draws
// their results.

import {$, drawPicture, element, itemColour, offer} from './picture.mjs';
import {decodeOutput, loadWords, run} from './programs.mjs';
import {itemOf} from './items.mjs';
import {putBack, renderPut} from './put.mjs';
import {browserLanguage, kLargestFile, say, sayCount, TEXT, useWords} from './words.mjs';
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
  // The report in the page's language, as d88info --json words it.
  const info = shown.info && shown.info[language];
  const notD88 = Boolean(info) && info.verdict !== null;
  // A file that is no D88 image is said so here, with no command to run.
  $('d88cut-output').textContent = notD88
    ? say(language, 'page.notD88File', {name: shown.name, verdict: info.verdict.text})
    : decodeOutput(printed.cut);
  $('d88info-output').textContent = printed.text ? decodeOutput(printed.text) : '';
  offer('zip', shown.zip, words.zip);
  offer('json', shown.jsonLinks && shown.jsonLinks[language], words.json);
  $('nothing').hidden = Boolean(shown.zip);

  renderPut(shown, language);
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
      ? say(language, 'page.notD88', {verdict: info.verdict.text})
      : say(language, 'page.looksRight'));
  for (const disk of info.disks) {
    const tracks = sayCount(language, disk.tracks.length, 'page.oneTrack', 'page.tracks');
    disks.append(element('li', {textContent: disk.text + tracks}));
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
        element('td', {textContent: item.outcomeText}),
        element('td', {}, [file]),
      ]),
    );
  });
  if (!notD88) {
    drawPicture(info, words, language);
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
        // The report's words come in the language of each run.
        result.json = {};
        for (const each of ['en', 'ja']) {
          result.json[each] = await run(['d88info', '--json'], image, each);
        }
        if (result.json.en.status === 0) {
          result.info = {};
          for (const each of ['en', 'ja']) {
            result.info[each] = JSON.parse(new TextDecoder().decode(result.json[each].output));
          }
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
    const order = result.info ? result.info.en.items.map((item) => item.name) : [];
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
      result.jsonLinks = {};
      for (const each of ['en', 'ja']) {
        result.jsonLinks[each] = {
          name: `${stem}.json`,
          url: link(new Blob([result.json[each].output], {type: 'application/json'})),
        };
      }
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
    putBack(shown, [...event.target.files], link, render);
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
  if (shown && shown.image && files.length && files.every((file) => itemOf(file.name))) {
    putBack(shown, files, link, render);
  } else if (files.length) {
    readImage(files[0]);
  }
});
render();
