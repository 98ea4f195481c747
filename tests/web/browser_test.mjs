// The browser build in headless Chromium at a phone's size with touch: the page draws the game with its
// HUD, the joystick driven by touch walks the caretaker onto the book near the start, the book count is
// saved, a tap turns the sound off, and after a reload the HUD shows both again. Waits on the page's states, never on fixed sleeps.
// Usage: node tests/web/browser_test.mjs WWW_DIR OUTPUT_DIR
import { execFileSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';

import { serve } from '../../web/serve.mjs';
import { decodePng } from './png.mjs';

const [www, outDir] = process.argv.slice(2);
if (!www || !outDir) {
  console.error('usage: node tests/web/browser_test.mjs WWW_DIR OUTPUT_DIR');
  process.exit(2);
}
mkdirSync(outDir, { recursive: true });

const BOOKS = 'HUD/InGamePanel/BooksCounter/Count';
const MONEY = 'HUD/InGamePanel/MoneyCounter/Count';
const SOUND = 'HUD/Settings/Sound/Label';
const PHONE = { width: 390, height: 844 };  // CSS px, portrait
const TIMEOUT = 60000;  // software GL on a busy machine: generous, and only hit when something is wrong

let failures = 0;
const errors = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
}

// How much of the picture is not the colour of its corner, and how many colours it has.
function pixelStats(png) {
  const { rgba, width, height } = png;
  const colours = new Set();
  let differ = 0;
  for (let i = 0; i < width * height; i++) {
    const o = i * 4;
    colours.add((rgba[o] << 16) | (rgba[o + 1] << 8) | rgba[o + 2]);
    if (Math.abs(rgba[o] - rgba[0]) + Math.abs(rgba[o + 1] - rgba[1]) + Math.abs(rgba[o + 2] - rgba[2]) > 30)
      differ++;
  }
  return { colours: colours.size, differ: differ / (width * height) };
}

const server = await serve(www, '127.0.0.1', 0);
const url = `http://127.0.0.1:${server.address().port}/`;
const browser = await chromium.launch({
  executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
  args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist'],
});
try {
  const context = await browser.newContext({ viewport: PHONE, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const page = await context.newPage();
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => {
    // The game's own warnings count too (a navigation mesh the bridge failed to build says so there).
    if (m.type() === 'error' || /^\[(warning|error)\]/.test(m.text())) errors.push(m.text());
    if (process.env.SCHOOL_WEB_LOG) console.log(`  page: ${m.text()}`);
  });
  page.on('response', (r) => { if (r.status() >= 400) errors.push(`${r.status()} for ${r.url()}`); });
  const hud = () => page.evaluate(() => window.school.hud());
  const waitHud = async (path, value) => {
    try {
      await page.waitForFunction(([p, v]) => window.school.ready && window.school.hud()[p] === v, [path, value],
                                 { timeout: TIMEOUT, polling: 100 });
    } catch (e) {
      const now = await page.evaluate(() => window.school && window.school.ready && window.school.hud()).catch(() => null);
      writeFileSync(join(outDir, 'failed.png'), await page.screenshot());
      throw new Error(`the HUD never showed ${path} = ${value}; it shows ${JSON.stringify(now)} (failed.png)`);
    }
  };

  // 1. The page loads and draws the game with its HUD (the splash scene hands over to the game).
  const loadStart = Date.now();
  await page.goto(url);
  await page.waitForFunction(() => window.school && window.school.ready, null, { timeout: TIMEOUT });
  const firstFrameMs = await page.evaluate(() => window.school.firstFrameMs);
  await waitHud(MONEY, '0');
  console.log(`first frame ${firstFrameMs.toFixed(0)} ms after the page began loading; game HUD after ${Date.now() - loadStart} ms`);
  const canvasSize = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  check(canvasSize[0] === PHONE.width * 2 && canvasSize[1] === PHONE.height * 2,
        `the canvas has the device's pixels (${canvasSize.join('x')})`);
  const first = pixelStats(decodePng(await page.screenshot()));
  check(first.colours > 20 && first.differ > 0.2, `the canvas is drawn (${first.colours} colours, ${(first.differ * 100).toFixed(0)}% off the corner colour)`);
  check((await hud())[BOOKS] === undefined, 'no book is carried on a fresh save');

  // Frame rate over two seconds of page time.
  const fps = await page.evaluate(() => new Promise((done) => {
    const f0 = window.school.frames(), t0 = performance.now();
    setTimeout(() => done((window.school.frames() - f0) / ((performance.now() - t0) / 1000)), 2000);
  }));
  console.log(`frame rate in headless Chromium: ${fps.toFixed(1)} fps`);

  // 2. The thumb on the joystick pushes forward until the book is picked up.
  const cdp = await context.newCDPSession(page);
  const stick = { x: PHONE.width * 0.5, y: PHONE.height * 0.82 };
  const touch = (type, points) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
  await touch('touchStart', [{ x: stick.x, y: stick.y, id: 1 }]);
  for (let dy = 10; dy <= 60; dy += 10) await touch('touchMove', [{ x: stick.x, y: stick.y - dy, id: 1 }]);
  await waitHud(BOOKS, '1');
  await touch('touchEnd', []);
  check(true, 'the joystick walked the caretaker onto the book: the HUD counts 1');
  const saved = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.endsWith(':Books')).map((k) => localStorage.getItem(k)));
  check(saved.length === 1 && saved[0] === 'i:1', `the count is in localStorage as a whole number (${JSON.stringify(saved)})`);
  const shot = join(outDir, 'web_phone.png');
  writeFileSync(shot, await page.screenshot());
  console.log(`screenshot: ${shot}`);

  // A tap on the sound switch (top right in portrait) turns it off; the settings file is kept too.
  const sound = { x: PHONE.width * 0.847, y: PHONE.height * 0.078 };
  await touch('touchStart', [{ x: sound.x, y: sound.y, id: 2 }]);
  await touch('touchEnd', []);
  await waitHud(SOUND, 'Sound: off');
  check(true, 'a tap on the sound switch turns it off');

  // 3. A reload continues where the game was.
  await page.reload();
  await page.waitForFunction(() => window.school && window.school.ready, null, { timeout: TIMEOUT });
  await waitHud(BOOKS, '1');
  check(true, 'after a reload the HUD shows the saved book count');
  check((await hud())[SOUND] === 'Sound: off', 'and the sound switch is still off');

  // 4. Turned to landscape, the canvas follows with the device's pixels.
  await page.setViewportSize({ width: PHONE.height, height: PHONE.width });
  await page.waitForFunction(([w, h]) => {
    const c = document.getElementById('canvas');
    return c.width === w && c.height === h;
  }, [PHONE.height * 2, PHONE.width * 2], { timeout: TIMEOUT });
  await waitHud(BOOKS, '1');
  check(true, 'turned to landscape, the canvas takes the new size and the HUD stays');
  writeFileSync(join(outDir, 'web_landscape.png'), await page.screenshot());
  check(errors.length === 0, `no page errors${errors.length ? ': ' + errors.join(' | ') : ''}`);
  writeFileSync(join(outDir, 'figures.json'), JSON.stringify({ firstFrameMs, fps }, null, 2) + '\n');
} catch (e) {
  console.log(`FAIL ${e.message}${errors.length ? '\n  page errors: ' + errors.join(' | ') : ''}`);
  failures++;
} finally {
  await browser.close();
  server.close();
}
if (failures) {
  console.log(`browser test: ${failures} failed`);
  process.exit(1);
}
console.log('browser test: all passed');
