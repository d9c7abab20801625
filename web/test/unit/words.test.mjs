import assert from 'node:assert/strict';
import {test} from 'node:test';

import {browserLanguage, TEXT} from '../../page/words.mjs';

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

test('Japanese has words for everything English has, and nothing else', () => {
  const english = shape(TEXT.en).filter((key) => !key.startsWith('verdicts.'));
  const japanese = shape(TEXT.ja).filter((key) => !key.startsWith('verdicts.'));
  assert.deepEqual(japanese, english);
});

test('Japanese wherever the browser lists it, English otherwise', () => {
  assert.equal(browserLanguage(['ja-JP', 'en-US']), 'ja');
  assert.equal(browserLanguage(['en-US', 'ja']), 'ja');
  assert.equal(browserLanguage(['en-GB']), 'en');
  assert.equal(browserLanguage(['jam']), 'en');
  assert.equal(browserLanguage([]), 'en');
});
