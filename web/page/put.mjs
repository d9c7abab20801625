// Putting edited items back: d88put run on the shown image with the item
// files the user gives, and what it changes or why it refuses, in its own
// words.

import {$, element, offer} from './picture.mjs';
import {decodeOutput, run} from './programs.mjs';
import {chooseItemFiles} from './items.mjs';
import {say, sayCount, TEXT} from './words.mjs';

// The put section: what the chosen item files change, and the new image
// or d88put's own words for why it would not write one.
export function renderPut(shown, language) {
  const words = TEXT[language];
  const put = shown.put;
  const info = shown.info && shown.info[language];
  $('put').hidden = !shown.image || !info || info.verdict !== null;
  $('put-changes').replaceChildren();
  $('put-said').textContent = '';
  offer('put-download', put && put.download, words.putDownload);
  if (!put) {
    return;
  }
  const said = [];
  for (const [from, to] of put.taken) {
    said.push(words.putTaken(from, to));
  }
  said.push(decodeOutput(put.printed[language]));
  if (put.ignored.length) {
    said.push(words.putIgnored(put.ignored));
  }
  if (put.none) {
    said.push(words.putNone);
  }
  $('put-said').textContent = said.filter(Boolean).join('\n');
  $('put-said').className = put.status === 0 ? '' : 'bad';
  if (put.status !== 0) {
    return;
  }
  for (const item of info.items.filter((each) => put.names.includes(each.name))) {
    const sectors = item.sectors;
    $('put-changes').append(
      element('li', {
        textContent: say(language, 'page.putItem', {
          name: item.name,
          count: sayCount(language, sectors.length, 'count.sector', 'count.sectors'),
          first: say(language, 'report.address', sectors[0]),
          last: say(language, 'report.address', sectors[sectors.length - 1]),
        }),
      }),
    );
  }
}

// Runs d88put on the shown image and disk with the item files given, in
// both languages; the new image comes from the first run. `later` makes a
// download's address when it is wanted, and `render` shows the result.
export async function putBack(shown, files, later, render) {
  const image = shown && shown.image;
  if (!image) {
    return;
  }
  const {chosen, taken, ignored} = chooseItemFiles(files);
  const given = [];
  for (const [item, file] of chosen) {
    given.push([item, new Uint8Array(await file.arrayBuffer())]);
  }
  const put = {ignored, taken, names: [], printed: {}};
  if (given.length === 0) {
    // Nothing to run d88put on: the page says so in its own words.
    put.status = 1;
    put.none = true;
    put.printed = {en: new Uint8Array(), ja: new Uint8Array()};
    shown.put = put;
    render();
    return;
  }
  const dot = image.name.lastIndexOf('.');
  const newName =
    dot > 0 ? `${image.name.slice(0, dot)}-new${image.name.slice(dot)}` : `${image.name}-new`;
  for (const each of ['en', 'ja']) {
    const disk = shown.disk > 0 ? ['--disk', String(shown.disk)] : [];
    const result = await run(['d88put', ...disk], image, each, given, [newName]);
    put.printed[each] = result.output;
    put.status = result.status;
    if (each === 'en' && result.status === 0) {
      const made = result.files.get(newName);
      put.download = {
        name: newName,
        url: later(() => new Blob([made], {type: 'application/octet-stream'})),
      };
      put.bytes = made;
    }
  }
  // The items that change are the ones d88put says it puts; a file that
  // holds what the image already holds is left alone.
  put.names = [...decodeOutput(put.printed.en).matchAll(/^putting \.\.\. (\S+)$/gm)].map(
    (match) => match[1],
  );
  shown.put = put;
  render();
}
