// d88cut, d88info and d88put, compiled to WebAssembly: each run on a fresh
// instance of the one program that holds both.

/* global D88Programs */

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
  return WebAssembly.compile(Uint8Array.from(atob(longest), (ch) => ch.charCodeAt(0))).catch(
    () => null,
  );
})();

// The locale each of the page's languages runs the programs in.
const kLocales = {en: 'en_US.UTF-8', ja: 'ja_JP.UTF-8'};

// Runs one of the programs on a fresh instance, so that nothing of an
// earlier run is left, in a folder that holds only the image, under its own
// name, as a link that d88cut's files replace, and the `files` given
// ([name, bytes] pairs); in the page's language. The image's argument comes
// after `args`, then `after`.
export async function run(args, image, language = 'en', files = [], after = []) {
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
  const module = await compiled;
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
  const fs = program.FS;
  fs.mkdir('/image');
  fs.mkdir('/run');
  if (image) {
    fs.writeFile('/image/file', image.bytes);
    fs.symlink('/image/file', '/run/' + image.name);
  }
  for (const [name, bytes] of files) {
    fs.writeFile('/run/' + name, bytes);
  }
  fs.chdir('/run');
  const status = program.callMain(image ? [...args, image.argument, ...after] : args);
  const written = new Map();
  for (const name of fs.readdir('/run')) {
    const path = '/run/' + name;
    if (!name.startsWith('.') && fs.isFile(fs.lstat(path).mode)) {
      written.set(name, fs.readFile(path));
    }
  }
  return {status, output: new Uint8Array(output), files: written};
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
