// Opens the page from disk in Debian's Chromium, gives it the sample, the
// damaged sample and odd images, and checks that what it offers is what the
// native d88cut writes and the native d88info prints for the same image.
//
// node page_test.mjs --page d88cut.html --browser /usr/bin/chromium
//     --d88cut D88CUT --d88info D88INFO --make-sample MAKE_SAMPLE
//     --make-images MAKE_WEB_IMAGES --folder FOLDER

import assert from 'node:assert/strict';
import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {after, before, test} from 'node:test';
import {pathToFileURL} from 'node:url';

import {launchChromium} from './chromium.mjs';

const options = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}
for (const name of [
  'page',
  'browser',
  'd88cut',
  'd88info',
  'd88put',
  'make-sample',
  'make-images',
  'folder',
]) {
  assert.ok(options[name], `--${name} is missing`);
}

const folder = path.resolve(options.folder);
fs.rmSync(folder, {recursive: true, force: true});
const images = path.join(folder, 'images');
fs.mkdirSync(images, {recursive: true});

function run(program, args, where, environment = {}) {
  const result = spawnSync(program, args, {cwd: where, env: {...process.env, ...environment}});
  assert.equal(result.error, undefined, `${program}: ${result.error}`);
  return result;
}

run(options['make-sample'], ['sample.d88'], images);
run(options['make-sample'], ['damaged.d88', '2:1', '27:14', '9:3:crc', '29:5:deleted'], images);
run(options['make-images'], [images], images);
// Past the largest file the page reads; sparse, so it costs no disk.
fs.truncateSync(fs.openSync(path.join(images, 'large.d88'), 'w'), 256 * 1024 * 1024 + 1);
// The page alone in a folder, as a user keeps it.
const alone = path.join(folder, 'alone', 'd88cut.html');
fs.mkdirSync(path.dirname(alone));
fs.copyFileSync(options.page, alone);
// A name past ASCII goes into d88cut's summary line as UTF-8.
fs.copyFileSync(path.join(images, 'damaged.d88'), path.join(images, '壊れた 2.d88'));

// What the native programs make of an image, each in a folder that holds
// only a link to it, as the page's own runs do; once for each image.
const natives = new Map();
function native(name) {
  if (!natives.has(name)) {
    natives.set(name, runNative(name));
  }
  return natives.get(name);
}

function runNative(name) {
  fs.rmSync(path.join(folder, 'native', name), {recursive: true, force: true});
  const where = (kind) => {
    const dir = path.join(folder, 'native', name, kind);
    fs.mkdirSync(dir, {recursive: true});
    fs.symlinkSync(path.join(images, name), path.join(dir, name));
    return dir;
  };
  const cutFolder = where('cut');
  // stdout and stderr in one file, in the order a console would show them.
  const log = path.join(folder, 'native', name, 'd88cut.out');
  const fd = fs.openSync(log, 'w');
  const cut = spawnSync(options.d88cut, [name], {
    cwd: cutFolder,
    stdio: ['ignore', fd, fd],
    env: {...process.env, LC_ALL: 'C.UTF-8'},
  });
  fs.closeSync(fd);
  assert.equal(cut.error, undefined);
  const files = new Map();
  for (const file of fs.readdirSync(cutFolder).sort()) {
    const stat = fs.lstatSync(path.join(cutFolder, file));
    if (stat.isFile()) {
      files.set(file, fs.readFileSync(path.join(cutFolder, file)));
    }
  }
  const json = run(options.d88info, ['--json', name], where('json'));
  const text = run(options.d88info, [name], where('text'), {LC_ALL: 'C.UTF-8'});
  return {cutStatus: cut.status, output: fs.readFileSync(log), files, json, text};
}

// As a console shows it: d88cut's own message in Shift_JIS, the rest UTF-8.
function decode(bytes) {
  return bytes
    .toString('latin1')
    .split(/(?<=\n)/)
    .map((line) => {
      const raw = Buffer.from(line, 'latin1');
      try {
        return new TextDecoder('utf-8', {fatal: true}).decode(raw);
      } catch (error) {
        return new TextDecoder('shift_jis').decode(raw);
      }
    })
    .join('');
}

