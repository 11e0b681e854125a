// The page as it is served: index.html and sw.js with the build's version (a hash of the game's files)
// and the files' sizes written in, the manifest and the icons beside them, and a precompressed .gz and
// .br of each text and code file (the server sends one with its Content-Encoding when the browser
// takes it). Lists the sizes it wrote in the build directory's sizes.json.
//   node pack.cjs WEB_SOURCE_DIR BUILD_DIR
'use strict';
const crypto = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');

const [source, build] = process.argv.slice(2);
const game = ['indigo-run.js', 'indigo-run.wasm', 'indigo-run.data'];
const hash = crypto.createHash('sha256');
const files = {};
for (const name of game) {
  const bytes = fs.readFileSync(path.join(build, name));
  hash.update(bytes);
  files[name] = bytes.length;
}
for (const name of ['index.html', 'sw.js', 'manifest.webmanifest']) hash.update(fs.readFileSync(path.join(source, name)));
const version = hash.digest('hex').slice(0, 16);

// Replaces the one /*NAME*/.../*END*/ of `text`; a source without it is a mistake worth stopping for.
function fillIn(text, name, value) {
  const marker = new RegExp('/\\*' + name + '\\*/[^]*?/\\*END\\*/');
  if (!marker.test(text)) throw new Error(`pack: no /*${name}*/ marker to fill in`);
  return text.replace(marker, () => `/*${name}*/${value}/*END*/`);
}
const index = fillIn(fs.readFileSync(path.join(source, 'index.html'), 'utf8'), 'BUILD', JSON.stringify({ version, files }));
fs.writeFileSync(path.join(build, 'index.html'), index);
fs.writeFileSync(path.join(build, 'sw.js'), fillIn(fs.readFileSync(path.join(source, 'sw.js'), 'utf8'), 'VERSION', JSON.stringify(version)));
fs.copyFileSync(path.join(source, 'manifest.webmanifest'), path.join(build, 'manifest.webmanifest'));
for (const icon of fs.readdirSync(path.join(source, 'icons'))) fs.copyFileSync(path.join(source, 'icons', icon), path.join(build, icon));

const sizes = { version, files: {} };
for (const name of ['index.html', 'sw.js', 'manifest.webmanifest', ...game]) {
  const bytes = fs.readFileSync(path.join(build, name));
  const gz = zlib.gzipSync(bytes, { level: 9 });
  const br = zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11,
                                                        [zlib.constants.BROTLI_PARAM_SIZE_HINT]: bytes.length } });
  fs.writeFileSync(path.join(build, name + '.gz'), gz);
  fs.writeFileSync(path.join(build, name + '.br'), br);
  sizes.files[name] = { bytes: bytes.length, gzip: gz.length, brotli: br.length };
}
fs.writeFileSync(path.join(build, 'sizes.json'), JSON.stringify(sizes, null, 2) + '\n');
const total = (k) => Object.values(sizes.files).reduce((s, f) => s + f[k], 0);
console.log(`pack: build ${version}: ${total('bytes')} bytes, ${total('gzip')} gzipped, ${total('brotli')} with brotli`);
