import assert from 'node:assert/strict';
import {test} from 'node:test';

import {kMarkColours, kMarks, recordMarks, ringStyle} from '../../page/marks.mjs';

test('recordMarks rings the codes in the order of the legend and says the words d88info gave', () => {
  const coded = (code, text) => ({code, text});
  const cases = [
    ['a plain record', {marks: [], markTexts: []}, [], []],
    [
      'a data CRC error',
      {marks: ['error'], markTexts: [coded('error', 'data CRC error')]},
      ['error'],
      ['data CRC error'],
    ],
    [
      "several: the rings in the legend's order, the words in d88info's",
      {
        marks: ['foreignId', 'error', 'deleted'],
        markTexts: [
          coded('foreignId', 'C 7 H 0'),
          coded('error', 'ID CRC error'),
          coded('deleted', 'deleted'),
        ],
      },
      ['error', 'deleted', 'foreignId'],
      ['C 7 H 0', 'ID CRC error', 'deleted'],
    ],
  ];
  for (const [what, record, marks, said] of cases) {
    assert.deepEqual(recordMarks(record), {marks, said}, what);
  }
});

test('every mark has a colour', () => {
  for (const mark of kMarks) {
    assert.match(kMarkColours[mark], /^#[0-9a-f]{6}$/, mark);
  }
});

test('ringStyle draws one ring inside the other', () => {
  assert.equal(ringStyle([]), '');
  assert.equal(ringStyle(['error', 'fm']), 'inset 0 0 0 2px #d00000, inset 0 0 0 4px #008000');
});
