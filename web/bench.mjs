// The web page's figures: its size, part by part, and the time from choosing
// the sample to a finished report in headless Chromium, beside the native
// d88cut and d88info on the same image. Medians of repeated runs.
//
// node web/bench.mjs --page d88cut.html --page-script PAGE_JS (the joined script)
//     --browser /usr/bin/chromium --d88cut D88CUT --d88info D88INFO
//     --make-sample MAKE_SAMPLE --folder FOLDER [--runs 15]

import {spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import {performance} from 'node:perf_hooks';
import {pathToFileURL} from 'node:url';

import {launchChromium} from './test/chromium.mjs';

const kUsage =
  'Usage: node web/bench.mjs --page d88cut.html --page-script PAGE_JS --browser CHROMIUM\n' +
  '    --d88cut D88CUT --d88info D88INFO --make-sample MAKE_SAMPLE --folder FOLDER [--runs 15]';
const options = {runs: '15'};
for (let i = 2; i + 1 < process.argv.length; i += 2) {
  options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
}
const needed = ['page', 'page-script', 'browser', 'd88cut', 'd88info', 'make-sample', 'folder'];
if (needed.some((name) => !options[name]) || !(Number(options.runs) > 0)) {
  console.error(kUsage);
  process.exit(2);
}
const runs = Number(options.runs);
const folder = path.resolve(options.folder);
fs.rmSync(folder, {recursive: true, force: true});
fs.mkdirSync(folder, {recursive: true});
const sample = path.join(folder, 'sample.d88');
spawnSync(options['make-sample'], [sample]);

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

// The page's parts: the WebAssembly as base64, Emscripten's glue, the
// page's own script, and the HTML and CSS around them.
const page = fs.readFileSync(options.page, 'latin1');
// The glue names the prefix on its own too; the WebAssembly is the long one.
const wasm = [...page.matchAll(/data:application\/octet-stream;base64,([A-Za-z0-9+/=]*)/g)]
  .map((match) => match[1])
  .reduce((a, b) => (b.length > a.length ? b : a), '');
const script = fs.readFileSync(options['page-script'], 'latin1');
const scriptStart = page.indexOf('<script');
const scriptEnd = page.lastIndexOf('</script>') + '</script>'.length;
const javascript = scriptEnd - scriptStart - wasm.length;
console.log(`page: ${kb(page.length)} (${page.length} bytes)`);
console.log(
  `  WebAssembly: ${kb(wasm.length)} as base64, ${kb(Buffer.from(wasm, 'base64').length)} binary`,
);
console.log(`  JavaScript, Emscripten's and the page's, minified: ${kb(javascript)}`);
console.log(`  the page's script before it is minified: ${kb(script.length)}`);
console.log(`  HTML and CSS: ${kb(page.length - (scriptEnd - scriptStart))}`);

// 64 copies of the sample, end to end: a 64-disk image of 22 MB.
const many = path.join(folder, '64-disks.d88');
fs.writeFileSync(many, Buffer.concat(Array(64).fill(fs.readFileSync(sample))));

const context = await launchChromium(options.browser, folder);
const tab = context.pages()[0] || (await context.newPage());

// From the file input's change to data-state="done", timed in the page.
async function pageTime(image) {
  await tab.goto(pathToFileURL(path.resolve(options.page)).href);
  // As a person would, after the page has made its programs ready.
  await tab.waitForFunction(() => document.body.dataset.ready === 'true');
  await tab.evaluate(() => {
    window.benchTime = new Promise((resolve) => {
      let start = 0;
      document.addEventListener(
        'change',
        () => {
          start = performance.now();
        },
        {capture: true},
      );
      new MutationObserver(() => {
        if (document.body.dataset.state === 'done') {
          resolve(performance.now() - start);
        }
      }).observe(document.body, {attributes: true});
    });
  });
  await tab.setInputFiles('#image', image);
  return tab.evaluate(() => window.benchTime);
}

// The same three runs, each a process.
function nativeTime(image) {
  const where = fs.mkdtempSync(path.join(folder, 'native-'));
  const start = performance.now();
  spawnSync(path.resolve(options.d88cut), [image], {cwd: where});
  spawnSync(path.resolve(options.d88info), ['--json', image], {cwd: where});
  spawnSync(path.resolve(options.d88info), [image], {cwd: where});
  const time = performance.now() - start;
  fs.rmSync(where, {recursive: true});
  return time;
}

for (const [image, goal] of [
  [sample, 3],
  [many, 5],
]) {
  // Taken in turns, so that a machine that slows down or speeds up during
  // the runs weighs on both sides alike.
  const inPage = [];
  const natively = [];
  for (let i = 0; i < runs; ++i) {
    inPage.push(await pageTime(image));
    // The browser at rest first: what it does after a report is shown
    // would otherwise slow the native runs. Those are warmed by a run of
    // their own, as the page's programs are by the page's first run.
    await tab.goto('about:blank');
    await new Promise((resolve) => setTimeout(resolve, 250));
    nativeTime(image);
    natively.push(nativeTime(image));
  }
  const name = path.basename(image);
  console.log(
    `choosing ${name} to a finished report, headless Chromium: ${median(inPage).toFixed(1)} ms ` +
      `(median of ${runs}; ${Math.min(...inPage).toFixed(1)} to ${Math.max(...inPage).toFixed(1)})`,
  );
  console.log(
    `  native d88cut, d88info --json and d88info, each a process: ` +
      `${median(natively).toFixed(1)} ms; the page takes ${(median(inPage) / median(natively)).toFixed(1)} ` +
      `times as long (goal: at most ${goal})`,
  );
}
await context.close();
