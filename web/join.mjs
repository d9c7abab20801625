// Joins the page's modules into the one script that the page carries: each
// module's comment lines and imports dropped and its exports made plain
// declarations, in the order given, inside one function scope. A name
// declared by two modules would clash there, so it stops the build.
//
// node join.mjs OUTPUT MODULE...

import fs from 'node:fs';

const [output, ...modules] = process.argv.slice(2);
if (!output || modules.length === 0) {
  console.error('Usage: node join.mjs OUTPUT MODULE...');
  process.exit(2);
}

const declared = new Map();
const parts = [];
for (const file of modules) {
  const source = fs.readFileSync(file, 'utf8');
  // Lines that are only a comment are left out: the page carries code.
  const body = source
    .replace(/^ *\/\/.*\n/gm, '')
    .replace(/^import [^;]*;\n/gm, '')
    .replace(/^export (?=(const|let|function|async function|class) )/gm, '');
  if (/^(import|export) /m.test(body)) {
    console.error(`${file}: an import or export this joiner does not take`);
    process.exit(1);
  }
  for (const [, name] of body.matchAll(/^(?:const|let|function|async function|class) ([\w$]+)/gm)) {
    if (declared.has(name)) {
      console.error(`${file}: ${name} is declared in ${declared.get(name)} too`);
      process.exit(1);
    }
    declared.set(name, file);
  }
  parts.push(`// ${file.split('/').pop()}\n${body}`);
}
fs.writeFileSync(output, `(() => {\n'use strict';\n\n${parts.join('\n')}})();\n`);
