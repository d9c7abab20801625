// What is odd about a record, as marks for the picture and words for its
// description, from the fields d88info --json gives each record.

import {kStatusWords} from './words.mjs';

export const kMarks = ['error', 'deleted', 'missing', 'short', 'repeated', 'fm', 'foreign'];
export const kMarkColours = {
  error: '#d00000',
  deleted: '#8a2be2',
  missing: '#000000',
  short: '#e07000',
  repeated: '#0060d0',
  fm: '#008000',
  foreign: '#008b8b',
};

// The record's marks, in the order of kMarks, and what each says in
// `words` (the page's words in `language`).
export function recordMarks(record, words, language) {
  const marks = [];
  const said = [];
  if (record.status !== 0 && record.status !== 0x10) {
    marks.push('error');
    said.push(
      kStatusWords[record.status]
        ? kStatusWords[record.status][language === 'ja' ? 1 : 0]
        : words.status(record.status),
    );
  }
  if (record.deleted !== 0 || record.status === 0x10) {
    marks.push('deleted');
    said.push(
      record.deleted === 0 || record.deleted === 0x10
        ? words.marks.deleted
        : words.deletedMark(record.deleted),
    );
  }
  if (record.oddSize) {
    marks.push('short');
    said.push(words.marks.short);
  }
  if (record.repeated) {
    marks.push('repeated');
    said.push(words.marks.repeated);
  }
  if (record.density !== 0) {
    marks.push('fm');
    said.push(record.density === 0x40 ? words.marks.fm : words.density(record.density));
  }
  if (record.foreignId) {
    marks.push('foreign');
    said.push(words.marks.foreign);
  }
  return {marks, said};
}

// Concentric rings, one for each mark.
export function ringStyle(marks) {
  return marks.map((mark, i) => `inset 0 0 0 ${2 * (i + 1)}px ${kMarkColours[mark]}`).join(', ');
}
