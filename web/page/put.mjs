// Putting edited items back: d88put run on the shown image with the item
// files the user gives, and what it changes or why it refuses, in its own
// words.

import {$, element, offer} from './picture.mjs';
import {decodeOutput, run} from './programs.mjs';
import {say, TEXT} from './words.mjs';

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
  const said = [decodeOutput(put.printed[language])];
  if (put.ignored.length) {
    said.push(words.putIgnored(put.ignored));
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
          count: sectors.length,
          first: say(language, 'report.address', sectors[0]),
          last: say(language, 'report.address', sectors[sectors.length - 1]),
        }),
      }),
    );
  }
}

export const kItemName = /^(PROG|OP|MUS0[0-9])$/;

// Runs d88put on the shown image with the item files given, in both
// languages; the new image comes from the first run. `link` makes a
// download's address, and `render` shows the result if the image is still
// the one shown.
export async function putBack(shown, files, link, render) {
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
  // The items that change are the ones d88put says it puts; a file that
  // holds what the image already holds is left alone.
  put.names = [...decodeOutput(put.printed.en).matchAll(/^putting \.\.\. (\S+)$/gm)].map(
    (match) => match[1],
  );
  shown.put = put;
  render();
}
