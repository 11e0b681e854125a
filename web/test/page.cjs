// What the browser test and the measurement share: the build directory served on 127.0.0.1 (../serve.cjs) and
// Debian's Chromium started headless with software WebGL.
'use strict';
const puppeteer = require('puppeteer-core');
const { serve } = require('../serve.cjs');

// Chromium headless, WebGL 2 in software (SwiftShader); as root it needs --no-sandbox.
function launch() {
  // Chromium's own autoplay policy, as on a phone: an audio context starts suspended.
  const args = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args });
}

module.exports = { serve, launch };
