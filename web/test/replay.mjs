// Replays a heap of falling boxes headless in the node build of the web target and compares its run
// report with the one the web build made before: the same wasm must give the same run, frame for frame.
// (Native Bullet ends elsewhere, so the expected report comes from the web build itself.)
//   node replay.mjs BUILD_DIR            check
//   node replay.mjs BUILD_DIR --update   write a new expected report after a deliberate change
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { isDeepStrictEqual } from 'node:util';

const here = dirname(fileURLToPath(import.meta.url));
const buildDir = process.argv[2];
const update = process.argv.includes('--update');
if (!buildDir) {
  console.error('usage: node replay.mjs BUILD_DIR [--update]');
  process.exit(2);
}
const expectedFile = join(here, 'replay', 'expected-report.json');
const work = mkdtempSync(join(tmpdir(), 'indigo-web-replay-'));
try {
  const report = join(work, 'report.json');
  execFileSync(process.execPath, ['--no-experimental-fetch', join(buildDir, 'indigo-run-node.js'), '--headless',
    '--frames', '300', '--scene-file', join(here, 'replay', 'box-heap.json'), '--input', join(here, 'replay', 'input.json'),
    '--data-dir', join(work, 'data'), '--report', report, '--dump', 'Rigidbody'], { stdio: ['ignore', 'inherit', 'inherit'] });
  const got = JSON.parse(readFileSync(report, 'utf8'));
  if (update) {
    writeFileSync(expectedFile, JSON.stringify(got, null, 2) + '\n');
    console.log(`replay: wrote ${expectedFile}`);
    process.exit(0);
  }
  const want = JSON.parse(readFileSync(expectedFile, 'utf8'));
  const differences = [];
  const compare = (a, b, path) => {
    if (differences.length >= 10) return;
    if (a && b && typeof a === 'object' && typeof b === 'object' && Array.isArray(a) === Array.isArray(b)) {
      for (const k of new Set([...Object.keys(a), ...Object.keys(b)])) compare(a[k], b[k], `${path}/${k}`);
    } else if (!isDeepStrictEqual(a, b)) {
      differences.push(`${path}: expected ${JSON.stringify(b)}, got ${JSON.stringify(a)}`);
    }
  };
  compare(got, want, '');
  if (differences.length) {
    console.error('replay: the report differs from the expected one (first differences):');
    for (const d of differences) console.error('  ' + d);
    console.error('replay: after a deliberate change: node web/test/replay.mjs build-web --update');
    process.exit(1);
  }
  console.log(`replay: ${got.frames} frames, ${got.dump.Rigidbody.length} bodies, report as expected`);
} finally {
  rmSync(work, { recursive: true, force: true });
}