async function launch(locale, address = pathToFileURL(alone).href) {
  const context = await launchChromium(options.browser, folder, {locale});
  const left = [];
  context.on('request', (request) => {
    if (!/^(file|data|blob):/.test(request.url()) && request.url() !== address) {
      left.push(request.url());
    }
  });
  const page = context.pages()[0] || (await context.newPage());
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') {
      problems.push(message.text());
    }
  });
  await page.goto(address);
  return {context, page, left, problems};
}

async function waitForReport(page, name) {
  await page.waitForFunction(
    (wanted) =>
      document.body.dataset.state === 'done' &&
      document.getElementById('status').textContent.includes(wanted),
    name,
    {timeout: 30000},
  );
}

// The page in another language, once it has run the programs in it.
async function speak(page, chosen) {
  await page.selectOption('#language', chosen);
  await page.waitForFunction(
    (wanted) =>
      document.documentElement.lang === wanted && document.body.dataset.state !== 'working',
    chosen,
  );
}

async function open(page, name) {
  await page.setInputFiles('#image', path.join(images, name));
  await waitForReport(page, name);
}

async function downloads(page) {
  // Each link pointed at first, as a person's would be, which makes its
  // address.
  const links = await page.$$eval('a[download]', (all) =>
    all
      .filter((a) => !a.hidden && a.href)
      .map((a) => {
        a.dispatchEvent(new PointerEvent('pointerover', {bubbles: true}));
        return {id: a.id, name: a.getAttribute('download'), href: a.href};
      }),
  );
  for (const link of links) {
    link.bytes = Buffer.from(
      await page.evaluate(async (href) => {
        const bytes = new Uint8Array(await (await fetch(href)).arrayBuffer());
        let text = '';
        for (const byte of bytes) {
          text += String.fromCharCode(byte);
        }
        return btoa(text);
      }, link.href),
      'base64',
    );
  }
  return links;
}

function unzip(bytes, name) {
  const where = path.join(folder, 'zips', name);
  fs.mkdirSync(where, {recursive: true});
  const archive = path.join(where, '..', name + '.zip');
  fs.writeFileSync(archive, bytes);
  const tested = spawnSync('unzip', ['-t', archive]);
  assert.equal(tested.status, 0, `unzip -t ${name}: ${tested.stdout}`);
  assert.equal(spawnSync('unzip', ['-q', '-o', archive, '-d', where]).status, 0);
  return new Map(
    fs
      .readdirSync(where)
      .sort()
      .map((file) => [file, fs.readFileSync(path.join(where, file))]),
  );
}

async function checkImage(page, name) {
  await open(page, name);
  const expected = native(name);
  const links = await downloads(page);
  const itemLinks = links.filter((link) => !['zip', 'json'].includes(link.id));
  assert.deepEqual(
    itemLinks.map((link) => link.name).sort(),
    [...expected.files.keys()].sort(),
    `${name}: the files offered`,
  );
  for (const link of itemLinks) {
    assert.ok(link.bytes.equals(expected.files.get(link.name)), `${name}: ${link.name} differs`);
  }
  const zip = links.find((link) => link.id === 'zip');
  assert.equal(
    await page.isVisible('#nothing'),
    expected.files.size === 0,
    `${name}: "no file" note`,
  );
  if (expected.files.size === 0) {
    assert.equal(zip, undefined, `${name}: a zip of nothing`);
  } else {
    const entries = unzip(zip.bytes, name);
    assert.deepEqual([...entries.keys()], [...expected.files.keys()], `${name}: the zip's entries`);
    for (const [file, bytes] of entries) {
      assert.ok(bytes.equals(expected.files.get(file)), `${name}: ${file} in the zip differs`);
    }
  }
  const json = links.find((link) => link.id === 'json');
  if (expected.json.status === 0) {
    assert.ok(json.bytes.equals(expected.json.stdout), `${name}: the JSON differs`);
  } else {
    assert.equal(json, undefined, `${name}: JSON offered where d88info failed`);
  }
  const verdict = expected.json.status === 0 ? JSON.parse(expected.json.stdout).verdict : null;
  if (verdict) {
    // A file that is no D88 image is said so in the page's words, with no
    // picture and no command to run.
    const said = await page.textContent('#d88cut-output');
    assert.match(said, new RegExp(`is not a D88 image \\(${verdict.text}\\)`), name);
    assert.doesNotMatch(said, /d88info /, `${name}: a command to run`);
    assert.equal(await page.isVisible('#picture'), false, `${name}: a picture`);
  } else {
    assert.equal(
      await page.textContent('#d88cut-output'),
      decode(expected.output),
      `${name}: what d88cut prints`,
    );
  }
  assert.equal(
    await page.textContent('#d88info-output'),
    decode(Buffer.concat([expected.text.stdout, expected.text.stderr])),
    `${name}: what d88info prints`,
  );
  assert.equal(await page.isVisible('#report'), true, `${name}: no report`);
  return expected;
}

