import assert from 'node:assert/strict';
import {test} from 'node:test';

import {kMarkColours, kMarks, recordMarks, ringStyle} from '../../page/marks.mjs';
import {TEXT} from '../../page/words.mjs';

const plain = {
  status: 0,
  deleted: 0,
  density: 0,
  oddSize: false,
  repeated: false,
  foreignId: false,
};

test('recordMarks gives each odd field its mark and its words', () => {
  const cases = [
    ['a plain record', {}, [], [], []],
    ['a data CRC error', {status: 0xb0}, ['error'], ['data CRC error'], ['データ CRC エラー']],
    ['another status', {status: 0x42}, ['error'], ['status 0x42'], ['ステータス 0x42']],
    ['deleted data as a status', {status: 0x10}, ['deleted'], ['deleted'], ['削除']],
    ['the deleted-data mark', {deleted: 0x10}, ['deleted'], ['deleted'], ['削除']],
    [
      'another deleted mark',
      {deleted: 0x01},
      ['deleted'],
      ['deleted mark 0x01'],
      ['削除マーク 0x01'],
    ],
    ['single density', {density: 0x40}, ['fm'], ['FM'], ['FM']],
    ['another density', {density: 0x80}, ['fm'], ['density 0x80'], ['密度 0x80']],
    ['an odd size', {oddSize: true}, ['short'], ['short or odd size'], ['短い・異常なサイズ']],
    ['a repeated ID', {repeated: true}, ['repeated'], ['repeated ID'], ['ID の重複']],
    ['a foreign ID', {foreignId: true}, ['foreign'], ['foreign ID'], ['別トラックの ID']],
    [
      'several, in the order of the legend',
      {foreignId: true, status: 0xa0, deleted: 0x10},
      ['error', 'deleted', 'foreign'],
      ['ID CRC error', 'deleted', 'foreign ID'],
      ['ID CRC エラー', '削除', '別トラックの ID'],
    ],
  ];
  for (const [what, change, marks, english, japanese] of cases) {
    const record = {...plain, ...change};
    assert.deepEqual(recordMarks(record, TEXT.en, 'en'), {marks, said: english}, what);
    assert.deepEqual(recordMarks(record, TEXT.ja, 'ja').said, japanese, what);
  }
});

test('every mark has a colour and words in both languages', () => {
  for (const mark of kMarks) {
    assert.match(kMarkColours[mark], /^#[0-9a-f]{6}$/, mark);
    assert.ok(TEXT.en.marks[mark], `no English words for ${mark}`);
    assert.ok(TEXT.ja.marks[mark], `no Japanese words for ${mark}`);
  }
});

test('ringStyle draws one ring inside the other', () => {
  assert.equal(ringStyle([]), '');
  assert.equal(ringStyle(['error', 'fm']), 'inset 0 0 0 2px #d00000, inset 0 0 0 4px #008000');
});
