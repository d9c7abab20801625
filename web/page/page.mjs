// The page around d88cut, d88info and d88put compiled to WebAssembly: it
// hands the chosen file to the programs, then shows what they print and
// offers what they write. What the image holds and what becomes of each item
// is theirs to decide and to word; the page shows their words and draws
// their results. Several files at once are surveyed, a row each.

import {$, drawPicture, element, itemColour, offer, startPicture} from './picture.mjs';
import {decodeOutput, loadWords, run, startPrograms} from './programs.mjs';
import {itemOf} from './items.mjs';
import {putBack, renderPut} from './put.mjs';
import {browserLanguage, kLargestFile, say, sayCount, TEXT, useWords} from './words.mjs';
import {storedZip} from './zip.mjs';

let language = browserLanguage(navigator.languages || [navigator.language || 'en']);
let shown = null; // the results on screen, kept to redraw in another language
let survey = null; // the rows of a survey of several files
let urls = []; // the downloads' blob URLs, revoked when replaced
let runs = 0; // a newer file wins over one still being read
let wordsLoaded = false; // the programs' word table, taken at the first image

const t = () => TEXT[language];

// More disks than this fold their list.
const kOpenDiskList = 4;

// A download's address, for the Blob that `make` gives, made the first time
// it is wanted (see makeWantedLink): each is a call to the browser, and the
// sample's fourteen, with the zip, took longer than any of the programs' runs.
function later(make) {
  let url = null;
  return () => {
    if (!url) {
      url = URL.createObjectURL(make());
      urls.push(url);
    }
    return url;
  };
}

function forgetLinks() {
  for (const url of urls) {
    URL.revokeObjectURL(url);
  }
  urls = [];
}

async function ensureWords() {
  if (!wordsLoaded) {
    useWords(await loadWords());
    wordsLoaded = true;
  }
}

// The image as the programs are given it, its bytes a File or a Blob: a
// name that starts with '-' must not be taken for an option.
const imageOf = (bytes, name) => ({
  bytes,
  name,
  argument: name.startsWith('-') ? './' + name : name,
});

function renderSurvey() {
  $('survey').hidden = !survey;
  if (!survey) {
    return;
  }
  const words = t();
  $('survey-heading').textContent = words.surveyHeading(survey.rows.length);
  const body = $('survey-table').tBodies[0];
  body.replaceChildren();
  for (const row of survey.rows) {
    const open = element('button', {type: 'button', textContent: row.name});
    open.setAttribute('aria-label', words.surveyOpen(row.name));
    open.addEventListener('click', () => readImage(row.file, true));
    const verdict = row.problem
      ? row.problem(words)
      : row.counts === undefined
        ? ''
        : row.verdict
          ? say(language, `verdict.${row.verdict}`)
          : say(language, 'page.looksRight');
    const count = (name) => (row.counts ? String(row.counts[name]) : '');
    body.append(
      element('tr', {}, [
        element('td', {}, [open]),
        element('td', {textContent: verdict}),
        element('td', {className: 'bytes', textContent: count('whole')}),
        element('td', {className: 'bytes', textContent: count('short')}),
        element('td', {className: 'bytes', textContent: count('skipped')}),
      ]),
    );
  }
}