// One page for the English tests, so that each image replaces the one before.
let english;
const left = [];
const problems = [];
before(async () => {
  english = await launch('en-US');
});
after(async () => {
  await english.context.close();
});
// Each launch's stray requests and errors, gathered for the last test.
function gather(launched) {
  left.push(...launched.left);
  problems.push(...launched.problems);
}

test('the page starts idle, in English, with no report', async () => {
  const page = english.page;
  assert.equal(await page.getAttribute('body', 'data-state'), 'idle');
  assert.equal(await page.getAttribute('html', 'lang'), 'en');
  assert.equal(await page.isVisible('#report'), false, 'a report before any image');
});

for (const name of [
  'sample.d88',
  'damaged.d88',
  'marks.d88',
  'japanese.d88',
  'blank.d88',
  '64-disks.d88',
  'cut-short.d88',
  'endless-walk.d88',
  '2hd.d88',
  'blank-slots.d88',
  'picture.png',
  'empty.d88',
  '壊れた 2.d88',
]) {
  test(`${name}: the page offers and prints what the native programs write and print`, async () => {
    await checkImage(english.page, name);
    if (name === 'damaged.d88') {
      await english.page.screenshot({path: path.join(folder, 'damaged-en.png')});
      // OP is cut whole from a sector of deleted data: its row says so.
      assert.match(
        await english.page.textContent('#items'),
        /cut whole; 1 of its sectors is marked, so its bytes may not be what was written/,
      );
    }
  });
}

test('a link downloads the file itself, as a user gets it', async () => {
  const page = english.page;
  await checkImage(page, 'sample.d88');
  await page.screenshot({path: path.join(folder, 'sample-en.png'), fullPage: true});
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.click('a[download="PROG"]'),
  ]);
  assert.equal(download.suggestedFilename(), 'PROG');
  assert.ok(fs.readFileSync(await download.path()).equals(native('sample.d88').files.get('PROG')));
});

test('the picture names every mark and each missing sector in words', async () => {
  // The record with a foreign ID leaves PROG's sector there missing.
  const page = english.page;
  await open(page, 'marks.d88');
  const labels = await page.$$eval('#grid [role=gridcell]', (cells) =>
    cells.map((cell) => cell.getAttribute('aria-label')),
  );
  // Each mark in d88info's own words.
  for (const words of [
    ': data CRC error',
    ': deleted data',
    ': FM',
    ': C 9 H 0',
    ': repeated',
    ': 100 bytes',
    'missing, OP needs it',
    'missing, PROG needs it',
  ]) {
    assert.ok(
      labels.some((label) => label.includes(words)),
      `no cell says "${words}"`,
    );
  }
  assert.equal(await page.locator('#grid .cell.missing').count(), 2);
  assert.ok(labels.some((label) => label.startsWith('track 2, C 1 H 0 R 1 N 1, 256 bytes, PROG')));
});

