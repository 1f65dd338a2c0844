// Measures the page in headless Chromium as a phone (360x640 at a pixel ratio of 2), for
// docs/web.md:
// - the time from navigation to the first interactive frame (the game's first drawn frame, the
//   loading bar gone), on fresh profiles;
// - the frames while the bot plays level 1 at one simulated frame per animation frame: the
//   interval between animation frames (what the player sees) and the work of each frame in the
//   page's thread (input, step, the draw calls), on average and at worst (the finish tower).
//
//   node tools/web_measure.mjs [PAGE_DIR]      (PAGE_DIR: build-web/page)
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const require = createRequire(path.join(root, 'tests/web/package.json'));
const puppeteer = require('puppeteer-core');
const pageDir = path.resolve(process.argv[2] || path.join(root, 'build-web/page'));
const phone = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };

const server = spawn('python3', [path.join(root, 'tools/web_serve.py'), pageDir, '0'],
  { stdio: ['ignore', 'pipe', 'inherit'] });
const url = await new Promise((resolve) => server.stdout.once('data', (l) => resolve(String(l).trim())));

async function withBrowser(use) {
  const profile = mkdtempSync(path.join(tmpdir(), 'brickrun-measure-'));
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', args,
    defaultViewport: phone });
  try {
    const page = await browser.newPage();
    await page.setViewport(phone);
    return await use(page);
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

const firstFrames = [];
for (let i = 0; i < 3; ++i) {
  firstFrames.push(await withBrowser(async (page) => {
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.brickFirstFrameMs !== undefined, { timeout: 120000 });
    return page.evaluate(() => window.brickFirstFrameMs);
  }));
}
firstFrames.sort((a, b) => a - b);
console.log(`first interactive frame from navigation: ${firstFrames.map((t) => t.toFixed(0)).join(', ')} ms ` +
  `(median ${firstFrames[1].toFixed(0)} ms)`);

const play = await withBrowser(async (page) => {
  await page.goto(url + '?autoplay=1&levels=1&seed=7', { waitUntil: 'load' });
  await page.waitForFunction(() => window.brickFirstFrameMs !== undefined, { timeout: 120000 });
  await page.evaluate(() => {
    window.brickIntervals = [];
    let last = performance.now();
    const tick = (now) => {
      window.brickIntervals.push(now - last);
      last = now;
      if (window.brickRunExit === undefined) requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  });
  await page.waitForFunction(() => window.brickRunExit !== undefined,
    { timeout: 900000, polling: 1000 });
  return page.evaluate(() => ({ intervals: window.brickIntervals, state: window.brickState() }));
});
const intervals = play.intervals.slice(1);
const mean = intervals.reduce((a, b) => a + b, 0) / intervals.length;
console.log(`bot's level 1, ${play.state.frame} frames: animation frames ${mean.toFixed(1)} ms apart ` +
  `on average, ${Math.max(...intervals).toFixed(1)} ms at worst; the page's work ` +
  `${(play.state.workMs / play.state.frame).toFixed(1)} ms a frame on average, ` +
  `${play.state.worstWorkMs.toFixed(1)} ms at worst`);
server.kill();
