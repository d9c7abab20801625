// d88cut, d88info and d88put, compiled to WebAssembly: each run on a fresh
// instance of the one program that holds them all, in a Web Worker, so that
// the page never stops answering while an image is read.
//
// The worker is this same script, from a blob of its text: it defines the
// programs and, finding no document, serves runs instead of showing a page.

/* global D88Programs */

const inWorker = typeof document === 'undefined';

// The script's own text, which is only to be had while it first runs.
const ownScript = inWorker || !document.currentScript ? '' : document.currentScript.textContent;

// -sSINGLE_FILE inlines the WebAssembly into this same script as a data:
// URL, which Emscripten 3.1.6 fetches anew for every instance, at tens of
// milliseconds each. Decoded and compiled once, it serves them all; where
// it cannot be found, each instance loads it the usual way.
function compileOwnWebAssembly(text) {
  const prefix = 'data:application/octet-stream;base64,';
  let longest = '';
  for (let at = text.indexOf(prefix); at >= 0; at = text.indexOf(prefix, at + 1)) {
    const base64 = text.slice(at + prefix.length).match(/^[A-Za-z0-9+/=]*/)[0];
    longest = base64.length > longest.length ? base64 : longest;
  }
  if (!longest) {
    return Promise.resolve(null);
  }
  return WebAssembly.compile(Uint8Array.from(atob(longest), (ch) => ch.charCodeAt(0))).catch(
    () => null,
  );
}

// The locale each of the page's languages runs the programs in.
const kLocales = {en: 'en_US.UTF-8', ja: 'ja_JP.UTF-8'};

// Runs one of the programs here, on a fresh instance, so that nothing of an
// earlier run is left, in a folder that holds only the image, under its own
// name, as a link that d88cut's files replace, and the `files` given
// ([name, bytes] pairs); in the page's language. The image's argument comes
// after `args`, then `after`. The image may still be being read: the
// instance is made meanwhile.
async function runHere(module, args, reading, language, files, after) {
  const output = [];
  const collect = (byte) => {
    if (byte !== null) {
      output.push(byte);
    }
  };
  const settings = {
    stdout: collect,
    stderr: collect,
    print: () => {},
    printErr: () => {},
    preRun: [
      (program) => {
        program.ENV.LANG = kLocales[language];
      },
    ],
  };
  const program = await new Promise((resolve, reject) => {
    if (module) {
      // A failed start must end the run, not leave the page waiting.
      settings.instantiateWasm = (imports, receive) => {
        WebAssembly.instantiate(module, imports).then(
          (instance) => receive(instance, module),
          reject,
        );
        return {};
      };
    }
    D88Programs(settings).then(resolve, reject);
  });
  const image = await reading;
  const fs = program.FS;
  // What the run prints, kept as the program writes it: a file in memory
  // would grow by an eighth at a time and be copied each time.
  const printed = [];
  const device = fs.makedev(64, 0);
  fs.registerDevice(device, {
    open: (stream) => {
      stream.seekable = false;
    },
    write: (stream, buffer, offset, length) => {
      printed.push(
        new Uint8Array(
          buffer.buffer.slice(buffer.byteOffset + offset, buffer.byteOffset + offset + length),
        ),
      );
      return length;
    },
  });
  fs.mkdev('/output', 0o666, device);
  fs.mkdir('/image');
  fs.mkdir('/run');
  if (image) {
    // Lent, not copied: every program opens the image only to read it.
    fs.writeFile('/image/file', image.bytes, {canOwn: true});
    fs.symlink('/image/file', '/run/' + image.name);
  }
  for (const [name, bytes] of files) {
    fs.writeFile('/run/' + name, bytes);
  }
  fs.chdir('/run');
  const status = program.callMain(image ? [...args, image.argument, ...after] : args);
  // Both streams, in the order written; what came through the callback
  // was written before /output was opened.
  const parts = [Uint8Array.from(output), ...printed];
  const all = new Uint8Array(parts.reduce((size, part) => size + part.length, 0));
  let at = 0;
  for (const part of parts) {
    all.set(part, at);
    at += part.length;
  }
  const written = [];
  for (const name of fs.readdir('/run')) {
    const path = '/run/' + name;
    if (!name.startsWith('.') && fs.isFile(fs.lstat(path).mode)) {
      written.push([name, fs.readFile(path)]);
    }
  }
  return {status, output: all, files: written};
}

// The report of d88info --json as the page draws it, with the tracks of
// the disks it does not draw left out. A large one is parsed and trimmed in
// the worker, so that it reaches the page quickly; one of this size or less
// is parsed on the page, in less time than the parsed report takes to send.
const kSmallReport = 1 << 20;