test('the reasons, the layout and an unformatted track, in both languages', async () => {
  const page = english.page;
  await open(page, '2hd.d88');
  assert.match(
    await page.textContent('#disks'),
    /media 0x00 \(2D\), but its records are laid out as 2HD: 77 cylinders, 2 sides, 8 × 1024 bytes/,
  );
  assert.match(
    await page.textContent('#items'),
    /R 1 is there with N 3 \(1024 bytes\); d88cut reads N 1/,
  );
  await open(page, 'blank-slots.d88');
  assert.equal(await page.locator('#grid .cell.unformatted').count(), 4);
  assert.equal(
    await page.getAttribute('#grid .cell.unformatted >> nth=0', 'aria-label'),
    'track 80: unformatted',
  );
  await speak(page, 'ja');
  try {
    assert.equal(
      await page.getAttribute('#grid .cell.unformatted >> nth=0', 'aria-label'),
      'トラック 80: 未フォーマット',
    );
    await open(page, 'damaged.d88');
    // d88cut ran in Japanese, as the native program does under a Japanese locale.
    const japanese = spawnSync(options.d88cut, [path.join(images, 'damaged.d88')], {
      cwd: fs.mkdtempSync(path.join(folder, 'ja-')),
      env: {...process.env, LC_ALL: '', LANG: 'ja_JP.UTF-8'},
    });
    const said = await page.textContent('#d88cut-output');
    assert.match(said, /完全に切り出せなかった項目があります/);
    assert.equal(said.split('\n')[0], japanese.stdout.toString().split('\n')[0]);
    assert.match(await page.textContent('#d88info-output'), /^ディスク 1 枚/);
  } finally {
    await speak(page, 'en');
  }
});

test('edited item files go back into a copy of the image, as the native d88put writes it', async () => {
  const page = english.page;
  await open(page, 'sample.d88');
  const where = fs.mkdtempSync(path.join(folder, 'put-'));
  const op = Buffer.from(native('sample.d88').files.get('OP'));
  op[0] ^= 0xff;
  fs.writeFileSync(path.join(where, 'OP'), op);
  fs.writeFileSync(path.join(where, 'notes.txt'), 'x');
  // A file that holds what the image holds changes nothing, and is not listed.
  fs.writeFileSync(path.join(where, 'MUS00'), native('sample.d88').files.get('MUS00'));
  await page.setInputFiles('#put-files', [
    path.join(where, 'OP'),
    path.join(where, 'MUS00'),
    path.join(where, 'notes.txt'),
  ]);
  await page.waitForSelector('#put-download:not([hidden])');
  assert.equal(await page.getAttribute('#put-download', 'download'), 'sample-new.d88');
  assert.equal(
    await page.textContent('#put-changes'),
    'OP: 15 sectors, track 29 C 14 H 1 R 1 to track 29 C 14 H 1 R 15',
  );
  assert.match(await page.textContent('#put-said'), /^putting \.\.\. OP\nunchanged \.\.\. MUS00\n/);
  assert.match(await page.textContent('#put-said'), /left out: notes\.txt\./);
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.click('#put-download'),
  ]);
  const made = fs.readFileSync(await download.path());
  fs.rmSync(path.join(where, 'notes.txt'));
  const putNative = run(
    options.d88put,
    [path.join(images, 'sample.d88'), path.join(where, 'native-new.d88')],
    where,
  );
  assert.equal(putNative.status, 0, String(putNative.stderr));
  assert.ok(made.equals(fs.readFileSync(path.join(where, 'native-new.d88'))), 'the images differ');

  // A refusal is d88put's own line, in the page's language, and offers nothing.
  fs.writeFileSync(path.join(where, 'MUS03'), Buffer.alloc(10));
  await page.setInputFiles('#put-files', path.join(where, 'MUS03'));
  await page.waitForFunction(() => document.getElementById('put-said').className === 'bad');
  assert.equal(
    await page.textContent('#put-said'),
    'd88put: MUS03 here is 10 bytes, but MUS03 is 256 bytes; put back only a file of that size\n',
  );
  assert.equal(await page.isVisible('#put-download'), false);
  await speak(page, 'ja');
  try {
    assert.match(await page.textContent('#put-said'), /^d88put: ここにある MUS03 は 10 バイト/);
  } finally {
    await speak(page, 'en');
  }

  // A browser's second download of an item is taken as the item, and said so.
  const mus03 = Buffer.from(native('sample.d88').files.get('MUS03'));
  mus03[0] ^= 0xff;
  fs.writeFileSync(path.join(where, 'MUS03 (1)'), mus03);
  await page.setInputFiles('#put-files', path.join(where, 'MUS03 (1)'));
  await page.waitForFunction(() =>
    document.getElementById('put-said').textContent.includes('putting'),
  );
  assert.equal(
    await page.textContent('#put-said'),
    'MUS03 (1) is taken as MUS03.\nputting ... MUS03\n',
  );
  // Files named like no item get the page's own words, not d88put's.
  fs.writeFileSync(path.join(where, 'notes.txt'), 'x');
  await page.setInputFiles('#put-files', path.join(where, 'notes.txt'));
  await page.waitForFunction(() =>
    document.getElementById('put-said').textContent.includes('None of these'),
  );
  assert.doesNotMatch(await page.textContent('#put-said'), /d88put|folder/);
});

