// The programs' word table as the page gets it from them, read here from
// words/en.po and words/ja.po: {en: {code: words}, ja: {...}}.

import fs from 'node:fs';

function read(language) {
  const text = fs.readFileSync(new URL(`../../../words/${language}.po`, import.meta.url), 'utf8');
  const words = {};
  const unquote = (quoted) => JSON.parse(quoted);
  for (const [, code, said] of text.matchAll(
    /^msgctxt ("(?:[^"\\]|\\.)*")\nmsgid "(?:[^"\\]|\\.)*"\nmsgstr ("(?:[^"\\]|\\.)*")$/gm,
  )) {
    words[unquote(code)] = unquote(said);
  }
  return words;
}

export const poTable = () => ({en: read('en'), ja: read('ja')});
