// How the picture shows a record's marks, which d88info --json gives as
// codes: a ring of a colour for each, and the words of each.

import {hex, say} from './words.mjs';

// The legend, in the order of the rings: the record marks and a missing sector.
export const kMarks = ['error', 'deleted', 'missing', 'oddSize', 'repeated', 'fm', 'foreignId'];
export const kMarkColours = {
  error: '#d00000',
  deleted: '#8a2be2',
  missing: '#000000',
  oddSize: '#e07000',
  repeated: '#0060d0',
  fm: '#008000',
  foreignId: '#008b8b',
};

// The record's marks, in the order of kMarks, and what each says in the language.
export function recordMarks(record, language) {
  const marks = kMarks.filter((mark) => record.marks.includes(mark));
  const said = marks.map((mark) =>
    mark === 'error'
      ? say(language, 'page.errorMark', {value: hex(record.status)})
      : say(language, `legend.${mark}`),
  );
  return {marks, said};
}

// Concentric rings, one for each mark.
export function ringStyle(marks) {
  return marks.map((mark, i) => `inset 0 0 0 ${2 * (i + 1)}px ${kMarkColours[mark]}`).join(', ');
}
