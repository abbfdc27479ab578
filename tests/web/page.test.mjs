// The viewer's page in headless Chromium, driven like a user: the picture, the keys, the focus
// rule, a missing picture and Escape. Needs out/web (script/web builds it).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  servePage, launchBrowser, openPage, waitFrames, canvasShot, readTellingPixels,
} from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..', '..', 'out', 'web');
const artifacts = process.env.ARTIFACTS || join(here, '..', '..', 'build', 'web-artifacts');
const tellingPixels = readTellingPixels(join(here, '..', 'e2e', 'telling_pixels.txt'));

// The front face's centre at the start, in canvas pixels (the desktop's, less the window's place).
const CENTRE = { x: 324, y: 253 };
// The emulated pipeline rounds a little differently from the desktop's.
const TOLERANCE = 16;

let server;
let chromium;
before(async () => {
  server = await servePage(root);
  chromium = await launchBrowser();
});
after(async () => {
  await chromium?.close();
  server?.close();
});

const at = (shot, dx, dy) => shot.rgb(CENTRE.x + dx, CENTRE.y + dy);
const brightness = ([r, g, b]) => r + g + b;
const near = (a, b) => a.every((value, i) => Math.abs(value - b[i]) <= TOLERANCE);
// A spread of pixels over the canvas, for telling two moments apart.
function samples(shot) {
  const values = [];
  for (const y of [100, 170, 253, 330, 400]) {
    for (const x of [140, 220, 324, 430, 510]) values.push(shot.rgb(x, y).join(','));
  }
  return values.join(';');
}
const glError = (page) => page.evaluate(() => Module.ctx.getError());
const frameCount = (page) => page.evaluate(() => window.rafCount);
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function press(page, key, times = 1) {
  for (let i = 0; i < times; i++) await page.keyboard.press(key);
  await waitFrames(page, 3);
}

