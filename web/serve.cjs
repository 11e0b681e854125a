// A static server for the built page on 127.0.0.1: sends a file's precompressed .br or .gz (written by
// web/pack.cjs) with its Content-Encoding when the browser accepts it, and tells browsers to ask again
// for the page and its worker (the game's files are named by version).
//   node serve.cjs BUILD_DIR [PORT]        (what `web.sh serve` runs; port 0 takes any free one)
// The browser test uses serve() and its `faults`: a file name mapped to '404', 'cut' (half the file,
// as sent whole), 'drop' (the connection closed half-way) or 'damaged' (whole, its first bytes
// zeroed); `offline` closes every connection; `root` may be set to serve another build.
'use strict';
const fs = require('node:fs');
const http = require('node:http');
const path = require('node:path');

const types = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png',
                '.json': 'application/json' };

function serve(root, port = 0) {
  const server = http.createServer((req, res) => {
    if (server.offline) { req.socket.destroy(); return; }
    const root = server.root;
    const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(root, name === '/' ? 'index.html' : path.normalize(name).replace(/^(\.\.[/\\])+/, ''));
    const fault = server.faults[path.basename(file)];
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory() || fault === '404') {
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found\n');
      return;
    }
    const accepts = String(req.headers['accept-encoding'] || '');
    let sent = file, encoding = null;
    if (!fault) {
      for (const [token, ext] of [['br', '.br'], ['gzip', '.gz']].filter(([t]) => server.encodings.includes(t))) {
        if (new RegExp('\\b' + token + '\\b').test(accepts) && fs.existsSync(file + ext)) { sent = file + ext; encoding = token; break; }
      }
    }
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream', 'Vary': 'Accept-Encoding',
                      'Cache-Control': 'no-cache' };
    if (encoding) headers['Content-Encoding'] = encoding;
    let bytes = fs.readFileSync(sent);
    if (fault === 'damaged') bytes.fill(0, 0, Math.min(8, bytes.length));
    if (fault === 'cut') {
      const half = bytes.subarray(0, bytes.length >> 1);
      res.writeHead(200, { ...headers, 'Content-Length': half.length }).end(half);
    } else if (fault === 'drop') {
      res.writeHead(200, { ...headers, 'Content-Length': bytes.length });
      res.write(bytes.subarray(0, bytes.length >> 1), () => req.socket.destroy());
    } else {
      res.writeHead(200, { ...headers, 'Content-Length': bytes.length }).end(bytes);
    }
  });
  server.root = path.resolve(root);
  server.faults = {};
  server.offline = false;
  server.encodings = ['br', 'gzip'];  // what it may send, as the browser accepts (a measurement narrows it)
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

module.exports = { serve };

if (require.main === module) {
  const root = process.argv[2] || 'build-web';
  serve(root, Number(process.argv[3] || 8080)).then((server) => {
    console.error(`serve: ${root} on http://127.0.0.1:${server.address().port}/ (Ctrl-C stops)`);
  });
}
