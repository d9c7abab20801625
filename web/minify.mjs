// Minifies each inline script of the built page in place with Terser:
// Emscripten's runtime and the page's own script, which Debian's emcc
// leaves with their long names. Each script keeps its top-level names, so
// the scripts still find each other's; data URIs and the HTML are left as
// they are.
//
// node minify.mjs PAGE.html

import fs from 'node:fs';
import {minify} from 'terser';

const [page] = process.argv.slice(2);
if (!page) {
  console.error('Usage: node minify.mjs PAGE.html');
  process.exit(2);
}

const html = fs.readFileSync(page, 'utf8');
const parts = html.split(/(<script>)([\s\S]*?)(<\/script>)/);
for (let i = 2; i < parts.length; i += 4) {
  const result = await minify(parts[i], {
    ecma: 2020,
    compress: {passes: 2},
    mangle: true,
    format: {comments: false},
  });
  if (result.code === undefined) {
    console.error(`${page}: a script that Terser gave nothing back for`);
    process.exit(1);
  }
  parts[i] = result.code;
}
fs.writeFileSync(page, parts.join(''));
