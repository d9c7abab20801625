// Which of the files a person gives are which of d88cut's items: the
// names d88put reads, and the ones a person may have meant.

const kItemName = /^(PROG|OP|MUS0[0-9])$/;

// The item a file's name names: its own, or one a person may have meant:
// another case, an extension, or a browser's " (1)" for a second download.
export function itemOf(name) {
  const stem = name
    .replace(/(.)\.[^.]*$/, '$1')
    .replace(/ \(\d+\)$/, '')
    .toUpperCase();
  return kItemName.test(stem) ? stem : null;
}

// Which files go back as which item: an item's own name always; a name
// nearly an item's only where no other file names that item.
export function chooseItemFiles(files) {
  const chosen = new Map();
  const taken = [];
  const ignored = [];
  const exact = new Set(files.map((file) => file.name).filter((name) => kItemName.test(name)));
  const near = new Map();
  for (const file of files) {
    const item = itemOf(file.name);
    if (item && kItemName.test(file.name)) {
      chosen.set(item, file);
    } else if (item && !exact.has(item)) {
      near.set(item, [...(near.get(item) || []), file]);
    } else {
      ignored.push(file.name);
    }
  }
  for (const [item, nearFiles] of near) {
    if (nearFiles.length === 1) {
      chosen.set(item, nearFiles[0]);
      taken.push([nearFiles[0].name, item]);
    } else {
      ignored.push(...nearFiles.map((file) => file.name));
    }
  }
  return {chosen, taken, ignored};
}
