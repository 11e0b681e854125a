// Start-up and frame rate of the page in headless Chromium with software WebGL (SwiftShader), phone
// viewport (NODE_PATH must reach puppeteer-core, as for browser.cjs):
//   node measure.cjs BUILD_DIR [SECONDS]   time from navigation to the first frame, then frames per
//                                          second while the run plays (DPR=N for another pixel ratio)
//   node measure.cjs BUILD_DIR --sizes     the page's files as built and as sent (sizes.json of the
//                                          build, or measured here), and the first frame on emulated
//                                          3G and 4G links with brotli, gzip and nothing as encoding
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { PredefinedNetworkConditions } = require('puppeteer-core');
const { serve, launch } = require('./page.cjs');

const root = path.resolve(process.argv[2] || 'build-web');
const sizesMode = process.argv[3] === '--sizes';
const seconds = Number(sizesMode ? 0 : process.argv[3] || 10);
const dpr = Number(process.env.DPR || 2);
const viewport = { width: 390, height: 844, deviceScaleFactor: dpr, isMobile: true, hasTouch: true };
const userAgent = 'Mozilla/5.0 (Linux; Android 14) Mobile';

// When the first frame came, in ms after the navigation began (older pages kept it from their script's start).
const firstFrameAt = (page) => page.waitForFunction(() => window.indigoStats && window.indigoStats.firstFrameMs !== null, { timeout: 300000 })
  .then(() => page.evaluate(() => window.indigoStats.loadStart + window.indigoStats.firstFrameMs));

async function frameRate(browser, base) {
  const page = await browser.newPage();
  await page.emulate({ viewport, userAgent });
  await page.goto(base, { waitUntil: 'load' });
  const first = await firstFrameAt(page);
  const cdp = await page.createCDPSession();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 195, y: 500 }] });
  const f0 = await page.evaluate(() => window.indigoStats.frames);
  const t0 = Date.now();
  for (let i = 0; i < seconds * 4; i++) {
    await new Promise((r) => setTimeout(r, 250));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: 195 + 60 * Math.sin(i / 3), y: 500 }] });
  }
  const f1 = await page.evaluate(() => window.indigoStats.frames);
  const canvas = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  console.log(`first frame ${first.toFixed(0)} ms after navigation; ${((f1 - f0) / ((Date.now() - t0) / 1000)).toFixed(1)} fps over ${seconds} s of the run (${canvas.join('x')} canvas)`);
}

function sizeTable() {
  const file = path.join(root, 'sizes.json');
  let files;
  if (fs.existsSync(file)) files = JSON.parse(fs.readFileSync(file, 'utf8')).files;
  else {
    files = {};
    for (const name of ['index.html', 'indigo-run.js', 'indigo-run.wasm', 'indigo-run.data']) {
      const bytes = fs.readFileSync(path.join(root, name));
      files[name] = { bytes: bytes.length, gzip: zlib.gzipSync(bytes, { level: 9 }).length,
                      brotli: zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } }).length };
    }
  }
  const n = (v) => v.toLocaleString('en-US');
  console.log('| file | bytes | gzip -9 | brotli 11 |\n|---|---|---|---|');
  const sum = { bytes: 0, gzip: 0, brotli: 0 };
  for (const [name, f] of Object.entries(files)) {
    console.log(`| ${name} | ${n(f.bytes)} | ${n(f.gzip)} | ${n(f.brotli)} |`);
    for (const k of Object.keys(sum)) sum[k] += f[k];
  }
  console.log(`| the page | ${n(sum.bytes)} | ${n(sum.gzip)} | ${n(sum.brotli)} |\n`);
}

async function loadTimes(browser, server, base) {
  console.log('| link | encoding | bytes sent | first frame |\n|---|---|---|---|');
  for (const link of ['Fast 3G', 'Fast 4G']) {
    for (const [label, encodings] of [['brotli', ['br']], ['gzip', ['gzip']], ['none', []]]) {
      // An older build may have no precompressed files of a kind: its row would repeat 'none'.
      if (encodings.length && !fs.existsSync(path.join(root, 'indigo-run.wasm.' + (encodings[0] === 'br' ? 'br' : 'gz')))) continue;
      server.encodings = encodings;
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.emulate({ viewport, userAgent });
      const cdp = await page.createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
      const c = PredefinedNetworkConditions[link];
      await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: c.latency, downloadThroughput: c.download, uploadThroughput: c.upload });
      let sent = 0;
      cdp.on('Network.loadingFinished', (e) => { sent += e.encodedDataLength; });
      await page.goto(base, { waitUntil: 'load', timeout: 300000 });
      const first = await firstFrameAt(page);
      console.log(`| ${link} | ${label} | ${sent.toLocaleString('en-US')} | ${(first / 1000).toFixed(1)} s |`);
      await context.close();
    }
  }
  server.encodings = ['br', 'gzip'];
}

(async () => {
  const server = await serve(root);
  const browser = await launch();
  const base = `http://127.0.0.1:${server.address().port}/`;
  try {
    if (sizesMode) {
      sizeTable();
      await loadTimes(browser, server, base);
    } else {
      await frameRate(browser, base);
    }
  } finally {
    await browser.close();
    server.close();
  }
})().catch((e) => { console.error(e); process.exit(1); });
