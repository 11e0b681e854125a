// The page in a real browser: Debian's Chromium, headless, with a phone's viewport and touch, driven
// by puppeteer-core. Each check prints its outcome; the last line is "N passed, N failed".
//   node browser.cjs BUILD_DIR [SCREENSHOT.png]
// Needs NODE_PATH to reach puppeteer-core (scripts/web.sh browser sets it up).
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { serve, launch } = require('./page.cjs');

const buildDir = path.resolve(process.argv[2] || 'build-web');
const screenshotFile = process.argv[3];
const phone = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const results = [];
function check(name, ok, detail) {
  results.push(ok);
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ' (' + detail + ')' : ''}`);
}

// RGBA pixels of an 8-bit RGB or RGBA PNG (what Chromium's screenshots are).
function decodePng(buf) {
  let pos = 8, width = 0, height = 0, channels = 4;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('ascii', pos + 4, pos + 8), data = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      channels = data[9] === 6 ? 4 : 3;
      if (data[8] !== 8 || (data[9] !== 6 && data[9] !== 2)) throw new Error('unexpected PNG format');
    } else if (type === 'IDAT') idat.push(data);
    pos += 12 + len;
  }
  const raw = zlib.inflateSync(Buffer.concat(idat)), stride = width * channels, out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + p) & 255;
    }
    for (let x = 0; x < width; x++) {
      for (let k = 0; k < 3; k++) out[(y * width + x) * 4 + k] = line[x * channels + k];
      out[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    prev = line;
  }
  return { width, height, rgba: out };
}

async function main() {
  const server = await serve(buildDir);
  const base = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.emulate({ viewport: phone, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile IndigoRunTest' });
    const consoleLines = [];
    page.on('console', (m) => consoleLines.push(m.text()));
    page.on('pageerror', (e) => consoleLines.push('page error: ' + e.message));
    const cdp = await page.createCDPSession();
    const touch = (type, x, y) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
    // The page's own line, not a polled function: puppeteer's evaluations count as user gestures, and
    // one running while the game opens its audio would let the audio start without a touch.
    const firstFrame = () => new Promise((resolve, reject) => {
      const timer = setTimeout(() => { page.off('console', seen); reject(new Error('no first frame')); }, 90000);
      const seen = (m) => {
        if (!/^indigo-run: first frame after/.test(m.text())) return;
        clearTimeout(timer);
        page.off('console', seen);
        resolve();
      };
      page.on('console', seen);
    });
    const load = async (query) => {
      const frame = firstFrame();
      await page.goto(base + query, { waitUntil: 'load' });
      await frame;
    };
    const audio = () => page.evaluate(() => Module.indigoAudio.stats());
    // The loudest sample the audio output plays over its next `seconds` of output (by what it reports
    // played, not by the wall clock: a loaded machine plays late, not less); null if it never plays them.
    const loudestOver = async (seconds) => {
      const from = await page.evaluate(() => { Module.indigoAudio.resetPeak(); return Module.indigoAudio.stats(); });
      const played = await page.waitForFunction((g, until) => {
        const s = Module.indigoAudio.stats();
        return s.generation !== g || s.playedSamples >= until;
      }, { timeout: 60000, polling: 50 }, from.generation, from.playedSamples + seconds * from.sampleRate).then(() => true, () => false);
      const now = await audio();
      return played && now.generation === from.generation ? now.peak : null;
    };
    // Waits for the game to have dropped what the output held (a mute switched): a new generation.
    const restarted = (from) => page.waitForFunction((g) => Module.indigoAudio.stats().generation > g,
                                                    { timeout: 30000, polling: 50 }, from.generation).then(() => true, () => false);
    const peakText = (p) => (p === null ? 'never played' : p.toFixed(3));
    // Each run writes a report of its own (the page's files last across loads).
    const reportOf = (stage) => `/indigo-run/browser-test-${stage}.json`;
    const readReport = (report) => page.waitForFunction((file) => {
      try { return Module.FS.readFile(file, { encoding: 'utf8' }); } catch (e) { return false; }
    }, { timeout: 120000, polling: 250 }, report).then((h) => h.jsonValue()).then(JSON.parse);

    // 1. The page loads and draws; the run is bounded so that it ends with a report.
    const frames = 150;
    let loaded = true;
    await load(`?run=--frames+${frames}+--report+${reportOf('drag')}+--dump+PantScript`).catch(() => { loaded = false; });
    const stats = await page.evaluate(() => window.indigoStats);
    check('the page loads and draws its first frame', loaded, loaded ? `after ${stats.firstFrameMs.toFixed(0)} ms` : consoleLines.slice(-5).join(' | '));
    if (!loaded) return;
    const canvas = await page.evaluate(() => { const c = document.getElementById('canvas'); return [c.width, c.height, window.devicePixelRatio]; });
    check('the canvas fills the screen at the device pixel ratio', canvas[0] === phone.width * phone.deviceScaleFactor &&
          canvas[1] === phone.height * phone.deviceScaleFactor, `${canvas[0]}x${canvas[1]} at ${canvas[2]}`);

    // The browser holds the sound back until the player touches the page.
    const before = await audio();
    check('the sound waits for the first touch', before.state === 'suspended' && before.peak === 0, `audio ${before.state}`);

    // 2. A touch starts the run, a drag to the right steers the column.
    const cx = phone.width / 2, cy = phone.height * 0.6;
    await touch('touchStart', cx, cy);
    const touchedAt = Date.now();
    for (let i = 1; i <= 12; i++) {
      await touch('touchMove', cx + i * 12, cy);
      await new Promise((r) => setTimeout(r, 40));
    }
    await new Promise((r) => setTimeout(r, 600));
    // 3. The running level on screen: not blank, and the track in its middle.
    const shot = await page.screenshot({ type: 'png' });
    if (screenshotFile) fs.writeFileSync(screenshotFile, shot);
    await touch('touchEnd');
    // The sound plays from the touch on, fed fast enough for the frame rate: no gaps once it runs. A gap
    // counts against the game unless the page's thread was held up past what it had queued (a loaded
    // machine): then each such late top-up may leave the output short by what it was late, plus one
    // report period (1,024 samples: the worklet plays its quanta in bursts), and such top-ups must stay
    // rare (a tenth of all), or the queue is too short for the frame rate.
    const playing = await audio();
    const heard = await loudestOver(1.5);
    const after = await audio();
    check('the first touch starts the sound', playing.state === 'running' && heard > 0.01,
          `audio ${playing.state}, loudest sample ${peakText(heard)}, ${playing.leadMs.toFixed(0)} ms queued`);
    const short = after.shortSamples - playing.shortSamples, lateTopUps = after.lateTopUps - playing.lateTopUps;
    const topUps = after.topUps - playing.topUps, excused = after.lateSamples - playing.lateSamples + 1024 * lateTopUps;
    check('the sound has no gaps while the run plays', heard !== null && short <= excused && lateTopUps * 10 <= topUps,
          `${short} samples short over 1.5 s of sound, ${Math.max(0, short - excused)} beyond what ${lateTopUps} late of ` +
          `${topUps} top-ups explain (${excused}); ${playing.shortSamples} short before, ` +
          `${((Date.now() - touchedAt) / 1000).toFixed(1)} s after the touch`);
    const img = decodePng(shot);
    // Not blank: the whole picture (sky, scenery, road, pants, labels), since the column may have been
    // steered out of any one part of it by now.
    const colours = new Set();
    for (let y = 0; y < img.height; y += 4)
      for (let x = 0; x < img.width; x += 4) {
        const i = (y * img.width + x) * 4;
        colours.add((img.rgba[i] >> 4) << 8 | (img.rgba[i + 1] >> 4) << 4 | (img.rgba[i + 2] >> 4));
      }
    let trackLike = 0, samples = 0;
    for (let y = Math.floor(img.height * 0.55); y < img.height * 0.9; y += 4)
      for (let x = Math.floor(img.width * 0.3); x < img.width * 0.7; x += 4) {
        const i = (y * img.width + x) * 4, r = img.rgba[i], g = img.rgba[i + 1], b = img.rgba[i + 2];
        samples++;
        // The track is a light grey-violet road, unlike the sky, the ground or the page.
        if (Math.abs(r - g) < 40 && Math.abs(g - b) < 50 && r > 120) trackLike++;
      }
    check('a screenshot of the running level is not blank', colours.size > 20, `${colours.size} colours`);
    check('the screenshot shows the track ahead of the column', trackLike / samples > 0.25, `${(100 * trackLike / samples).toFixed(0)} % track-coloured`);

    // The run ends after its frames and writes its report: the touch started it and the drag moved the lead pant.
    const r1 = await readReport(reportOf('drag')).catch((e) => { console.log('browser: no report: ' + e.message); return null; });
    if (r1) console.log('browser: report: ' + JSON.stringify({ analytics: r1.analytics, frames: r1.frames, pants: r1.dump.PantScript && r1.dump.PantScript.slice(0, 2).map((p) => [p.path, p.position]) }));
    const started = r1 && r1.analytics.some((e) => e.event === 'started');
    const lead = r1 && r1.dump.PantScript.find((p) => /(^|\/)Pant0$/.test(p.path));
    check('the touch started the run', Boolean(started) && lead && lead.position[2] > 1, lead ? `lead pant at z ${lead.position[2]}` : 'no report');
    check('the drag moved the column to the right', Boolean(lead) && lead.position[0] > 0.5, lead ? `lead pant at x ${lead.position[0]}` : 'no report');
    const fps = await page.evaluate(() => window.indigoStats.frames);
    console.log(`browser: ${fps} frames drawn, first after ${stats.firstFrameMs.toFixed(0)} ms`);

    // 4. The sound switch of the start screen (top left): as the first touch it starts the audio, and
    // muted, what the output plays is silence at once; unmuted, the music again. The back button's
    // pause stops the audio until the pause is tapped away.
    await load('');
    // The switch's centre, in the layout's units (1,080 across the screen), from the top left.
    const toggle = { x: (phone.width * 190) / 1080, y: (phone.width * 242) / 1080 };
    const tap = async (at) => { await touch('touchStart', at.x, at.y); await touch('touchEnd'); };
    // Each switch drops what the output held; what it plays from then on is mixed after the switch.
    await page.waitForFunction(() => Module.indigoAudio.stats().worklet, { timeout: 30000 }).catch(() => {});
    const unswitched = await audio();
    await tap(toggle);
    const mutedApplied = await restarted(unswitched);
    const mutedPeak = await loudestOver(1), muted = await audio();
    await tap(toggle);
    const unmutedApplied = await restarted(muted);
    const unmutedPeak = await loudestOver(1);
    check('muted, the sound output plays silence', mutedApplied && unmutedApplied && muted.state === 'running' && mutedPeak === 0 && unmutedPeak > 0.01,
          `audio ${muted.state}, switched ${mutedApplied ? 'off' : 'never off'} and ${unmutedApplied ? 'on' : 'never on'}, ` +
          `loudest sample muted ${peakText(mutedPeak)}, unmuted ${peakText(unmutedPeak)}`);
    await page.evaluate(() => history.back());
    await page.waitForFunction(() => Module.indigoAudio.stats().state === 'suspended', { timeout: 5000 }).catch(() => {});
    const pausedAudio = await audio();
    await tap({ x: phone.width / 2, y: phone.height / 2 });
    await page.waitForFunction(() => Module.indigoAudio.stats().state === 'running', { timeout: 5000 }).catch(() => {});
    const resumedAudio = await audio();
    check('the pause stops the sound and its end brings it back', pausedAudio.state === 'suspended' && resumedAudio.state === 'running',
          `paused: ${pausedAudio.state}, then ${resumedAudio.state}`);
    // Another tab in front hides the page: its sound stops until it shows again.
    const other = await browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.hidden && Module.indigoAudio.stats().state === 'suspended', { timeout: 5000 }).catch(() => {});
    const hiddenAudio = await page.evaluate(() => [document.visibilityState, Module.indigoAudio.stats().state]);
    await page.bringToFront();
    await other.close();
    await page.waitForFunction(() => Module.indigoAudio.stats().state === 'running', { timeout: 5000 }).catch(() => {});
    const shownAudio = await audio();
    check('a hidden page plays no sound, and plays again when shown', hiddenAudio[1] === 'suspended' && shownAudio.state === 'running',
          `${hiddenAudio[0]}: ${hiddenAudio[1]}, shown again: ${shownAudio.state}`);

    // 5. Progress kept: complete the level (the N key of the test controls), then reload.
    await load(`?run=--frames+90+--report+${reportOf('complete')}`);
    await page.keyboard.press('KeyN');
    const r2 = await readReport(reportOf('complete')).catch(() => null);
    if (r2) console.log('browser: after N: ' + JSON.stringify({ analytics: r2.analytics, settings: r2.settings }));
    const level2 = r2 && r2.settings.CURRENT_LEVEL;
    await page.waitForFunction(() => window.indigoStats.persisted > 0, { timeout: 20000 }).catch(() => {});
    await load(`?run=--frames+30+--report+${reportOf('reload')}`);
    const r3 = await readReport(reportOf('reload')).catch(() => null);
    check('a completed level is saved', level2 === 2, `CURRENT_LEVEL ${level2}`);
    console.log('browser: settings after the reload: ' + JSON.stringify(r3 && r3.settings));
    check('a reload continues at the saved level', r3 && r3.settings.CURRENT_LEVEL === 2,
          r3 ? `CURRENT_LEVEL ${r3.settings.CURRENT_LEVEL}, scene ${r3.scene}` : 'no report');
    // 6. A store that cannot be read: set aside with a warning, the game starts from the defaults.
    await page.evaluate(() => new Promise((resolve) => {
      Module.FS.writeFile('/indigo-run/settings.json', '{"CURRENT_LEVEL": 2, "GAME_');
      Module.FS.syncfs(false, resolve);
    }));
    await load(`?run=--frames+30+--report+${reportOf('corrupt')}`);
    const r4 = await readReport(reportOf('corrupt')).catch(() => null);
    const setAside = await page.evaluate(() => Module.FS.readdir('/indigo-run').filter((n) => n.startsWith('settings.json.corrupt-')));
    const warned = r4 && r4.log.some((e) => e.level === 'warning' && /settings/.test(e.text));
    check('a store that cannot be read is set aside with a warning', Boolean(warned) && setAside.length === 1,
          `${setAside.length} set aside, ${warned ? 'warned' : 'no warning'}`);
    check('the game then starts from the first level', r4 && (r4.settings.CURRENT_LEVEL || 1) === 1,
          r4 ? `scene ${r4.scene}` : 'no report');
    // 7. The safe area. Headless Chromium has no notch (its env(safe-area-inset-*) are 0), so the page's
    // test hook forces a notched phone's insets (47 points at the top, 34 at the bottom): the page hands
    // them to the game in canvas pixels, and the top row moves down below the notch.
    const noInsets = await page.evaluate(() => window.indigoStats.safeArea);
    check('without a notch the page reports no insets', Array.isArray(noInsets) && noInsets.every((v) => v === 0), JSON.stringify(noInsets));
    await load(`?run=--frames+120+--report+${reportOf('safe')}+--dump+SoundToggle`);
    const handed = await page.evaluate(() => { window.indigoForceSafeArea([47, 0, 34, 0]); return window.indigoStats.safeArea; });
    const dpr = phone.deviceScaleFactor;
    check('the insets are handed over in canvas pixels', JSON.stringify(handed) === JSON.stringify([47 * dpr, 0, 34 * dpr, 0]), JSON.stringify(handed));
    const r5 = await readReport(reportOf('safe')).catch(() => null);
    const sw = r5 && r5.dump.SoundToggle && r5.dump.SoundToggle[0];
    // The switch's top left corner: 40 units in and 200 down from the safe area's top left, one unit
    // being the canvas width / 1080 on this phone ("Expand").
    const W = phone.width * dpr, H = phone.height * dpr, unit = Math.min(W / 1080, H / 1920);
    const wantY = H - 47 * dpr - 200 * unit;
    check('the sound switch sits below the notch', Boolean(sw) && Math.abs(sw.position[1] - wantY) < 1 && Math.abs(sw.position[0] - 40 * unit) < 1,
          sw ? `at ${sw.position[0].toFixed(1)}, ${sw.position[1].toFixed(1)}; below the notch ${(40 * unit).toFixed(1)}, ${wantY.toFixed(1)}` : 'no report');
    const warnings = consoleLines.filter((l) => /page error|abort|Aborted/.test(l));
    check('no page errors', warnings.length === 0, warnings.slice(0, 3).join(' | '));
  } finally {
    await browser.close();
    server.close();
    const failed = results.filter((ok) => !ok).length;
    console.log(`${results.length - failed} passed, ${failed} failed`);
    process.exitCode = failed ? 1 : 0;
  }
}

main().catch((e) => {
  console.error('browser test: ' + (e && e.stack || e));
  const failed = results.filter((ok) => !ok).length + 1;
  console.log(`${results.length + 1 - failed} passed, ${failed} failed`);
  process.exit(1);
});
