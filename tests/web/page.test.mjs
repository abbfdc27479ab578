// The viewer's page in headless Chromium, driven like a user, one behaviour a test, each on a
// page of its own: the picture at the start, what each key does to it, the focus rule, Escape
// and a missing picture. The frames are held and run by count (browser.mjs), so that each check
// knows exactly how far the cube has turned or moved. Needs out/web (script/web builds it).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  servePage, launchBrowser, openPage, waitUntil, waitFrames, canvasShot, readTellingPixels,
  holdFrames, runFrames, releaseFrames, runUntilStill, framesAskedOver,
} from './browser.mjs';
import { readFacePixels } from './face_pixels.mjs';
import { positionPicture } from './pictures.mjs';
import {
  DISTANCE_STEP, START_DISTANCE, frontFacePixel, frontTexelAt, viewerGeometry,
} from './viewer.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..', '..', 'out', 'web');
const artifacts = process.env.ARTIFACTS || join(here, '..', '..', 'build', 'web-artifacts');
const tellingPixels = readTellingPixels(join(here, '..', 'e2e', 'telling_pixels.txt'));
const facePixels = readFacePixels(join(here, '..', 'gl', 'face_pixels.txt'));

// The largest difference measured between a pixel of the page and the value worked out for it:
// 1 in any channel, from the blend's rounding of two halves.
const TOLERANCE = 1;
// How long the program is watched for frames it should not ask for, in the browser's frames.
const WATCH = 30;

let server;
let chromium;
before(async () => {
  server = await servePage(root, { position: positionPicture() });
  chromium = await launchBrowser();
});
after(async () => {
  await chromium?.close();
  server?.close();
});

// The viewer at `path` ('' for the bundled picture, 'position/' for the position picture), its
// first frame drawn and its frames held.
async function startViewer(path) {
  const { page, log } = await openPage(chromium.browser, `${server.url}${path}`);
  await waitUntil(page, 'the first frame', () => window.firstFrameAt !== null);
  await holdFrames(page);
  return { page, log, geometry: await viewerGeometry(page) };
}

async function press(page, key, times = 1) {
  for (let n = 0; n < times; n++) await page.keyboard.press(key);
}

const near = (a, b) => a.every((value, i) => Math.abs(value - b[i]) <= TOLERANCE);
const glError = (page) => page.evaluate(() => Module.ctx.getError());
const shot = (page, name) => canvasShot(page, name && join(artifacts, `web-${name}.png`));

// How many pixels differ between two shots of the canvas.
function differingPixels(a, b) {
  let count = 0;
  for (let y = 0; y < a.height; y++) {
    for (let x = 0; x < a.width; x++) {
      if (a.rgb(x, y).some((value, i) => value !== b.rgb(x, y)[i])) count++;
    }
  }
  return count;
}

test('the page starts with the picture the right way round, and holds still', async () => {
  const { page, log, geometry } = await startViewer('');
  const startup = await page.evaluate(() => window.firstFrameAt);
  console.log(`first frame ${Math.round(startup)} ms after navigation`);
  await runFrames(page, 1);
  const plain = await shot(page, 'plain');
  assert.equal(plain.width, 648);
  assert.equal(plain.height, 507);
  const [cx, cy] = geometry.centre;
  for (const { name, dx, dy, rgb } of tellingPixels) {
    const got = plain.rgb(cx + dx, cy + dy);
    assert.ok(near(got, rgb), `${name}: ${got} is not ${rgb}`);
  }
  assert.deepEqual(log.errors, [], 'console errors');
  assert.equal(await glError(page), 0, 'a GL error is queued after start-up');

  await runFrames(page, 30);
  assert.equal(differingPixels(await shot(page), plain), 0, 'the cube moved in 30 frames without a key');
  await page.close();
});

test('F1 lights the front face by its light, and F1 again takes the light away', async () => {
  const { page, geometry } = await startViewer('position/');
  const centre = [geometry.centre];
  const [plain] = await runFrames(page, 1, centre);
  await press(page, 'F1');
  const [lit] = await runFrames(page, 1, centre);
  await shot(page, 'lit');
  // A face turned to the light keeps 0.919 of its texel on the desktop; ambient light alone
  // would leave 0.14. Darker by 5 % at least, and by no more than a fifth.
  lit.forEach((value, i) => {
    assert.ok(value <= 0.95 * plain[i] && value >= 0.8 * plain[i],
      `lit centre ${lit} against unlit ${plain}: channel ${i} is not 0.8 to 0.95 of it`);
  });
  await press(page, 'F1');
  assert.deepEqual((await runFrames(page, 1, centre))[0], plain, 'F1 again did not restore it');
  await page.close();
});

