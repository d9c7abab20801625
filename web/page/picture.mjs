// The picture of disk 0: a row for each track, a square for each record in
// stored order, filled with the colour of the item that reads it and ringed
// with its marks. The picture is one tab stop; the arrow keys, Home and End
// move within it.

import {kMarks, recordMarks, ringStyle} from './marks.mjs';
import {say, sayCount} from './words.mjs';

// More cells than this would only make the page slow; the JSON has them all.
const kLargestPicture = 6000;

export const $ = (id) => document.getElementById(id);

export function element(tag, properties, children) {
  const node = document.createElement(tag);
  Object.assign(node, properties);
  if (children) {
    node.append(...children);
  }
  return node;
}

// A link of the downloads, shown only where there is something to offer;
// a hidden one keeps no address or name of an earlier image. The address
// is made when the link is wanted, by download.url.
export function offer(id, download, words) {
  const anchor = $(id);
  anchor.hidden = !download;
  anchor.makeUrl = null;
  if (download) {
    anchor.href = '#';
    anchor.makeUrl = download.url;
    anchor.download = download.name;
    anchor.textContent = words(download.name);
  } else {
    anchor.removeAttribute('href');
    anchor.removeAttribute('download');
    anchor.textContent = '';
  }
}

// Text as it may stand in markup, within quotes or without.
const escaped = (text) => text.replace(/[&<>"']/g, (ch) => `&#${ch.charCodeAt(0)};`);

export function itemColour(index) {
  return `hsl(${((index * 360) / 12 + 15) % 360} 75% 72%)`;
}

let grid = null; // the picture, once the page has started
let cells = []; // the picture's cells, in reading order

export function drawPicture(info, words, language) {
  const legend = $('legend');
  const detail = $('detail');
  grid.replaceChildren();
  detail.textContent = '';
  legend.replaceChildren(
    ...kMarks.map((mark) =>
      element('li', {}, [
        element('span', {
          className: 'swatch',
          style:
            mark === 'missing' ? 'border: 2px dashed #000' : `box-shadow: ${ringStyle([mark])}`,
        }),
        say(language, `legend.${mark}`),
      ]),
    ),
    element('li', {}, [
      element('span', {className: 'swatch cell unformatted'}),
      say(language, 'legend.unformatted'),
    ]),
  );
  grid.setAttribute('aria-label', words.picture(info.itemDisk || 0));

  const owner = new Map();
  info.items.forEach((item, index) => {
    for (const s of item.sectors) {
      owner.set(`${s.track} ${s.c} ${s.h} ${s.r} ${s.n}`, index);
    }
  });
  const rows = new Map();
  const disk = info.disks[info.itemDisk || 0];
  for (const track of disk && disk.readable ? disk.tracks : []) {
    rows.set(
      track.track,
      track.unformatted ? [{unformatted: true}] : track.records.map((record) => ({record})),
    );
  }
  // The sector that stopped an item is not in the image: it gets a cell of
  // its own at the end of its track.
  info.items.forEach((item, index) => {
    if (item.unread && ['notFound', 'noTrack'].includes(item.unread.reason)) {
      const at = item.unread.sector;
      if (!rows.has(at.track)) {
        rows.set(at.track, []);
      }
      rows.get(at.track).push({missing: at, item: index});
    }
  });
  // One string of markup for the whole picture: made an element at a time,
  // the 1,280 cells of the sample took 15 ms, three quarters of the time
  // the report takes to show; so, 10.
  let drawn = 0;
  let cut = false;
  let rowCount = 0;
  const markup = [];
  for (const track of [...rows.keys()].sort((a, b) => a - b)) {
    markup.push(
      `<div class="row" role="row"><span class="track" role="rowheader">${track}</span>` +
        '<div class="cells">',
    );
    for (const entry of rows.get(track)) {
      if (drawn === kLargestPicture) {
        cut = true;
        break;
      }
      let kind = 'cell';
      let style = '';
      let description;
      if (entry.unformatted) {
        kind += ' unformatted';
        description = say(language, 'track.unformatted', {index: track});
      } else if (entry.missing) {
        kind += ' missing';
        description = say(language, 'page.missingCell', {
          ...entry.missing,
          item: info.items[entry.item].name,
        });
      } else {
        const r = entry.record;
        const index = owner.get(`${track} ${r.c} ${r.h} ${r.r} ${r.n}`);
        const {marks, said} = recordMarks(r);
        description =
          say(language, 'page.cell', {
            track,
            c: r.c,
            h: r.h,
            r: r.r,
            n: r.n,
            bytes: sayCount(language, r.dataSize, 'count.byte', 'count.bytes'),
          }) +
          (index !== undefined ? `, ${info.items[index].name}` : '') +
          (said.length ? ': ' + said.join(', ') : '');
        style =
          (index !== undefined ? `background: ${itemColour(index)}; ` : '') +
          (marks.length ? `box-shadow: ${ringStyle(marks)}` : '');
      }
      const said = escaped(description);
      markup.push(
        `<span class="${kind}" role="gridcell" tabindex="-1" data-row="${rowCount}"` +
          (style ? ` style="${style}"` : '') +
          ` title="${said}" aria-label="${said}"></span>`,
      );
      ++drawn;
    }
    markup.push('</div></div>');
    ++rowCount;
    if (cut) {
      break;
    }
  }
  grid.innerHTML = markup.join('');
  cells = [...grid.getElementsByClassName('cell')];
  if (cells.length) {
    cells[0].tabIndex = 0;
  }
  detail.textContent = cut
    ? words.pictureCut(kLargestPicture)
    : cells.length
      ? ''
      : words.noPicture(info.itemDisk || 0);
}

// Pointing at a cell or focusing it shows what it is.
const showCell = (event) => {
  if (event.target.classList.contains('cell')) {
    $('detail').textContent = event.target.title;
  }
};
// The picture's moves by pointer and keyboard, set once the page starts.
export function startPicture() {
  grid = $('grid');
  grid.addEventListener('mouseover', showCell);
  grid.addEventListener('focusin', showCell);
  grid.addEventListener('keydown', (event) => {
    const from = cells.indexOf(document.activeElement);
    if (from < 0) {
      return;
    }
    const rowOf = (cell) => Number(cell.dataset.row);
    const inRow = (row) => cells.filter((cell) => rowOf(cell) === row);
    const current = inRow(rowOf(cells[from]));
    const position = current.indexOf(cells[from]);
    const toRow = (row) => {
      const target = inRow(row);
      return target.length ? cells.indexOf(target[Math.min(position, target.length - 1)]) : from;
    };
    let to;
    switch (event.key) {
      case 'ArrowRight':
        to = Math.min(from + 1, cells.length - 1);
        break;
      case 'ArrowLeft':
        to = Math.max(from - 1, 0);
        break;
      case 'ArrowDown':
        to = toRow(rowOf(cells[from]) + 1);
        break;
      case 'ArrowUp':
        to = toRow(rowOf(cells[from]) - 1);
        break;
      case 'Home':
        to = cells.indexOf(current[0]);
        break;
      case 'End':
        to = cells.indexOf(current[current.length - 1]);
        break;
      default:
        return;
    }
    event.preventDefault();
    cells[from].tabIndex = -1;
    cells[to].tabIndex = 0;
    cells[to].focus();
  });
}
