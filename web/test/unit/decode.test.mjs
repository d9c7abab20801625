import assert from 'node:assert/strict';
import {test} from 'node:test';

import {decodeOutput} from '../../page/decode.mjs';

// "ファイルをオープンできません.\n", as d88cut writes it.
const kOpenFailure = Uint8Array.from([
  0x83, 0x74, 0x83, 0x40, 0x83, 0x43, 0x83, 0x8b, 0x82, 0xf0, 0x83, 0x49, 0x81, 0x5b, 0x83, 0x76,
  0x83, 0x93, 0x82, 0xc5, 0x82, 0xab, 0x82, 0xdc, 0x82, 0xb9, 0x82, 0xf1, 0x2e, 0x0a,
]);
const utf8 = (text) => new TextEncoder().encode(text);
const join = (...parts) => Uint8Array.from(parts.flatMap((part) => Array.from(part)));

test('decodeOutput reads each line in its own encoding', () => {
  const cases = [
    ['nothing', new Uint8Array(), ''],
    ['UTF-8 lines', utf8('cutting ... PROG\n壊れた 2.d88\n'), 'cutting ... PROG\n壊れた 2.d88\n'],
    ['the Shift_JIS line', kOpenFailure, 'ファイルをオープンできません.\n'],
    [
      'both, in order',
      join(utf8('a\n'), kOpenFailure, utf8('ディスク\n')),
      'a\nファイルをオープンできません.\nディスク\n',
    ],
    ['a last line without its end', utf8('cutting ... OP'), 'cutting ... OP'],
  ];
  for (const [what, bytes, text] of cases) {
    assert.equal(decodeOutput(bytes), text, what);
  }
});