test('F2 goes from nearest to linear to mipmapped and back, as the one-pixel checkerboard shows', async () => {
  const { page, geometry } = await startViewer('');
  // Far away (distance 10), where the picture is shrunk by 1.7 and a mipmap's next level counts.
  const presses = 250;
  await press(page, 'PageDown', presses);
  const distance = START_DISTANCE + presses * DISTANCE_STEP;
  // Inside the checkerboard (picture columns 0-63, rows 128-191): on the front face x 0 to 0.5,
  // y -1 to -0.5 in the cube's coordinates, a margin kept from its edges.
  const points = [];
  for (let x = 0.05; x <= 0.45; x += 0.02) {
    for (let y = -0.95; y <= -0.55; y += 0.02) points.push(frontFacePixel(geometry, x, y, distance));
  }
  const reds = async (name) => {
    await runFrames(page, 1);
    const frame = await shot(page, name);
    return { frame, reds: points.map(([x, y]) => frame.rgb(x, y)[0]) };
  };

  const nearest = await reds('nearest-far');
  assert.ok(nearest.reds.every((v) => v <= TOLERANCE || v >= 255 - TOLERANCE),
    `nearest: a texel's black or white in every pixel, got ${[...new Set(nearest.reds)]}`);
  await press(page, 'F2');
  const linear = (await reds('linear-far')).reds;
  assert.ok(linear.every((v) => v > TOLERANCE && v < 255 - TOLERANCE),
    'linear: every pixel a mix of texels, none pure black or white');
  assert.ok(Math.max(...linear) - Math.min(...linear) > 128,
    `linear: still the checkerboard's beat, not one gray (${Math.min(...linear)} to ${Math.max(...linear)})`);
  await press(page, 'F2');
  const mipmapped = (await reds('mipmapped-far')).reds;
  assert.ok(mipmapped.every((v) => Math.abs(v - 128) <= TOLERANCE),
    `mipmapped: the next level's even gray, got ${Math.min(...mipmapped)} to ${Math.max(...mipmapped)}`);
  await press(page, 'F2');
  assert.equal(differingPixels((await reds()).frame, nearest.frame), 0, 'three F2s are not back to nearest');
  await page.close();
});

test('F3 shows the far face through the front one at half weight, and F3 again hides it', async () => {
  const { page, geometry } = await startViewer('position/');
  const probe = facePixels.probes.find((p) => p.face === 'front');
  const at = [geometry.probePixel(probe.u, probe.v)];
  const [plain] = await runFrames(page, 1, at);
  assert.ok(near(plain, [...probe.own, 0x40]), `unblended ${plain}: the front face's texel alone`);
  await press(page, 'F3');
  const [blended] = await runFrames(page, 1, at);
  await shot(page, 'blended');
  const half = (i) => Math.round((probe.own[i] + probe.far[i]) / 2);
  assert.ok(near(blended, [half(0), half(1), 0x40]),
    `blended ${blended}: not half of the front texel ${probe.own} and half of the back's ${probe.far}`);
  await press(page, 'F3');
  assert.deepEqual((await runFrames(page, 1, at))[0], plain, 'F3 again did not hide the far face');
  await page.close();
});

test('Page Down moves the cube away and Page Up nearer, the face as wide as its distance says', async () => {
  const { page, geometry } = await startViewer('position/');
  // The front face's width along the middle row: the run of lit pixels through the centre.
  const width = (frame) => {
    const [cx, cy] = geometry.centre;
    const lit = (x) => frame.rgb(x, cy).some((v) => v > 0);
    let left = cx;
    let right = cx;
    while (left > 0 && lit(left - 1)) left--;
    while (right < frame.width - 1 && lit(right + 1)) right++;
    return right - left + 1;
  };
  // At distance d the face (two units wide, its front one unit nearer) spans 2 h 4 / (d - 1).
  const expectedWidth = (distance) => (2 * geometry.halfSize * (START_DISTANCE - 1)) / (distance - 1);

  await runFrames(page, 1);
  const start = await shot(page);
  const steps = [
    { key: 'PageDown', presses: 50, distance: 6, name: 'farther' },
    { key: 'PageUp', presses: 100, distance: 4, name: 'nearer' },
  ];
  for (const { key, presses, distance, name } of steps) {
    await press(page, key, presses);
    await runFrames(page, 1);
    const got = width(await shot(page, name));
    assert.ok(Math.abs(got - expectedWidth(distance)) <= 1,
      `after ${presses} ${key}: the face is ${got} pixels wide, not ${expectedWidth(distance).toFixed(1)} (distance ${distance})`);
  }
  await press(page, 'PageDown', 50);
  await runFrames(page, 1);
  assert.equal(differingPixels(await shot(page), start), 0, 'as many Page Downs as Page Ups are not back at the start');
  await page.close();
});

