// The page's audio output (linked ahead of the game's code; web/platform/web_audio.cpp drives it).
// An AudioWorklet plays on the browser's audio thread from a queue of sample blocks; the game's mixer
// tops that queue up on the page's one thread, whenever the worklet reports and after each of the
// game's frames. The queue holds a little more than the longest recent wait between two top-ups: a
// few frames' worth where frames are slow (software WebGL), a few tens of milliseconds on a phone.
// Browsers start audio suspended: the first touch, click or key resumes it, and a hidden or paused
// page suspends it again.
'use strict';
Module.indigoAudio = (function () {
  const REPORT_QUANTA = 8;  // the worklet reports every 8 blocks of 128 samples
  const MIN_LEAD_MS = 50, MAX_LEAD_MS = 500, FIRST_WAIT_MS = 150;
  const processorSource = `
    class IndigoOutput extends AudioWorkletProcessor {
      constructor() {
        super();
        this.queue = []; this.at = 0; this.generation = 0; this.taken = 0; this.fed = false;
        this.short = 0; this.peak = 0; this.blocks = 0;
        this.port.onmessage = (e) => {
          const m = e.data;
          if (m.generation !== this.generation) {
            this.generation = m.generation; this.queue = []; this.at = 0; this.taken = 0; this.fed = false;
            this.peak = 0;
          }
          if (m.samples) { this.queue.push(m.samples); this.fed = true; }
        };
      }
      process(inputs, outputs) {
        const out = outputs[0][0];
        let i = 0;
        while (i < out.length && this.queue.length) {
          const block = this.queue[0], k = Math.min(out.length - i, block.length - this.at);
          out.set(block.subarray(this.at, this.at + k), i);
          i += k; this.at += k;
          if (this.at === block.length) { this.queue.shift(); this.at = 0; }
        }
        for (let j = 0; j < i; j++) { const a = Math.abs(out[j]); if (a > this.peak) this.peak = a; }
        if (i < out.length) { out.fill(0, i); if (this.fed) this.short += out.length - i; }
        this.taken += i;
        if (++this.blocks % ${REPORT_QUANTA} === 0) {
          this.port.postMessage({ generation: this.generation, taken: this.taken, frame: currentFrame + out.length, short: this.short, peak: this.peak });
          this.peak = 0;
        }
        return true;
      }
    }
    registerProcessor('indigo-output', IndigoOutput);`;

  let ctx = null, node = null, activated = false;
  let generation = 0, fed = 0, taken = 0, takenAt = 0, lastFill = 0, slowestWait = FIRST_WAIT_MS;
  // For tests and measurements: samples short (underruns), the loudest sample of this generation played
  // since resetPeak(), what this generation has played; top-ups, and those that came later than the
  // queue they had left could cover (the page's thread was held up past the lead), with the samples
  // they were late by.
  let short = 0, peak = 0, blocksPosted = 0, topUps = 0, lateTopUps = 0, lateSamples = 0, heldAfter = 0;

  function paused() { return Boolean(document.hidden || (Module.indigoPaused && Module.indigoPaused())); }
  function leadSamples() {
    const ms = Math.min(MAX_LEAD_MS, Math.max(MIN_LEAD_MS, 1.5 * slowestWait + (REPORT_QUANTA * 128 * 1000) / ctx.sampleRate));
    return Math.ceil((ms * ctx.sampleRate) / 1000);
  }

  // Tops the worklet's queue up to the lead, from the game's mixer.
  function fill() {
    if (!node || ctx.state !== 'running') return;
    const now = performance.now();
    if (lastFill) {
      // The longest recent wait, halving every two seconds it is not seen again.
      const wait = now - lastFill;
      slowestWait = Math.max(wait, slowestWait * Math.pow(0.5, wait / 2000));
      const late = (wait * ctx.sampleRate) / 1000 - heldAfter;
      if (late > 0) { lateTopUps++; lateSamples += late; }
    }
    topUps++;
    lastFill = now;
    const mix = Module['_indigo_audio_mix'];
    // What the worklet still holds: what it had at its last report, less what it has played since
    // by the audio clock (reports reach this thread late when it is busy).
    const played = Math.max(0, ctx.currentTime * ctx.sampleRate - takenAt);
    heldAfter = Math.max(0, fed - taken - played);
    for (let want = leadSamples() - heldAfter; want > 0;) {
      const n = Math.min(want, 4096), at = mix(n);
      if (!at) return;
      // A copy of its own: the wasm memory may grow, and the block moves to the audio thread.
      const samples = HEAPF32.slice(at >> 2, (at >> 2) + n);
      node.port.postMessage({ generation: generation, samples: samples }, [samples.buffer]);
      fed += n;
      heldAfter += n;
      want -= n;
      blocksPosted++;
    }
  }

  function report(e) {
    const m = e.data;
    short = m.short;
    if (m.generation !== generation) return;
    if (m.peak > peak) peak = m.peak;
    taken = m.taken;
    takenAt = m.frame;
    fill();
  }

  // Resumes while the page shows and the player has touched it; suspends otherwise.
  function update() {
    if (!ctx || ctx.state === 'closed') return;
    if (paused()) {
      if (ctx.state === 'running') ctx.suspend();
    } else if (activated && ctx.state === 'suspended') {
      ctx.resume().then(fill, function () {});
    }
  }
  function gesture() {
    activated = true;
    update();
  }

  return {
    // The output's sample rate, or 0 without Web Audio or an AudioWorklet (an insecure page).
    open: function () {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return 0;
      ctx = new Context({ latencyHint: 'interactive' });
      if (!ctx.audioWorklet) {
        console.warn('indigo-run: no sound: this page cannot run an audio worklet (it needs https)');
        ctx.close();
        ctx = null;
        return 0;
      }
      for (const type of ['pointerdown', 'pointerup', 'touchstart', 'touchend', 'mousedown', 'keydown'])
        window.addEventListener(type, gesture, { capture: true, passive: true });
      document.addEventListener('visibilitychange', update);
      ctx.onstatechange = function () { lastFill = 0; };
      const url = URL.createObjectURL(new Blob([processorSource], { type: 'text/javascript' }));
      const context = ctx;
      ctx.audioWorklet.addModule(url).then(function () {
        URL.revokeObjectURL(url);
        if (ctx !== context) return;
        node = new AudioWorkletNode(ctx, 'indigo-output', { numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1] });
        node.port.onmessage = report;
        node.connect(ctx.destination);
        update();
        fill();
      }, function (err) {
        console.warn('indigo-run: no sound: the audio worklet did not load: ' + err);
      });
      return ctx.sampleRate;
    },
    running: function () { return Boolean(ctx && ctx.state === 'running' && node); },
    // Drops what the worklet holds and fills it anew (a mute switched is heard at once).
    restart: function () {
      if (!node) return;
      generation++;
      fed = taken = peak = 0;
      takenAt = ctx.currentTime * ctx.sampleRate;
      node.port.postMessage({ generation: generation });
      fill();
    },
    fill: fill,
    update: update,
    close: function () {
      if (!ctx) return;
      for (const type of ['pointerdown', 'pointerup', 'touchstart', 'touchend', 'mousedown', 'keydown'])
        window.removeEventListener(type, gesture, { capture: true });
      document.removeEventListener('visibilitychange', update);
      if (node) node.disconnect();
      ctx.close();
      ctx = node = null;
    },
    stats: function () {
      return {
        state: ctx ? ctx.state : 'none', sampleRate: ctx ? ctx.sampleRate : 0, worklet: Boolean(node),
        leadMs: ctx ? (1000 * leadSamples()) / ctx.sampleRate : 0, shortSamples: short, peak: peak, blocksPosted: blocksPosted,
        generation: generation, playedSamples: taken, topUps: topUps, lateTopUps: lateTopUps, lateSamples: Math.round(lateSamples),
      };
    },
    resetPeak: function () { peak = 0; },
  };
})();
