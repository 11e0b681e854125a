// The web app's icons, from the game's own picture: the first level played by the autoplayer, drawn
// offscreen by the native build, a square of the road ahead of the column (gate, pants, water) cut
// out and scaled down with rounded corners on the page's colour. The PNGs are committed (web/icons/);
// run again after the look of the level changes:
//   node web/make-icons.cjs build/indigo-run
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { decodePng, encodePng } = require('./png.cjs');

const game = path.resolve(process.argv[2] || 'build/indigo-run');
const out = path.join(__dirname, 'icons');
const tmp = fs.mkdtempSync(path.join(os.tmpdir(), 'indigo-icons-'));
const shot = path.join(tmp, 'run.png');
execFileSync(game, ['--offscreen', '--size', '1080x1920', '--msaa', '4', '--autoplay', '--seed', '1', '--frames', '381',
                    '--data-dir', path.join(tmp, 'data'), '--capture', `380:${shot}`], { stdio: ['ignore', 'ignore', 'inherit'] });
const pic = decodePng(fs.readFileSync(shot));
fs.rmSync(tmp, { recursive: true, force: true });

const square = { x: 330, y: 280, size: 690 };  // of the 1080x1920 picture, top left origin
const background = [0x1c, 0x2a, 0x44];
for (const [name, size] of [['icon-512.png', 512], ['icon-192.png', 192], ['apple-touch-icon.png', 180]]) {
  const rgba = Buffer.alloc(size * size * 4);
  const k = square.size / size, radius = size * 0.18;
  for (let y = 0; y < size; y++) {
    for (let x = 0; x < size; x++) {
      // A box filter over the source pixels under this one.
      const acc = [0, 0, 0];
      let n = 0;
      for (let sy = Math.floor(y * k); sy < Math.floor((y + 1) * k); sy++)
        for (let sx = Math.floor(x * k); sx < Math.floor((x + 1) * k); sx++) {
          const i = ((square.y + sy) * pic.width + square.x + sx) * 4;
          for (let c = 0; c < 3; c++) acc[c] += pic.rgba[i + c];
          n++;
        }
      // Rounded corners, smoothed over a pixel, on the page's colour.
      const cx = Math.max(radius - x - 0.5, 0, x + 0.5 - (size - radius)), cy = Math.max(radius - y - 0.5, 0, y + 0.5 - (size - radius));
      const inside = Math.min(1, Math.max(0, radius - Math.hypot(cx, cy) + 0.5));
      const o = (y * size + x) * 4;
      for (let c = 0; c < 3; c++) rgba[o + c] = Math.round(inside * (acc[c] / n) + (1 - inside) * background[c]);
      rgba[o + 3] = 255;
    }
  }
  fs.writeFileSync(path.join(out, name), encodePng(size, size, rgba));
  console.log(`${name}: ${size}x${size}`);
}
