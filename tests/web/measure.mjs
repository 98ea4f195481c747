// Figures of the browser build in headless Chromium (not a test: it asserts nothing): the first frame
// after the page began loading and the frame rate, median of five 2-second windows on the game scene.
// Usage: node tests/web/measure.mjs WWW_DIR WIDTH HEIGHT PIXEL_RATIO
import { execFileSync } from 'node:child_process';
import { chromium } from 'playwright-core';

import { serve } from '../../web/serve.mjs';

const [www, ...size] = process.argv.slice(2);
const [width, height, ratio] = size.map(Number);
if (!www || !(width > 0 && height > 0 && ratio > 0)) {
  console.error('usage: node tests/web/measure.mjs WWW_DIR WIDTH HEIGHT PIXEL_RATIO');
  process.exit(2);
}
const server = await serve(www);
const browser = await chromium.launch({
  executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
  args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist'],
});
try {
  const page = await (await browser.newContext({ viewport: { width, height }, deviceScaleFactor: ratio })).newPage();
  await page.goto(`http://127.0.0.1:${server.address().port}/`);
  await page.waitForFunction(() => window.school && window.school.ready &&
                             window.school.hud()['HUD/InGamePanel/MoneyCounter/Count'] !== undefined,
                             null, { timeout: 60000 });
  const first = await page.evaluate(() => window.school.firstFrameMs);
  const fps = [];
  for (let i = 0; i < 5; i++) {
    fps.push(await page.evaluate(() => new Promise((done) => {
      const f0 = window.school.frames(), t0 = performance.now();
      setTimeout(() => done((window.school.frames() - f0) / ((performance.now() - t0) / 1000)), 2000);
    })));
  }
  fps.sort((a, b) => a - b);
  console.log(`${width}x${height} at pixel ratio ${ratio}: first frame ${first.toFixed(0)} ms, ` +
              `${fps[2].toFixed(1)} fps median (${fps.map((f) => f.toFixed(1)).join(', ')})`);
} finally {
  await browser.close();
  server.close();
}
