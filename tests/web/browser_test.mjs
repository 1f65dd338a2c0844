// The page in a real browser: Debian's headless Chromium (WebGL 2 on SwiftShader) driven by
// puppeteer-core, as a phone (360x640 CSS pixels at a pixel ratio of 2, touch).
//
//   node tests/web/browser_test.mjs [PAGE_DIR] [BRICKRUN]
//
// PAGE_DIR is the built page (build-web/page), BRICKRUN the desktop binary whose headless
// autoplay the page's must equal (build/brickrun). Without Chromium the tests are skipped with
// one line saying so.
import { spawn, execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, afterEach, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { readPng } from './png.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '../..');
const pageDir = path.resolve(process.argv[2] || path.join(root, 'build-web/page'));
const brickrun = path.resolve(process.argv[3] || path.join(root, 'build/brickrun'));
const chromium = ['/usr/bin/chromium', '/usr/lib/chromium/chromium'].find((p) => existsSync(p));
const phone = { width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true };
const seed = 7;

function serve(folder) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', [path.join(root, 'tools/web_serve.py'), folder, '0'],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    server.stdout.once('data', (line) => resolve({ server, url: String(line).trim() }));
    server.once('exit', (code) => reject(new Error(`the page server exited (${code})`)));
  });
}

async function launch(profile) {
  const args = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--no-default-browser-check', `--user-data-dir=${profile}`];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromium, headless: true, args, defaultViewport: phone,
    userDataDir: profile });
}

// Opens `query` on the page, collecting every console error and uncaught exception.
async function open(browser, url, query) {
  const page = await browser.newPage();
  opened.push(page);
  await page.setViewport(phone);
  const errors = [];
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  page.on('pageerror', (e) => errors.push(String(e)));
  // A finger the page's own events bring (CDP's touches lift all fingers at once).
  await page.evaluateOnNewDocument(() => {
    window.secondFinger = (type) => {
      const canvas = document.getElementById('canvas');
      const finger = new Touch({ identifier: 2, target: canvas, clientX: 60, clientY: 100 });
      canvas.dispatchEvent(new TouchEvent(type, { bubbles: true, cancelable: true,
        touches: type === 'touchstart' ? [finger] : [], changedTouches: [finger] }));
    };
  });
  await page.goto(url + query, { waitUntil: 'load' });
  await page.waitForFunction(() => window.brickFirstFrameMs !== undefined, { timeout: 60000 });
  return { page, errors };
}

// Pages still open; each test closes its own at the end, pass or fail, since an open page holds
// the saves' folder and the next page of the profile could not start.
const opened = [];
async function closePages() {
  while (opened.length) await opened.pop().close().catch(() => {});
}

const state = (page) => page.evaluate(() => window.brickState());
const waitState = (page, predicate, timeout = 90000) =>
  page.waitForFunction(`(${predicate})(window.brickState())`, { timeout, polling: 50 });

function touch(client, type, points) {
  return client.send('Input.dispatchTouchEvent', {
    type, touchPoints: points.map(([id, x, y]) => ({ id, x, y, radiusX: 4, radiusY: 4, force: 1 })),
  });
}

// Within the box spanned by two colours, per channel, with some slack for dithering.
function between(c, a, b) {
  return c.every((v, i) => v >= Math.min(a[i], b[i]) - 6 && v <= Math.max(a[i], b[i]) + 6);
}

if (!chromium) {
  console.log('# SKIP browser tests: no Chromium here (apt install chromium; tools/setup.sh does)');
  process.exit(0);
}

