// The page in a real browser: Debian's Chromium, headless, with a phone's viewport and touch, driven
// by puppeteer-core. Each check prints its outcome; the last line is "N passed, N failed".
//   node browser.cjs BUILD_DIR [SCREENSHOT.png]
// Needs NODE_PATH to reach puppeteer-core (scripts/web.sh browser sets it up).
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { serve, launch } = require('./page.cjs');
const { decodePng } = require('../png.cjs');

const buildDir = path.resolve(process.argv[2] || 'build-web');
const screenshotFile = process.argv[3];
const phone = { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const results = [];
function check(name, ok, detail) {
  results.push(ok);
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${detail ? ' (' + detail + ')' : ''}`);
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
    const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
    // A page in a browser context of its own (no service worker, cache or storage of earlier visits).
    const freshPage = async (viewport) => {
      const context = await browser.createBrowserContext();
      const p = await context.newPage();
      await p.emulate({ viewport, userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile IndigoRunTest' });
      return p;
    };
    const firstFrameOf = (p) => p.waitForFunction(() => window.indigoStats && window.indigoStats.firstFrameMs !== null,
                                                  { timeout: 90000, polling: 200 });
    const loadIn = async (p, query) => {
      await p.goto(base + query, { waitUntil: 'load' });
      await firstFrameOf(p);
    };
    // What a first visit downloads, in bytes as sent, and how the wasm came: the page's own files, and
    // apart from them the icons the browser fetches itself to offer the install.
    const transferOf = async (url) => {
      const p = await freshPage(phone);
      const c = await p.createCDPSession();
      await c.send('Network.enable');
      let bytes = 0, icons = 0, encoding = null;
      const urls = {};
      c.on('Network.loadingFinished', (e) => {
        if (/\.png$/.test(urls[e.requestId] || '')) icons += e.encodedDataLength;
        else bytes += e.encodedDataLength;
      });
      c.on('Network.responseReceived', (e) => {
        urls[e.requestId] = e.response.url;
        if (/indigo-run\.wasm/.test(e.response.url)) encoding = e.response.headers['content-encoding'] || e.response.headers['Content-Encoding'] || null;
      });
      await loadIn(p, url.slice(base.length));
      await sleep(500);
      await p.browserContext().close();
      return { bytes, icons, encoding };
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
    // The road ahead, above the column on the screen: the column itself may be wading through a pool by
    // now (the run keeps the clock's pace however slowly the browser draws).
    let trackLike = 0, samples = 0;
    for (let y = Math.floor(img.height * 0.25); y < img.height * 0.5; y += 4)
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
    // Another tab in front hides the page: its sound stops, and it comes back paused as after the back
    // button; a tap plays on.
    const other = await browser.newPage();
    await other.bringToFront();
    await page.waitForFunction(() => document.hidden && Module.indigoAudio.stats().state === 'suspended', { timeout: 5000 }).catch(() => {});
    const hiddenAudio = await page.evaluate(() => [document.visibilityState, Module.indigoAudio.stats().state]);
    await page.bringToFront();
    await other.close();
    await sleep(500);
    const shownPaused = await page.evaluate(() => [getComputedStyle(document.getElementById('paused')).display, Module.indigoPaused(),
                                                   Module.indigoAudio.stats().state]);
    check('a hidden page comes back paused', shownPaused[0] === 'flex' && shownPaused[1] === true && shownPaused[2] === 'suspended',
          `pause view ${shownPaused[0]}, game paused ${shownPaused[1]}, audio ${shownPaused[2]}`);
    await tap({ x: phone.width / 2, y: phone.height / 2 });
    await page.waitForFunction(() => Module.indigoAudio.stats().state === 'running', { timeout: 5000 }).catch(() => {});
    const shownAudio = await audio();
    check('a hidden page plays no sound, and plays again after the tap', hiddenAudio[1] === 'suspended' && shownAudio.state === 'running',
          `${hiddenAudio[0]}: ${hiddenAudio[1]}, shown and tapped: ${shownAudio.state}`);

    // 5. Progress kept: complete the level (the N key of the test controls), then reload.
    await load(`?run=--frames+90+--report+${reportOf('complete')}`);
    await page.keyboard.press('KeyN');
    const r2 = await readReport(reportOf('complete')).catch(() => null);
    if (r2) console.log('browser: after N: ' + JSON.stringify({ analytics: r2.analytics, settings: r2.settings }));
    const level2 = r2 && r2.settings.CURRENT_LEVEL;
    await page.waitForFunction(() => window.indigoStats.persisted > 0, { timeout: 20000 }).catch(() => {});
    const storage = await page.evaluate(() => [window.indigoStats.storageAsked, window.indigoStats.storagePersisted]);
    check('a won level asks the browser to keep the storage', storage[0] === true, `asked ${storage[0]}, granted ${storage[1]}`);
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

    // 8. Kept and installable: the browser finds nothing missing for an install, and the game's files
    // came compressed, the whole page within 1 MB.
    const install = await cdp.send('Page.getInstallabilityErrors');
    const errors = install.installabilityErrors.map((e) => e.errorId);
    check('the page is installable', errors.length === 0, errors.join(', ') || 'no installability errors');
    const sent = await transferOf(base);
    server.encodings = ['gzip'];  // a server that has gzip only
    const gzipped = await transferOf(base);
    server.encodings = ['br', 'gzip'];
    check('the page arrives compressed, within 1 MB, with gzip alone too',
          sent.encoding === 'br' && sent.bytes <= 1e6 && gzipped.encoding === 'gzip' && gzipped.bytes <= 1e6,
          `${(sent.bytes / 1e6).toFixed(3)} MB, the wasm as ${sent.encoding || 'is'}; ${(gzipped.bytes / 1e6).toFixed(3)} MB as ` +
          `${gzipped.encoding || 'is'}; the browser's install icon ${(Math.max(sent.icons, gzipped.icons) / 1e3).toFixed(0)} KB besides`);

    // 9. The device pixel ratio: 2 at most by default (the picture scaled up), the page setting ?dpr=N
    // raises it (and is kept: set back after).
    const ratio = async (query) => {
      const p = await freshPage({ ...phone, deviceScaleFactor: 3 });
      await loadIn(p, query);
      const got = await p.evaluate(() => { const c = document.getElementById('canvas'); return [c.width, c.height]; });
      await p.browserContext().close();
      return got;
    };
    const capped = await ratio(''), raised = await ratio('?dpr=3');
    check('a 3x screen draws at 2x by default, at 3x with ?dpr=3',
          capped[0] === phone.width * 2 && capped[1] === phone.height * 2 && raised[0] === phone.width * 3,
          `${capped.join('x')}, with ?dpr=3 ${raised.join('x')}`);

    // 10. A phone on its side: the "turn your phone" view, texts of 12 CSS px or more, the game paused.
    await page.setViewport({ ...phone, width: phone.height, height: phone.width, isLandscape: true });
    await sleep(300);
    const sideways = await page.evaluate(() => {
      const view = document.getElementById('turn');
      return [getComputedStyle(view).display, parseFloat(getComputedStyle(view).fontSize), view.textContent.trim(), Module.indigoPaused()];
    });
    await page.setViewport(phone);
    await sleep(300);
    const upright = await page.evaluate(() => getComputedStyle(document.getElementById('turn')).display);
    check('landscape shows the turn-your-phone view, and portrait hides it',
          sideways[0] === 'flex' && sideways[1] >= 12 && sideways[3] === true && upright === 'none',
          `"${sideways[2]}" at ${sideways[1]} px, game paused ${sideways[3]}; upright: ${upright}`);

    // 11. A second finger steers once the first lifts (a finger that stays still: the column keeps to
    // the middle unless the second one's drag counts).
    {
      const frame = firstFrame();
      await page.goto(base + `?run=--frames+150+--report+${reportOf('fingers')}+--dump+PantScript`, { waitUntil: 'load' });
      await frame;
      const points = (...ps) => ps.map(([id, x, y]) => ({ id, x, y }));
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points([1, cx, cy]) });
      await sleep(300);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: points([1, cx, cy], [2, cx, cy + 40]) });
      await sleep(100);
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points([2, cx, cy + 40]) });  // the first lifts
      for (let i = 1; i <= 12; i++) {
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: points([2, cx + i * 12, cy + 40]) });
        await sleep(40);
      }
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
      const r = await readReport(reportOf('fingers')).catch(() => null);
      const pant = r && r.dump.PantScript.find((p) => /(^|\/)Pant0$/.test(p.path));
      check('a second finger steers after the first lifts', Boolean(pant) && pant.position[0] > 0.5,
            pant ? `lead pant at x ${pant.position[0]}` : 'no report');
    }

    // 12. Downloads that fail show the message with Retry, and Retry starts the game once the file is
    // whole again. Each in a browser context of its own: nothing kept from the visits before.
    const failures = [
      ['a cut-off .data', 'indigo-run.data', 'cut'],
      ['a .data whose connection drops', 'indigo-run.data', 'drop'],
      ['a 404 wasm', 'indigo-run.wasm', '404'],
      ['a truncated wasm', 'indigo-run.wasm', 'cut'],
      ['a damaged wasm', 'indigo-run.wasm', 'damaged'],
      ['a missing indigo-run.js', 'indigo-run.js', '404'],
    ];
    for (const [what, file, fault] of failures) {
      server.faults = { [file]: fault };
      const p = await freshPage(phone);
      const errs = [];
      p.on('console', (m) => { if (m.type() === 'error') errs.push(m.text()); });
      await p.goto(base, { waitUntil: 'load' });
      const shown = await p.waitForFunction(() => getComputedStyle(document.getElementById('failed')).display === 'flex',
                                            { timeout: 30000 }).then(() => true, () => false);
      const text = await p.evaluate(() => document.getElementById('failed').innerText.replace(/\s+/g, ' '));
      server.faults = {};
      const frame = firstFrameOf(p);
      await p.click('#retry');
      const recovered = await frame.then(() => true, () => false);
      const cause = errs.find((l) => /^indigo-run: /.test(l));
      check(`${what} shows Retry, and Retry starts the game`, shown && /Retry/.test(text) && recovered && Boolean(cause),
            `"${text}"; cause: ${cause || 'none in the console'}; ${recovered ? 'started' : 'did not start'} after Retry`);
      await p.browserContext().close();
    }
    server.faults = {};
    {
      const p = await freshPage(phone);
      await p.evaluateOnNewDocument(() => {
        const get = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) { return kind === 'webgl2' ? null : get.call(this, kind, ...rest); };
      });
      await p.goto(base, { waitUntil: 'load' });
      const shown = await p.waitForFunction(() => getComputedStyle(document.getElementById('failed')).display === 'flex',
                                            { timeout: 30000 }).then(() => true, () => false);
      const text = await p.evaluate(() => document.getElementById('failed').innerText.replace(/\s+/g, ' '));
      check('a browser without WebGL 2 says so', shown && /WebGL 2/.test(text), `"${text}"`);
      await p.browserContext().close();
    }

    // 13. Offline: after one visit, a reload without the network starts the game from the kept build.
    {
      const p = await freshPage(phone);
      await loadIn(p, '');
      const kept = await p.waitForFunction(async () => {
        if (!navigator.serviceWorker.controller) return false;
        const names = await caches.keys();
        let n = 0;
        for (const name of names) n += (await (await caches.open(name)).keys()).length;
        return n >= 5;
      }, { timeout: 30000, polling: 250 }).then(() => true, () => false);
      server.offline = true;
      const frame = firstFrameOf(p);
      await p.reload({ waitUntil: 'load' }).catch(() => {});
      const started = await frame.then(() => true, () => false);
      server.offline = false;
      check('an offline reload after one visit starts the game', kept && started, `${kept ? 'build kept' : 'build not kept'}, ${started ? 'started' : 'did not start'} offline`);
      await p.browserContext().close();
    }

    // 14. A new build served: the next visit runs it, its worker takes over and drops the old build, and
    // an offline start after that is of the new build. The new build is this one under another version.
    {
      const oldVersion = JSON.parse(fs.readFileSync(path.join(buildDir, 'sizes.json'), 'utf8')).version;
      const newVersion = oldVersion.split('').reverse().join('') === oldVersion ? '0123456789abcdef' : oldVersion.split('').reverse().join('');
      const newBuild = fs.mkdtempSync(path.join(os.tmpdir(), 'indigo-run-build-'));
      for (const name of fs.readdirSync(buildDir)) {
        const from = path.join(buildDir, name);
        if (!fs.statSync(from).isFile()) continue;
        if (/^(index\.html|sw\.js)\.(gz|br)$/.test(name)) continue;  // the two files rewritten go uncompressed
        if (name === 'index.html' || name === 'sw.js') fs.writeFileSync(path.join(newBuild, name), fs.readFileSync(from, 'utf8').split(oldVersion).join(newVersion));
        else fs.symlinkSync(from, path.join(newBuild, name));
      }
      const versionIn = (p) => p.evaluate((a, b) => [a, b].filter((v) => document.documentElement.innerHTML.includes(v)), oldVersion, newVersion);
      // The build's files in a cache of `version` (what an offline start needs).
      const keptBuild = (p, version) => p.evaluate(async (v) => {
        if (!(await caches.has('indigo-run-' + v))) return 0;
        return (await (await caches.open('indigo-run-' + v)).keys()).filter((r) => /indigo-run\.(js|wasm|data)\?v=/.test(r.url)).length;
      }, version);
      const p = await freshPage(phone);
      await loadIn(p, '');
      const oldKept = await p.waitForFunction(async (v) => Boolean(navigator.serviceWorker.controller) && await caches.has('indigo-run-' + v),
                                              { timeout: 30000, polling: 250 }, oldVersion).then(() => true, () => false) &&
                      await p.waitForFunction(async (v) => (await (await caches.open('indigo-run-' + v)).keys()).length >= 5,
                                              { timeout: 30000, polling: 250 }, oldVersion).then(() => true, () => false);
      server.root = newBuild;
      await p.reload({ waitUntil: 'load' });
      await firstFrameOf(p);
      const runs = await versionIn(p);
      // The new worker has taken over once it controls the page with nothing waiting, and the new build's
      // three files are kept while the old build's are gone.
      const updated = await p.waitForFunction(async (a, b) => {
        const r = await navigator.serviceWorker.getRegistration();
        if (!r || !r.active || r.installing || r.waiting || !navigator.serviceWorker.controller) return false;
        const files = async (v) => (await caches.has('indigo-run-' + v))
          ? (await (await caches.open('indigo-run-' + v)).keys()).filter((q) => /indigo-run\.(js|wasm|data)\?v=/.test(q.url)).length : 0;
        return (await files(b)) === 3 && (await files(a)) === 0;
      }, { timeout: 60000, polling: 250 }, oldVersion, newVersion).then(() => true, () => false);
      const kept = [await keptBuild(p, oldVersion), await keptBuild(p, newVersion)];
      server.offline = true;
      const frame = firstFrameOf(p);
      await p.reload({ waitUntil: 'load' }).catch(() => {});
      const startedOffline = await frame.then(() => true, () => false);
      const offlineRuns = startedOffline ? await versionIn(p) : [];
      server.offline = false;
      server.root = buildDir;
      check('a new build served takes over: the next visit runs it, the old one is dropped, offline starts the new one',
            oldKept && runs.join() === newVersion && updated && startedOffline && offlineRuns.join() === newVersion,
            `old build ${oldKept ? '' : 'not '}kept first; the visit after runs ${runs.join() || 'neither'}; files kept: old ${kept[0]}, new ${kept[1]}` +
            `${updated ? '' : ' (the new worker did not take over)'}; offline ${startedOffline ? 'started ' + (offlineRuns.join() || 'neither') : 'did not start'}`);
      await p.browserContext().close();
      fs.rmSync(newBuild, { recursive: true, force: true });
    }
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
