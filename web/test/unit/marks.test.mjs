import assert from 'node:assert/strict';
import {test} from 'node:test';

import {kMarkColours, kMarks, recordMarks, ringStyle} from '../../page/marks.mjs';
import {useWords} from '../../page/words.mjs';
import {poTable} from './po.mjs';

useWords(poTable());

test('recordMarks takes the codes d88info gives and says each in both languages', () => {
  const cases = [
    ['a plain record', {marks: []}, [], [], []],
    [
      'a data CRC error',
      {marks: ['error'], status: 0xb0},
      ['error'],
      ['CRC or other error (status 0xB0)'],
      ['CRC などのエラー (ステータス 0xB0)'],
    ],
    [
      'an odd size',
      {marks: ['oddSize']},
      ['oddSize'],
      ['short or odd size'],
      ['短い・異常なサイズ'],
    ],
    [
      'several, in the order of the legend',
      {marks: ['foreignId', 'error', 'deleted'], status: 0xa0},
      ['error', 'deleted', 'foreignId'],
      ['CRC or other error (status 0xA0)', 'deleted', 'foreign ID'],
      ['CRC などのエラー (ステータス 0xA0)', '削除', '別トラックの ID'],
    ],
  ];
  for (const [what, record, marks, english, japanese] of cases) {
    assert.deepEqual(recordMarks(record, 'en'), {marks, said: english}, what);
    assert.deepEqual(recordMarks(record, 'ja').said, japanese, what);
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
