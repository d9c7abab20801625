import assert from 'node:assert/strict';
import fs from 'node:fs';
import {test} from 'node:test';

import {browserLanguage, say, sayCount, TEXT, useWords} from '../../page/words.mjs';
import {poTable} from './po.mjs';

const WORDS = poTable();
useWords(WORDS);

// Every key, nested ones as "a.b", with the kind of what it holds.
function shape(words, prefix = '') {
  return Object.entries(words)
    .flatMap(([key, value]) =>
      typeof value === 'object' && value !== null
        ? shape(value, `${prefix}${key}.`)
        : [`${prefix}${key}: ${typeof value}`],
    )
    .sort();
}

test("Japanese has words for everything English has among the page's own", () => {
  assert.deepEqual(shape(TEXT.ja), shape(TEXT.en));
});

test('every code of d88info --json has words in both languages', () => {
  const schema = JSON.parse(
    fs.readFileSync(new URL('../../../info/d88info.schema.json', import.meta.url), 'utf8'),
  );
  const enums = {
    verdict: schema.properties.verdict.properties.code.enum,
    reason: schema.$defs.item.properties.unread.properties.reason.enum,
    legend: [...schema.$defs.markCode.enum, 'missing', 'unformatted'],
    disk: schema.$defs.disk.properties.notes.items.properties.code.enum,
  };
  assert.deepEqual(
    schema.$defs.disk.properties.sizeNote.properties.kind.enum.filter(
      (kind) => !enums.disk.includes(kind),
    ),
    [],
    'a size note that is not a note',
  );
  for (const [group, codes] of Object.entries(enums)) {
    for (const code of codes) {
      for (const language of ['en', 'ja']) {
        assert.ok(
          WORDS[language][`${group}.${code}`],
          `${language}: no words for ${group}.${code}`,
        );
      }
    }
  }
  assert.deepEqual(Object.keys(WORDS.ja), Object.keys(WORDS.en));
  assert.ok(Object.keys(WORDS.en).length > 80, 'the .po files were not read');
});

test('say fills each placeholder and leaves one without a value', () => {
  assert.equal(say('en', 'count.disks', {n: 3}), '3 disks');
  assert.equal(say('ja', 'count.disks', {n: 3}), 'ディスク 3 枚');
  assert.equal(say('en', 'report.notD88', {}), 'disk 0 does not look like a D88 image: {verdict}');
  assert.equal(sayCount('en', 1, 'count.disk', 'count.disks'), '1 disk');
  assert.throws(() => say('en', 'no.such'), /no words for no.such/);
});

test('Japanese wherever the browser lists it, English otherwise', () => {
  assert.equal(browserLanguage(['ja-JP', 'en-US']), 'ja');
  assert.equal(browserLanguage(['en-US', 'ja']), 'ja');
  assert.equal(browserLanguage(['en-GB']), 'en');
  assert.equal(browserLanguage(['jam']), 'en');
  assert.equal(browserLanguage([]), 'en');
});
