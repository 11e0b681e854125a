// Start-up and frame rate of the page in headless Chromium with software WebGL (SwiftShader), phone
// viewport: time from navigation to the first frame, then frames per second while the run plays.
//   node measure.cjs BUILD_DIR [SECONDS]     (NODE_PATH must reach puppeteer-core, as for browser.cjs)
'use strict';
const path = require('node:path');
const { serve, launch } = require('./page.cjs');

const root = path.resolve(process.argv[2] || 'build-web');
const seconds = Number(process.argv[3] || 10);

(async () => {
  const server = await serve(root);
  const browser = await launch();
  const page = await browser.newPage();
  await page.emulate({ viewport: { width: 390, height: 844, deviceScaleFactor: Number(process.env.DPR || 2), isMobile: true, hasTouch: true }, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile' });
  await page.goto(`http://127.0.0.1:${server.address().port}/`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.indigoStats && window.indigoStats.firstFrameMs !== null, { timeout: 120000 });
  const cdp = await page.createCDPSession();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: 195, y: 500 }] });
  const f0 = await page.evaluate(() => window.indigoStats.frames);
  const t0 = Date.now();
  for (let i = 0; i < seconds * 4; i++) {
    await new Promise((r) => setTimeout(r, 250));
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: [{ x: 195 + 60 * Math.sin(i / 3), y: 500 }] });
  }
  const f1 = await page.evaluate(() => window.indigoStats.frames);
  const first = await page.evaluate(() => window.indigoStats.firstFrameMs);
  console.log(`first frame ${first.toFixed(0)} ms after navigation; ${((f1 - f0) / ((Date.now() - t0) / 1000)).toFixed(1)} fps over ${seconds} s of the run (${390 * Number(process.env.DPR || 2)}x${844 * Number(process.env.DPR || 2)} canvas)`);
  await browser.close();
  server.close();
})().catch((e) => { console.error(e); process.exit(1); });