function render() {
  const words = t();
  for (const node of document.querySelectorAll('[data-text]')) {
    node.textContent = words[node.dataset.text];
  }
  const disk = shown ? shown.disk : 0;
  for (const node of document.querySelectorAll('[data-disk-text]')) {
    node.textContent = words[node.dataset.diskText](disk);
  }
  document.documentElement.lang = language;
  $('language').value = language;
  renderSurvey();
  if (survey && survey.status) {
    $('status').textContent = survey.status(words);
    $('status').className = '';
  }
  if (!shown) {
    $('report').hidden = true;
    return;
  }
  // A problem is kept as words to say, so that it follows the language.
  $('status').textContent = shown.problem ? shown.problem(words) : words.done(shown.name);
  $('status').className = shown.problem ? 'bad' : '';
  const printed = shown.printed[language];
  $('report').hidden = !printed;
  if (!printed) {
    return;
  }
  $('file-name').textContent = shown.name;
  const verdict = $('verdict');
  // The report in the page's language, as d88info --json words it.
  const info = shown.info[language];
  const notD88 = Boolean(info) && info.verdict !== null;
  // A file that is no D88 image is said so here, with no command to run.
  $('d88cut-output').textContent = notD88
    ? say(language, 'page.notD88File', {name: shown.name, verdict: info.verdict.text})
    : decodeOutput(printed.cut);
  $('d88info-output').textContent = printed.text ? decodeOutput(printed.text) : '';
  offer('zip', shown.zip, words.zip);
  offer('json', shown.jsonLinks[language], words.json);
  $('nothing').hidden = Boolean(shown.zip);

  renderPut(shown, language);
  const disks = $('disks');
  const body = $('items').tBodies[0];
  body.replaceChildren();
  disks.replaceChildren();
  $('disk-list').hidden = !info;
  $('disk-choice').hidden = !info || info.diskCount < 2 || notD88;
  if (!info) {
    verdict.textContent = decodeOutput(shown.json[language].output);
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
  const choice = $('disk');
  choice.replaceChildren();
  for (const each of info.disks) {
    const tracks = sayCount(language, each.tracks.length, 'page.oneTrack', 'page.tracks');
    disks.append(element('li', {textContent: each.text + tracks}));
    choice.append(element('option', {value: String(each.index), textContent: each.text}));
  }
  choice.value = String(shown.disk);

  info.items.forEach((item, index) => {
    const bytes = shown.cut.files.get(item.name);
    const file = bytes
      ? element('a', {
          href: '#',
          makeUrl: shown.links.get(item.name),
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

// The name of a file without its extension, for the names of downloads.
const stemOf = (name) => name.replace(/\.[^.]*$/, '') || name;

// The downloads of what d88cut wrote: each file, and all of them as a zip.
function offerFiles(result) {
  const stem = stemOf(result.name);
  result.links = new Map();
  const written = [];
  const info = result.info[language];
  const order = info ? info.items.map((item) => item.name) : [];
  for (const fileName of [...order, ...result.cut.files.keys()]) {
    const bytes = result.cut.files.get(fileName);
    if (bytes && !result.links.has(fileName)) {
      result.links.set(
        fileName,
        later(() => new Blob([bytes], {type: 'application/octet-stream'})),
      );
      written.push([fileName, bytes]);
    }
  }
  result.zip = written.length
    ? {
        name: `${stem}.zip`,
        url: later(() => new Blob([storedZip(written, new Date())], {type: 'application/zip'})),
      }
    : null;
}

// d88cut, d88info and d88info --json on the shown image and disk, in one
// language: the page runs the other only when it is asked for.
async function runIn(result, each) {
  const disk = result.disk > 0 ? ['--disk', String(result.disk)] : [];
  // The report as JSON runs in a worker of its own, beside the others.
  const [cut, text, json] = await Promise.all([
    run(['d88cut', ...disk], result.image, each),
    run(['d88info', ...disk], result.image, each),
    run(['d88info', '--json', ...disk], result.image, each),
  ]);
  result.printed[each] = {cut: cut.output, text: text.output};
  result.json[each] = json;
  if (json.status === 0) {
    result.info[each] = json.info;
    const stem = stemOf(result.name);
    result.jsonLinks[each] = {
      name: `${stem}.json`,
      url: later(() => new Blob([json.output], {type: 'application/json'})),
    };
  }
  // The files are the same in every language.
  if (!result.cut) {
    result.cut = cut;
    offerFiles(result);
  }
}

// A fresh result for an image, on one disk.
const resultOf = (name, image, disk) => ({
  name,
  image,
  disk,
  cut: null,
  printed: {},
  json: {},
  info: {},
  jsonLinks: {},
  put: null,
});

async function readImage(file, fromSurvey = false) {
  const run_ = ++runs;
  const name = file.name || 'image.d88';
  document.body.dataset.state = 'working';
  if (!fromSurvey) {
    survey = null;
    renderSurvey();
  }
  $('status').textContent = t().working(name);
  $('status').className = '';
  forgetLinks();
  shown = null;
  $('report').hidden = true;
  let result = resultOf(name, null, 0);
  try {
    if (file.size > kLargestFile) {
      result.problem = (words) => words.tooLarge(name, file.size);
    } else {
      await ensureWords();
      // The workers read the file themselves.
      result = resultOf(name, imageOf(file, name), 0);
      await runIn(result, language);
    }
  } catch (error) {
    const why = error.message || String(error);
    result = resultOf(name, null, 0);
    result.problem = error.unreadable
      ? (words) => words.unreadable(name, why)
      : (words) => words.failed(name, why);
  }
  if (run_ !== runs) {
    return;
  }
  shown = result;
  render();
  document.body.dataset.state = 'done';
}

// The same image on another of its disks: d88cut's files, the report and
// the put-back all follow.
async function chooseDisk(disk) {
  if (!shown || !shown.image || disk === shown.disk) {
    return;
  }
  const run_ = ++runs;
  document.body.dataset.state = 'working';
  $('status').textContent = t().working(shown.name);
  forgetLinks();
  const result = resultOf(shown.name, shown.image, disk);
  try {
    await runIn(result, language);
  } catch (error) {
    result.problem = (words) => words.failed(result.name, error.message || String(error));
  }
  if (run_ !== runs) {
    return;
  }
  shown = result;
  render();
  document.body.dataset.state = 'done';
}

// The page in another language: the programs run in it once, then it is
// kept.
async function speak(chosen) {
  language = chosen;
  const result = shown;
  if (result && result.image && !result.printed[chosen]) {
    document.body.dataset.state = 'working';
    try {
      await runIn(result, chosen);
    } catch (error) {
      result.problem = (words) => words.failed(result.name, error.message || String(error));
    }
    document.body.dataset.state = 'done';
  }
  if (shown === result) {
    render();
  }
}

// Several files: a row for each with its verdict and what becomes of its
// items, read one after another; a row opens that file's report.
async function surveyFiles(files) {
  const run_ = ++runs;
  forgetLinks();
  shown = null;
  survey = {rows: files.map((file) => ({file, name: file.name}))};
  document.body.dataset.state = 'working';
  render();
  const rows = survey.rows;
  try {
    await ensureWords();
  } catch (error) {
    survey.status = (words) => words.failed(rows[0].name, error.message || String(error));
  }
  for (let i = 0; i < rows.length && wordsLoaded; ++i) {
    const row = rows[i];
    survey.status = (words) => words.surveying(i + 1, rows.length, row.name);
    render();
    try {
      if (row.file.size > kLargestFile) {
        row.problem = (words) => words.tooLarge(row.name, row.file.size);
      } else {
        const json = await run(['d88info', '--json'], imageOf(row.file, row.name), language);
        const info = json.info;
        row.verdict = info.verdict ? info.verdict.code : null;
        row.counts = {whole: 0, short: 0, skipped: 0};
        for (const item of info.items) {
          row.counts[item.outcome] += 1;
        }
      }
    } catch (error) {
      const why = error.message || String(error);
      row.problem = (words) => words.surveyFailed(why);
    }
    if (run_ !== runs) {
      return;
    }
  }
  survey.status = (words) => words.surveyed(rows.length);
  render();
  document.body.dataset.state = 'done';
}

// One image is read; several are surveyed.
function readFiles(files) {
  if (files.length === 1) {
    readImage(files[0]);
  } else if (files.length > 1) {
    surveyFiles(files);
  }
}

// The files of a drop, those in dropped folders included, in name order.
async function droppedFiles(transfer) {
  const entries = [...transfer.items]
    .map((item) => (item.webkitGetAsEntry ? item.webkitGetAsEntry() : null))
    .filter(Boolean);
  if (!entries.some((entry) => entry.isDirectory)) {
    return [...transfer.files];
  }
  const files = [];
  const walk = async (entry) => {
    if (entry.isFile) {
      files.push([
        entry.fullPath,
        await new Promise((resolve, reject) => entry.file(resolve, reject)),
      ]);
      return;
    }
    const reader = entry.createReader();
    for (;;) {
      const batch = await new Promise((resolve, reject) => reader.readEntries(resolve, reject));
      if (batch.length === 0) {
        break;
      }
      for (const each of batch) {
        await walk(each);
      }
    }
  };
  for (const entry of entries) {
    await walk(entry);
  }
  return files.sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0)).map(([, file]) => file);
}

// A link whose address is made when wanted gets it as it is pointed at,
// focused or clicked, before the browser follows it.
function makeWantedLink(event) {
  const anchor = event.target.closest ? event.target.closest('a') : null;
  if (anchor && anchor.makeUrl) {
    anchor.href = anchor.makeUrl();
    anchor.makeUrl = null;
  }
}

function startPage() {
  startPicture();
  for (const type of ['pointerover', 'pointerdown', 'focusin', 'click']) {
    document.addEventListener(type, makeWantedLink, {capture: true});
  }
  // The programs' worker and their words, made ready while the page waits
  // for a file, so that reading one starts at once.
  startPrograms();
  // A first run of each worker, so that the next starts on a warm one.
  Promise.all([ensureWords(), run(['d88info', '--json'], null)])
    .catch(() => {})
    .then(() => {
      document.body.dataset.ready = 'true';
    });
  $('image').addEventListener('change', (event) => {
    readFiles([...event.target.files]);
    // Emptied, the chooser sees the same file chosen again as a change, so an
    // image edited since is read anew.
    event.target.value = '';
  });
  $('put-files').addEventListener('change', (event) => {
    if (event.target.files.length) {
      putBack(shown, [...event.target.files], later, render);
    }
    event.target.value = '';
  });
  $('language').addEventListener('change', (event) => {
    speak(event.target.value);
  });
  $('disk').addEventListener('change', (event) => {
    chooseDisk(Number(event.target.value));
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
  document.addEventListener('drop', async (event) => {
    event.preventDefault();
    document.body.classList.remove('dragging');
    const plain = [...event.dataTransfer.files];
    // Item files dropped on a shown image go back into it; anything else is
    // read as an image, or several as a survey.
    if (shown && shown.image && plain.length && plain.every((file) => itemOf(file.name))) {
      putBack(shown, plain, later, render);
    } else {
      readFiles(await droppedFiles(event.dataTransfer));
    }
  });
  render();
}

// In the programs' worker there is no page to start.
if (typeof document !== 'undefined') {
  startPage();
}
