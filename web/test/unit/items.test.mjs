import assert from 'node:assert/strict';
import {test} from 'node:test';

import {chooseItemFiles, itemOf} from '../../page/items.mjs';

test("itemOf takes an item's own name and the names a person may have meant", () => {
  const cases = [
    ['MUS03', 'MUS03'],
    ['mus03', 'MUS03'],
    ['MUS03.bin', 'MUS03'],
    ['MUS03 (1)', 'MUS03'],
    ['OP (12).d88', 'OP'],
    ['PROG', 'PROG'],
    ['MUS10', null],
    ['notes.txt', null],
    ['.MUS03', null],
    ['MUS03(1)', null],
  ];
  for (const [name, item] of cases) {
    assert.equal(itemOf(name), item, name);
  }
});

test('chooseItemFiles takes a near name only where no other file names that item', () => {
  const file = (name) => ({name});
  const {chosen, taken, ignored} = chooseItemFiles([
    file('OP'),
    file('OP (1)'),
    file('MUS03 (1)'),
    file('MUS04.bin'),
    file('mus04'),
    file('notes.txt'),
  ]);
  assert.deepEqual([...chosen.keys()].sort(), ['MUS03', 'OP']);
  assert.equal(chosen.get('OP').name, 'OP');
  assert.deepEqual(taken, [['MUS03 (1)', 'MUS03']]);
  assert.deepEqual(ignored.sort(), ['MUS04.bin', 'OP (1)', 'mus04', 'notes.txt']);
});