describe('the page in headless Chromium, as a phone', () => {
  let server, url, profile, browser;

  before(async () => {
    ({ server, url } = await serve(pageDir));
    profile = mkdtempSync(path.join(tmpdir(), 'brickrun-chromium-'));
    browser = await launch(profile);
  });
  afterEach(closePages);
  after(async () => {
    await browser?.close();
    server?.kill();
    if (profile) rmSync(profile, { recursive: true, force: true });
  });

  test('loads with no console error and draws level 1: its sky, course and runner', async () => {
    const { page, errors } = await open(browser, url, '');
    await waitState(page, (s) => s.frame >= 10);
    const shot = readPng(await page.screenshot({ type: 'png' }));
    assert.equal(shot.width, 720);
    assert.equal(shot.height, 1280);
    // Level 1's sky (Sky/2) runs from its horizon (1, 0.62, 0.98) up to its top (0.62, 0.18,
    // 0.55); scenery may stand in front of a little of it.
    const horizon = [255, 158, 250], top = [158, 46, 140];
    let sky = 0, sampled = 0;
    for (let y = 0; y < 20; ++y)
      for (let x = 0; x < shot.width; x += 3, ++sampled) sky += between(shot.at(x, y), horizon, top);
    assert.ok(sky > sampled * 3 / 4, `${sky} of ${sampled} top pixels are sky`);
    const colours = new Set();
    let chick = 0;
    for (let y = 0; y < shot.height; y += 2) {
      for (let x = 0; x < shot.width; x += 2) {
        const c = shot.at(x, y);
        colours.add((c[0] << 16) | (c[1] << 8) | c[2]);
        if (y > shot.height / 2 && c[0] > 200 && c[1] > 170 && c[2] < 100) ++chick;
      }
    }
    assert.ok(colours.size > 500, `${colours.size} colours`);
    assert.ok(chick > 100, 'no yellow runner in the lower half');
    assert.deepEqual(errors, []);
  });

  test('the bot wins three levels in the page with the headless autoplay\'s lines', async () => {
    const data = mkdtempSync(path.join(tmpdir(), 'brickrun-data-'));
    const desktop = execFileSync(brickrun, ['--headless', '--autoplay', '--levels', '3', '--json',
      '--seed', String(seed), '--data-dir', data], { encoding: 'utf8' });
    rmSync(data, { recursive: true, force: true });
    const { page, errors } = await open(browser, url,
      `?autoplay=1&levels=3&seed=${seed}&speed=60`);
    await page.waitForFunction(() => window.brickRunExit !== undefined,
      { timeout: 240000, polling: 200 });
    const lines = await page.evaluate(() => window.brickRunLines);
    assert.equal(await page.evaluate(() => window.brickRunExit), 0);
    assert.deepEqual(lines, desktop.trim().split('\n'));
    assert.deepEqual(lines.map((l) => JSON.parse(l).result), ['won', 'won', 'won']);
    assert.deepEqual(errors, []);
  });

  test('the first touch starts sound; a held touch lays bricks, a second finger leaves the hold alone, a release drops', async () => {
    const { page } = await open(browser, url, '');
    const client = await page.createCDPSession();
    // A tap starts the run, and sound with it (browsers keep it off until the first touch);
    // the runner then picks up the bricks on its way.
    await waitState(page, (s) => s.frame >= 5);
    assert.equal((await state(page)).soundPlaying, false);
    await touch(client, 'touchStart', [[1, 180, 400]]);
    await touch(client, 'touchEnd', []);
    await waitState(page, (s) => s.soundPlaying);
    await waitState(page, (s) => s.running && s.blockCount >= 8);
    const carried = (await state(page)).blockCount;
    await touch(client, 'touchStart', [[1, 180, 400]]);
    await waitState(page, `(s) => s.blockCount <= ${carried - 2}`);
    // A second finger comes and lifts while the first stays down: the hold goes on.
    await page.evaluate(() => secondFinger('touchstart'));
    await page.evaluate(() => secondFinger('touchend'));
    const afterSecond = (await state(page)).blockCount;
    await waitState(page, `(s) => s.blockCount <= ${afterSecond - 2}`);
    // Let go, the runner lays nothing more and falls off the stack it stood on.
    const held = await state(page);
    await touch(client, 'touchEnd', []);
    await waitState(page, `(s) => s.frame >= ${held.frame + 2}`);
    const released = await state(page);
    await waitState(page, `(s) => s.runnerY < ${held.runnerY - 1}`);
    const dropped = await state(page);
    assert.ok(dropped.blockCount >= released.blockCount, 'bricks were laid after the release');
  });

  test('the left mouse button and Space hold as a touch does, and let go as it does', async () => {
    const { page } = await open(browser, url, '');
    await waitState(page, (s) => s.frame >= 5);
    await page.mouse.click(180, 400);
    await waitState(page, (s) => s.running && s.blockCount >= 12);
    const holds = [
      ['the mouse', () => page.mouse.down(), () => page.mouse.up()],
      ['Space', () => page.keyboard.down('Space'), () => page.keyboard.up('Space')],
    ];
    for (const [name, press, release] of holds) {
      const before = await state(page);
      await press();
      await waitState(page, `(s) => s.blockCount <= ${before.blockCount - 2}`);
      await release();
      // From the first frame that sees the hold end, a few frames lay nothing: short, so that
      // on a slow machine (long frames) no hazard on the course takes bricks meanwhile.
      await waitState(page, (s) => !s.held);
      const released = await state(page);
      await waitState(page, `(s) => s.frame >= ${released.frame + 3}`);
      assert.ok((await state(page)).blockCount >= released.blockCount,
        `${name} let go, yet bricks were still laid`);
    }
  });

  test('a page hidden mid-run is paused and silent: its frame count does not move until it returns', async () => {
    const { page } = await open(browser, url, '');
    const client = await page.createCDPSession();
    await waitState(page, (s) => s.frame >= 5);
    await touch(client, 'touchStart', [[1, 180, 400]]);
    await touch(client, 'touchEnd', []);
    await waitState(page, (s) => s.running && s.soundPlaying);
    // Another tab in front hides this one, as switching apps does on a phone.
    const other = await browser.newPage();
    opened.push(other);
    await other.bringToFront();
    await page.waitForFunction(() => document.hidden, { timeout: 10000 });
    const hidden = await state(page);
    assert.equal(hidden.paused, true);
    await waitState(page, (s) => !s.soundPlaying);
    await new Promise((r) => setTimeout(r, 1000));
    assert.equal((await state(page)).frame, hidden.frame);
    await page.bringToFront();
    await waitState(page, `(s) => !s.paused && s.soundPlaying && s.frame > ${hidden.frame + 10}`);
  });

  test('a reload keeps the level and the coins won', async () => {
    const { page } = await open(browser, url, `?autoplay=1&levels=1&seed=${seed}&speed=60`);
    await page.waitForFunction(() => window.brickRunExit !== undefined,
      { timeout: 120000, polling: 200 });
    const won = JSON.parse((await page.evaluate(() => window.brickRunLines))[0]);
    const saved = await state(page);
    assert.equal(saved.levelId, won.level + 1);
    assert.equal(saved.coin, won.coins);
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.brickFirstFrameMs !== undefined, { timeout: 60000 });
    const reloaded = await state(page);
    assert.equal(reloaded.levelId, saved.levelId);
    assert.equal(reloaded.coin, saved.coin);
  });
});