// Each arrow spins the cube about its axis by 0.01 degree a frame per press: 20 presses over 50
// frames turn it 10 degrees, which moves the picture under the canvas's centre by tan 10deg of
// the face's half-width, one way or the other.
const ARROWS = [
  { key: 'ArrowRight', stop: 'ArrowLeft', turn: [0, 10], way: 'the face to the right' },
  { key: 'ArrowLeft', stop: 'ArrowRight', turn: [0, -10], way: 'the face to the left' },
  { key: 'ArrowDown', stop: 'ArrowUp', turn: [10, 0], way: 'the face downward' },
  { key: 'ArrowUp', stop: 'ArrowDown', turn: [-10, 0], way: 'the face upward' },
];
for (const { key, stop, turn, way } of ARROWS) {
  test(`${key} turns ${way} and spins on, ${stop} as often stops it`, async () => {
    const { page, geometry } = await startViewer('position/');
    const centre = [geometry.centre];
    await press(page, key, 20);
    await runFrames(page, 50);
    await press(page, stop, 20);
    const [turned] = await runFrames(page, 1, centre);
    const expected = frontTexelAt(geometry, ...geometry.centre, ...turn);
    assert.ok(near(turned.slice(0, 2), expected),
      `centre shows texel ${turned.slice(0, 2)} (column, row), not ${expected}: the face turned by ${turn}`);
    const stopped = await shot(page, `turned-${key}`);
    await runFrames(page, 10);
    assert.equal(differingPixels(await shot(page), stopped), 0, `${stop} did not stop the spin`);
    await page.close();
  });
}

test('without the focus the page draws nothing and asks for no frames; with it back it goes on', async () => {
  const { page, geometry } = await startViewer('position/');
  const centre = geometry.centre;
  await press(page, 'ArrowRight', 20);
  await runFrames(page, 50);  // drawn at 0 to 9.8 degrees, 0.2 a frame, and 10 to come
  const spinning = await shot(page, 'unfocused');

  await page.evaluate(() => document.activeElement.blur());
  const drawn = await runUntilStill(page, 1);
  assert.equal(drawn, 1, 'the program did not take the lost focus in its next frame');
  assert.equal(await framesAskedOver(page, WATCH), 0, `frames asked for over ${WATCH} frames without the focus`);
  assert.equal(differingPixels(await shot(page), spinning), 0, 'the picture changed without the focus');

  await page.focus('#canvas');
  await waitUntil(page, 'the program to ask for a frame with the focus back',
    () => window.frameGate.waiting.length > 0);
  // The frame that takes the focus draws at 10 degrees (nothing turned while it was away), the
  // 50 after it on to 20.
  const [after] = await runFrames(page, 51, [centre]);
  const expected = frontTexelAt(geometry, ...centre, 0, 20);
  assert.ok(near(after.slice(0, 2), expected),
    `centre shows texel ${after.slice(0, 2)}, not ${expected}: not turned on to 20 degrees`);
  await page.close();
});

test('Escape ends the program: no more frames, the last one stays, a note under it', async () => {
  const { page, log } = await startViewer('');
  await runFrames(page, 1);
  const last = await shot(page);
  await press(page, 'Escape');
  assert.equal(await runUntilStill(page, 1), 1, 'the program did not end in the frame that took Escape');
  await waitUntil(page, 'the note that the program has ended', () => !document.getElementById('note').hidden);
  assert.equal(await framesAskedOver(page, WATCH), 0, `frames asked for over ${WATCH} frames after Escape`);
  const ended = await shot(page, 'ended');
  assert.equal(differingPixels(ended, last), 0, 'the last frame did not stay');
  assert.deepEqual(log.errors, [], 'console errors');
  await page.close();
});

for (const answer of ['Enter', 'Escape']) {
  test(`without the picture: one message, answered with ${answer}, then the white cube`, async () => {
    const { page, log } = await openPage(chromium.browser, `${server.url}missing/`);
    await waitUntil(page, 'the message', () => !document.getElementById('message').hidden);
    assert.equal(await page.$eval('#message .caption', (e) => e.textContent), 'texcube');
    assert.equal(await page.$eval('#message .text', (e) => e.textContent),
      'GL initialization failed.');
    // Nothing is drawn while the message is up: the program stops asking for frames.
    await page.evaluate(() => { window.frameGate.held = true; });
    await runUntilStill(page, 3);
    assert.equal(await framesAskedOver(page, WATCH), 0, `frames asked for over ${WATCH} frames under the message`);
    await releaseFrames(page);

    await page.keyboard.press(answer);
    await waitUntil(page, 'the message to go', () => document.getElementById('message').hidden);
    await waitFrames(page, 5);
    const frame = await shot(page, `missing-${answer}`);
    const [cx, cy] = (await viewerGeometry(page)).centre;
    assert.deepEqual(frame.rgb(cx, cy), [255, 255, 255], 'no white cube');
    const echoes = log.console.filter((line) => line === 'texcube: GL initialization failed.');
    assert.equal(echoes.length, 1, `the message was echoed ${echoes.length} times`);
    assert.equal(await glError(page), 0, 'a GL error is queued');
    await page.close();
  });
}
