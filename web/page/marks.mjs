// How the picture shows a record's marks, which d88info --json gives as
// codes with their words: a ring of a colour for each code, and the words.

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

// The record's marks, in the order of kMarks, and their words as d88info
// gives them, in the language its JSON was written in.
export function recordMarks(record) {
  const marks = kMarks.filter((mark) => record.marks.includes(mark));
  const said = record.markTexts.map((mark) => mark.text);
  return {marks, said};
}

// Concentric rings, one for each mark.
export function ringStyle(marks) {
  return marks.map((mark, i) => `inset 0 0 0 ${2 * (i + 1)}px ${kMarkColours[mark]}`).join(', ');
}