test('a file dropped anywhere on the page is read like a chosen one', async () => {
  const page = english.page;
  await page.evaluate(
    (base64) => {
      const transfer = new DataTransfer();
      transfer.items.add(
        new File([Uint8Array.from(atob(base64), (ch) => ch.charCodeAt(0))], 'dropped.d88'),
      );
      document
        .querySelector('h1')
        .dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true}));
    },
    fs.readFileSync(path.join(images, 'damaged.d88')).toString('base64'),
  );
  await waitForReport(page, 'dropped.d88');
  assert.equal(await page.textContent('#file-name'), 'dropped.d88');
  assert.match(await page.textContent('#d88cut-output'), /PROG skipped/);
});

test('a file that is not an image, or too large, gets a clear report', async () => {
  const page = english.page;
  await open(page, 'sample.d88');
  await open(page, 'picture.png');
  assert.match(await page.textContent('#verdict'), /does not look like a D88 image/);
  assert.equal(
    await page.textContent('#d88cut-output'),
    'picture.png is not a D88 image (the file is shorter than a disk header), so there is nothing to cut from it. Choose a D88 or D77 floppy-disk image.',
  );
  // The zip of the sample before it is hidden, with no address and no name.
  const zip = await page.$eval('#zip', (a) => [
    a.hidden,
    a.getAttribute('href'),
    a.getAttribute('download'),
  ]);
  assert.deepEqual(zip, [true, null, null]);
  await page.setInputFiles('#image', path.join(images, 'large.d88'));
  await waitForReport(page, 'large.d88');
  assert.equal(
    await page.textContent('#status'),
    'large.d88 is 256.1 MiB; the page reads files of up to 256 MiB. d88cut and d88info on the command line read any size.',
  );
  assert.equal(await page.getAttribute('#status', 'class'), 'bad');
  assert.equal(await page.isVisible('#report'), false);
});

test('a file chosen again is read again, as it is now', async () => {
  const page = english.page;
  const edited = path.join(images, 'edited.d88');
  fs.copyFileSync(path.join(images, 'sample.d88'), edited);
  await open(page, 'edited.d88');
  assert.doesNotMatch(await page.textContent('#d88cut-output'), /PROG skipped/);
  fs.copyFileSync(path.join(images, 'damaged.d88'), edited);
  await open(page, 'edited.d88');
  assert.match(await page.textContent('#d88cut-output'), /PROG skipped/);
});

test('every disk of a 64-disk image gets its line, folded below the items', async () => {
  const page = english.page;
  await open(page, '64-disks.d88');
  assert.match(await page.textContent('#verdict'), /^64 disks/);
  assert.equal(await page.locator('#disks li').count(), 64);
  assert.equal(await page.$eval('#disk-list', (list) => list.open), false);
  const itemsFirst = await page.$eval('#items', (items) =>
    Boolean(
      items.compareDocumentPosition(document.getElementById('disk-list')) &
      Node.DOCUMENT_POSITION_FOLLOWING,
    ),
  );
  assert.ok(itemsFirst, 'the disk list comes before the items');
  await open(page, 'sample.d88');
  assert.equal(await page.$eval('#disk-list', (list) => list.open), true);
});

test('the programs run in a worker: on the 64-disk image no task holds the page for long', async () => {
  const page = english.page;
  await page.evaluate(() => {
    window.longTasks = [];
    new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) {
        window.longTasks.push(entry.duration);
      }
    }).observe({type: 'longtask'});
  });
  await page.setInputFiles('#image', path.join(images, '64-disks.d88'));
  // While the programs run, the page says what it reads.
  await page.waitForFunction(() =>
    document.getElementById('status').textContent.includes('Reading 64-disks.d88'),
  );
  await waitForReport(page, '64-disks.d88');
  const longest = await page.evaluate(() => Math.max(0, ...window.longTasks));
  assert.ok(longest <= 200, `a task of ${longest.toFixed(0)} ms on the main thread`);
});

