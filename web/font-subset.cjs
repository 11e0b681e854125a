// The web build's font: the shipped one cut down to the glyphs the game's texts can use (fonttools'
// pyftsubset), for a download a few percent of the whole. Those are printable ASCII (numbers, money
// and level labels are formatted by the code) and every Latin-1 letter found in the assets' texts
// and the game's sources; the atlas covers no more (code points past 255 draw as '?' anyway). Hinting
// and layout tables go too: the rasteriser reads neither.
//   node font-subset.cjs FONT OUT DIR...
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

const [font, out, ...dirs] = process.argv.slice(2);
const codes = new Set();
for (let c = 0x20; c <= 0x7e; c++) codes.add(c);
const walk = (dir) => {
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const file = path.join(dir, entry.name);
    if (entry.isDirectory()) walk(file);
    else if (/\.(json|cpp|h)$/.test(entry.name))
      for (const ch of fs.readFileSync(file, 'utf8')) {
        const c = ch.codePointAt(0);
        if (c >= 0xa0 && c <= 0xff) codes.add(c);
      }
  }
};
dirs.forEach(walk);
fs.mkdirSync(path.dirname(out), { recursive: true });
const unicodes = [...codes].sort((a, b) => a - b).map((c) => 'U+' + c.toString(16).padStart(4, '0')).join(',');
execFileSync('pyftsubset', [font, '--unicodes=' + unicodes, '--output-file=' + out, '--no-hinting',
                            '--layout-features=', '--name-IDs=*', '--notdef-outline'], { stdio: 'inherit' });
console.log(`font-subset: ${codes.size} characters, ${fs.statSync(font).size} -> ${fs.statSync(out).size} bytes`);