test('the page shows the picture the right way round, then answers every key', async () => {
  const { page, log } = await openPage(chromium.browser, server.url);
  await waitFrames(page, 5);
  const startup = await page.evaluate(() => window.firstFrameAt);
  console.log(`first frame ${Math.round(startup)} ms after navigation`);

  const plain = await canvasShot(page, join(artifacts, 'web-plain.png'));
  assert.equal(plain.width, 648);
  assert.equal(plain.height, 507);
  for (const { name, dx, dy, rgb } of tellingPixels) {
    assert.ok(near(at(plain, dx, dy), rgb), `${name}: ${at(plain, dx, dy)} is not ${rgb}`);
  }
  assert.deepEqual(log.errors, [], 'console errors');
  assert.equal(await glError(page), 0, 'a GL error is queued after start-up');
  assert.equal(samples(await canvasShot(page)), samples(plain), 'the cube moves before any key');

  // F1 lights the cube: the yellow marker darkens; F1 again restores it.
  const marker = tellingPixels[0];
  await press(page, 'F1');
  const lit = await canvasShot(page, join(artifacts, 'web-lit.png'));
  assert.ok(brightness(at(lit, marker.dx, marker.dy)) < brightness(marker.rgb) - 60,
    `lit marker ${at(lit, marker.dx, marker.dy)}`);
  await press(page, 'F1');
  assert.equal(samples(await canvasShot(page)), samples(plain), 'F1 again did not restore');

  // F2 cycles nearest, linear, mipmapped: the fine stripes smooth out, and three presses are
  // back where they started.
  await press(page, 'F2');
  const linear = await canvasShot(page, join(artifacts, 'web-linear.png'));
  assert.notEqual(samples(linear), samples(plain), 'F2 did not change the filter');
  await press(page, 'F2');
  await canvasShot(page, join(artifacts, 'web-mipmapped.png'));
  await press(page, 'F2');
  assert.equal(samples(await canvasShot(page)), samples(plain), 'three F2s are not back to nearest');

  // F3: translucent, the far faces add through the near ones.
  await press(page, 'F3');
  const blended = await canvasShot(page, join(artifacts, 'web-blended.png'));
  assert.notEqual(samples(blended), samples(plain), 'F3 did not make the cube translucent');
  const red = tellingPixels.find((p) => p.name === 'red bar');
  assert.ok(!near(at(blended, red.dx, red.dy), red.rgb), 'the red bar shows nothing behind it');
  await press(page, 'F3');
  assert.equal(samples(await canvasShot(page)), samples(plain), 'F3 again did not restore');
  assert.equal(await glError(page), 0, 'a GL error is queued after the toggles');

  // Page Up brings the cube nearer: a corner outside the face is covered; Page Down as often
  // takes it back.
  const corner = { dx: -170, dy: -170 };
  assert.equal(brightness(at(plain, corner.dx, corner.dy)), 0);
  await press(page, 'PageUp', 40);
  const nearer = await canvasShot(page, join(artifacts, 'web-nearer.png'));
  assert.ok(brightness(at(nearer, corner.dx, corner.dy)) > 0, 'Page Up did not bring it nearer');
  await press(page, 'PageDown', 40);
  assert.equal(samples(await canvasShot(page)), samples(plain), 'Page Down did not take it back');

  // The arrows set it spinning; the opposite arrows as often stop it.
  // (At a browser's 60 frames a second the steps are slow: press a few of each.)
  await press(page, 'ArrowRight', 20);
  await press(page, 'ArrowDown', 12);
  const a = samples(await canvasShot(page, join(artifacts, 'web-spinning.png')));
  // A few degrees may leave every sample on the same colour: look again, a few frames later each time.
  let spun = false;
  for (let look = 0; look < 10 && !spun; look++) {
    await waitFrames(page, 30);
    spun = samples(await canvasShot(page)) !== a;
  }
  assert.ok(spun, 'Right/Down did not set it spinning');
  await press(page, 'ArrowLeft', 20);
  await press(page, 'ArrowUp', 12);
  const b = samples(await canvasShot(page));
  await waitFrames(page, 10);
  assert.equal(samples(await canvasShot(page)), b, 'Left/Up did not stop it');

  // Without the focus the page draws nothing and asks for no frames; with it back, it goes on.
  await press(page, 'ArrowRight', 20);
  await page.evaluate(() => document.activeElement.blur());
  await sleep(300);
  const pausedAt = await frameCount(page);
  const still = samples(await canvasShot(page));
  await sleep(1000);
  assert.ok(await frameCount(page) <= pausedAt + 1, 'frames went on without the focus');
  assert.equal(samples(await canvasShot(page)), still, 'the picture changed without the focus');
  await page.focus('#canvas');
  await waitFrames(page, 30);
  assert.notEqual(samples(await canvasShot(page)), still, 'it did not go on with the focus back');

  // Escape ends the program: no more frames, the last one stays, a note under it.
  await page.keyboard.press('Escape');
  await page.waitForSelector('#note:not([hidden])');
  const endedAt = await frameCount(page);
  const last = samples(await canvasShot(page, join(artifacts, 'web-ended.png')));
  await sleep(500);
  assert.ok(await frameCount(page) <= endedAt + 1, 'frames went on after Escape');
  assert.equal(samples(await canvasShot(page)), last, 'the last frame did not stay');
  assert.notEqual(brightness(at(await canvasShot(page), 0, 0)), 0, 'the canvas went blank');
  assert.deepEqual(log.errors, [], 'console errors');
  await page.close();
});

for (const answer of ['Enter', 'Escape']) {
  test(`without the picture: one message, answered with ${answer}, then the white cube`, async () => {
    const { page, log } = await openPage(chromium.browser, `${server.url}missing/`);
    await page.waitForSelector('#message:not([hidden])');
    assert.equal(await page.$eval('#message .caption', (e) => e.textContent), 'texcube');
    assert.equal(await page.$eval('#message .text', (e) => e.textContent),
      'GL initialization failed.');
    // Nothing is drawn while the message is up.
    const shown = await frameCount(page);
    await sleep(500);
    assert.ok(await frameCount(page) <= shown + 1, 'frames went on under the message');

    await page.keyboard.press(answer);
    await page.waitForSelector('#message', { hidden: true });
    await waitFrames(page, 5);
    const shot = await canvasShot(page, join(artifacts, `web-missing-${answer}.png`));
    assert.deepEqual(at(shot, 0, 0), [255, 255, 255], 'no white cube');
    const echoes = log.console.filter((line) => line === 'texcube: GL initialization failed.');
    assert.equal(echoes.length, 1, `the message was echoed ${echoes.length} times`);
    assert.equal(await glError(page), 0, 'a GL error is queued');
    await page.close();
  });
}