test('several files are surveyed, a row each, and a row opens its report', async () => {
  const page = english.page;
  await page.setInputFiles(
    '#image',
    ['sample.d88', 'damaged.d88', 'picture.png', '2hd.d88'].map((name) => path.join(images, name)),
  );
  await page.waitForFunction(
    () =>
      document.body.dataset.state === 'done' &&
      document.getElementById('status').textContent === 'Done: 4 images.',
  );
  const rows = await page.$$eval('#survey-table tbody tr', (all) =>
    all.map((row) => [...row.cells].map((cell) => cell.textContent)),
  );
  assert.deepEqual(rows, [
    ['sample.d88', 'Disk 0 looks like a D88 disk.', '12', '0', '0'],
    ['damaged.d88', 'Disk 0 looks like a D88 disk.', '10', '1', '1'],
    ['picture.png', 'the file is shorter than a disk header', '0', '0', '12'],
    ['2hd.d88', 'Disk 0 looks like a D88 disk.', '0', '0', '12'],
  ]);
  assert.equal(await page.textContent('#survey-heading'), '4 images');
  await page.click('#survey-table tbody tr:nth-child(2) button');
  await waitForReport(page, 'damaged.d88');
  assert.equal(await page.textContent('#file-name'), 'damaged.d88');
  assert.equal(await page.isVisible('#survey'), true);
  // One file chosen alone leaves the survey.
  await open(page, 'sample.d88');
  assert.equal(await page.isVisible('#survey'), false);
});

test('a file of several disks offers each; the files and the put-back follow the choice', async () => {
  const page = english.page;
  await open(page, 'two-disks.d88');
  assert.equal(await page.isVisible('#disk-choice'), true);
  assert.match(await page.textContent('#d88cut-output'), /disk 0 is unformatted/);
  await page.selectOption('#disk', '1');
  await page.waitForFunction(
    () =>
      document.body.dataset.state === 'done' &&
      document.querySelector('h2[data-disk-text="items"]').textContent.endsWith('disk 1'),
  );
  // As the native d88cut --disk 1 writes them.
  const cutFolder = fs.mkdtempSync(path.join(folder, 'disk-1-'));
  spawnSync(options.d88cut, ['--disk', '1', path.join(images, 'two-disks.d88')], {cwd: cutFolder});
  const links = (await downloads(page)).filter((link) => !['zip', 'json'].includes(link.id));
  assert.equal(links.length, 12);
  for (const link of links) {
    assert.ok(link.bytes.equals(fs.readFileSync(path.join(cutFolder, link.name))), link.name);
  }
  // An edited item goes into disk 1, as the native d88put --disk 1 puts it.
  const edited = Buffer.from(fs.readFileSync(path.join(cutFolder, 'MUS03')));
  edited[0] ^= 0xff;
  fs.writeFileSync(path.join(cutFolder, 'MUS03'), edited);
  await page.setInputFiles('#put-files', path.join(cutFolder, 'MUS03'));
  await page.waitForFunction(() => !document.getElementById('put-download').hidden);
  const made = (await downloads(page)).find((link) => link.id === 'put-download');
  const nativeNew = path.join(folder, 'two-disks-new.d88');
  spawnSync(options.d88put, ['--disk', '1', path.join(images, 'two-disks.d88'), nativeNew], {
    cwd: cutFolder,
  });
  assert.ok(made.bytes.equals(fs.readFileSync(nativeNew)));
});