function drawnReport(output) {
  const info = JSON.parse(new TextDecoder().decode(output));
  const drawn = info.itemDisk || 0;
  info.disks = info.disks.map((disk) =>
    disk.index === drawn || !disk.tracks ? disk : {...disk, tracks: {length: disk.tracks.length}},
  );
  return info;
}

// The image with its bytes: a File is read here, in each worker, so that
// the page neither reads a large image nor copies it to both workers.
async function withBytes(image) {
  if (!(image.bytes instanceof Blob)) {
    return image;
  }
  try {
    return {...image, bytes: new Uint8Array(await image.bytes.arrayBuffer())};
  } catch (error) {
    throw Object.assign(new Error(error.message || String(error)), {unreadable: true});
  }
}

// In the worker: the compiled WebAssembly comes first, then the image
// whenever it changes, then runs, each answered in turn.
function serveRuns() {
  let module = Promise.resolve(null);
  let image = Promise.resolve(null);
  self.onmessage = async (event) => {
    const message = event.data;
    if ('module' in message) {
      module = Promise.resolve(message.module || compileOwnWebAssembly(message.script));
      return;
    }
    if ('image' in message) {
      image = withBytes(message.image);
      // A file that cannot be read fails the runs on it, not the worker.
      image.catch(() => {});
      return;
    }
    try {
      const {args, withImage, language, files, after} = message;
      const result = await runHere(
        await module,
        args,
        withImage ? image : null,
        language,
        files,
        after,
      );
      if (args.includes('--json') && result.status === 0 && result.output.length > kSmallReport) {
        result.info = drawnReport(result.output);
      }
      const transfer = [result.output.buffer, ...result.files.map(([, bytes]) => bytes.buffer)];
      self.postMessage({id: message.id, result}, transfer);
    } catch (error) {
      self.postMessage({
        id: message.id,
        error: error.message || String(error),
        unreadable: Boolean(error.unreadable),
      });
    }
  };
}

// On the page: two workers, started at the first run, each with the runs
// it owes: d88info --json, the longest run on a large image, has one of
// its own, so that it runs beside the others.
const workers = [];
let nextRun = 0;
const waiting = new Map();
let compiledHere = null;

function startWorker() {
  const url = URL.createObjectURL(new Blob([ownScript], {type: 'text/javascript'}));
  const worker = new Worker(url);
  URL.revokeObjectURL(url);
  worker.sentImage = null;
  worker.onmessage = (event) => {
    const {id, result, error, unreadable} = event.data;
    const [resolve, reject] = waiting.get(id);
    waiting.delete(id);
    if (error) {
      reject(Object.assign(new Error(error), {unreadable}));
    } else {
      resolve({...result, files: new Map(result.files)});
    }
  };
  worker.onerror = (event) => {
    for (const [, reject] of waiting.values()) {
      reject(new Error(event.message || 'the programs stopped'));
    }
    waiting.clear();
  };
  // Compiled here once, where the script's text is, unless a Module cannot
  // be sent; then the worker compiles it from the text.
  compiledHere = compiledHere || compileOwnWebAssembly(ownScript);
  compiledHere.then((module) => {
    try {
      worker.postMessage({module, script: ownScript});
    } catch {
      worker.postMessage({module: null, script: ownScript});
    }
  });
  return worker;
}

// Both workers, started before they are needed.
export function startPrograms() {
  while (workers.length < 2) {
    workers.push(startWorker());
  }
}

// Runs one of the programs, as runHere says, in a worker. The image's bytes
// may be a File, which the worker reads; a run fails with `unreadable` set
// when it cannot. Its files come back as a Map of name to bytes; a report
// of d88info --json, as `info`, as drawnReport gives it.
export function run(args, image, language = 'en', files = [], after = []) {
  const lane = args.includes('--json') ? 1 : 0;
  startPrograms();
  const worker = workers[lane];
  if (image && image !== worker.sentImage) {
    // Copied once for all the runs on it.
    worker.postMessage({image: {bytes: image.bytes, name: image.name, argument: image.argument}});
    worker.sentImage = image;
  }
  const id = nextRun++;
  return new Promise((resolve, reject) => {
    waiting.set(id, [resolve, reject]);
    worker.postMessage({id, args, withImage: Boolean(image), language, files, after});
  }).then((result) =>
    args.includes('--json') && result.status === 0 && !result.info
      ? {...result, info: drawnReport(result.output)}
      : result,
  );
}

// What a program printed, as text: the page runs the programs in UTF-8
// locales only.
export const decodeOutput = (bytes) => new TextDecoder('utf-8').decode(bytes);

// The programs' word table, as `words` prints it.
export async function loadWords() {
  const {status, output} = await run(['words'], null);
  if (status !== 0) {
    throw new Error('the programs gave no words');
  }
  return JSON.parse(new TextDecoder().decode(output));
}

if (inWorker) {
  serveRuns();
}