// axe-core's checks, run in the page as it stands.
const axeSource = fs.readFileSync(
  new URL('../node_modules/axe-core/axe.min.js', import.meta.url),
  'utf8',
);
async function accessibilityViolations(page) {
  await page.evaluate(axeSource);
  return page.evaluate(async () =>
    (await window.axe.run()).violations.map(
      (v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`,
    ),
  );
}

test('axe-core finds nothing to fault on the idle page and on a report', async () => {
  const fresh = await launch('en-US');
  try {
    assert.deepEqual(await accessibilityViolations(fresh.page), [], 'idle');
    await open(fresh.page, 'damaged.d88');
    assert.deepEqual(await accessibilityViolations(fresh.page), [], 'done');
  } finally {
    gather(fresh);
    await fresh.context.close();
  }
});

test('a Shift_JIS name is shown as text, in both languages', async () => {
  const page = english.page;
  await open(page, 'japanese.d88');
  assert.match(await page.textContent('#disks'), /name "ディスク①表"/);
  await speak(page, 'ja');
  try {
    assert.equal(await page.getAttribute('html', 'lang'), 'ja');
    assert.match(await page.textContent('#disks'), /名前 "ディスク①表"/);
    assert.match(await page.textContent('#items'), /完全に切り出せます/);
  } finally {
    await speak(page, 'en');
  }
});

test("by keyboard alone, on a page that starts in Japanese from the browser's language", async () => {
  const japanese = await launch('ja-JP');
  try {
    const jpage = japanese.page;
    assert.equal(await jpage.getAttribute('html', 'lang'), 'ja');
    assert.equal(await jpage.textContent('label[for=image]'), 'D88 イメージ');
    let focused = '';
    for (let i = 0; i < 5 && focused !== 'image'; ++i) {
      await jpage.keyboard.press('Tab');
      focused = await jpage.evaluate(() => document.activeElement.id);
    }
    assert.equal(focused, 'image', 'the file input is not reached with Tab');
    // Space on the focused input opens the chooser. Headless Chromium now and
    // then lets the first press go by, so it gets three.
    let chooser = null;
    for (let attempt = 0; attempt < 3 && !chooser; ++attempt) {
      [chooser] = await Promise.all([
        jpage.waitForEvent('filechooser', {timeout: 5000}).catch(() => null),
        jpage.keyboard.press('Space'),
      ]);
    }
    assert.ok(chooser, 'Space on the file input opens no file chooser');
    await chooser.setFiles(path.join(images, 'sample.d88'));
    await waitForReport(jpage, 'sample.d88');
    await jpage.screenshot({path: path.join(folder, 'sample-ja.png'), fullPage: true});
    const reached = [];
    for (let i = 0; i < 40; ++i) {
      await jpage.keyboard.press('Tab');
      const now = await jpage.evaluate(() => {
        const active = document.activeElement;
        return active.getAttribute('download') || active.getAttribute('role') || active.id;
      });
      reached.push(now);
      if (now === 'gridcell') {
        break;
      }
    }
    for (const stop of ['sample.zip', 'sample.json', 'PROG', 'MUS09', 'gridcell']) {
      assert.ok(reached.includes(stop), `Tab never reaches ${stop}: ${reached.join(' ')}`);
    }
    const detail = () => jpage.textContent('#detail');
    assert.match(await detail(), /^トラック 0、C 0 H 0 R 1 N 1/);
    await jpage.keyboard.press('ArrowRight');
    assert.match(await detail(), /^トラック 0、C 0 H 0 R 4 N 1/);
    await jpage.keyboard.press('ArrowDown');
    assert.match(await detail(), /^トラック 1、C 0 H 1 R 4 N 1/);
    await jpage.keyboard.press('End');
    assert.match(await detail(), /^トラック 1、C 0 H 1 R 14 N 1/);
  } finally {
    gather(japanese);
    await japanese.context.close();
  }
});

test('served from a static host, the page works the same', async () => {
  const server = http.createServer((request, response) => {
    response.writeHead(200, {'Content-Type': 'text/html; charset=utf-8'});
    response.end(fs.readFileSync(alone));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const served = await launch('en-US', `http://127.0.0.1:${server.address().port}/d88cut.html`);
  try {
    await served.page.setInputFiles('#image', path.join(images, 'sample.d88'));
    await waitForReport(served.page, 'sample.d88');
    const [prog] = (await downloads(served.page)).filter((link) => link.name === 'PROG');
    assert.ok(
      prog.bytes.equals(native('sample.d88').files.get('PROG')),
      'PROG from the served page',
    );
  } finally {
    gather(served);
    await served.context.close();
    server.close();
  }
});

test('no request left the page and it reported no error', () => {
  gather(english);
  assert.deepEqual(left, [], 'requests left the page');
  assert.deepEqual(problems, [], 'the page reported errors');
});

after(() => {
  // Every browser the tests started took its profile with it.
  assert.deepEqual(
    fs.readdirSync(folder).filter((name) => name.startsWith('profile-')),
    [],
  );
});
