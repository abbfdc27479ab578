// The viewer's page in headless Chromium, driven like a user, one behaviour a test, each on a
// page of its own: the picture at the start, what each key does to it, what the mouse and the
// fingers do to it, the focus rule, Escape,
// a missing picture, the buttons under the canvas by touch and by keyboard, a high-density
// screen, a picture the user chooses or drops on the canvas, and what axe-core finds. The frames
// are held and run by count (browser.mjs), so that each check knows exactly how far the cube has
// turned or moved. Needs out/web (script/web builds it).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  servePage, launchBrowser, openPage, waitUntil, waitFrames, canvasShot,
  holdFrames, runFrames, releaseFrames, runUntilStill, framesAskedOver, setScale, tap, deviceShot,
  mouseDrag, onPage, touchGesture,
} from './browser.mjs';
import { colourReferenceMissing, deltaE76, readProfile, srgbOf } from './colour.mjs';
import { encodeBmp, encodeGif, jpegWithProfile, positionPicture } from './pictures.mjs';
import { encodePng } from './png.mjs';
import {
  FACE_PIXELS as facePixels, PLACEMENT, TELLING_PIXELS as tellingPixels, faceHalfSize, readExpected,
} from './expected.mjs';
import {
  DISTANCE_STEP, KEY_TABLE, START_DISTANCE, browserKey, frontFacePixel, frontTexelAt,
  viewerGeometry,
} from './viewer.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..', '..', 'out', 'web');
const artifacts = process.env.ARTIFACTS || join(here, '..', '..', 'build', 'web-artifacts');
const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// The largest difference measured between a pixel of the page and the value worked out for it:
// 1 in any channel, from the blend's rounding of two halves.
const TOLERANCE = 1;
// How long the program is watched for frames it should not ask for, in the browser's frames.
const WATCH = 30;

let server;
let chromium;
let chosen;  // a folder of the files the tests choose, as a user's would be
before(async () => {
  server = await servePage(root, { position: positionPicture(), white: encodeBmp(256, 256, () => [255, 255, 255]) });
  chromium = await launchBrowser();
  chosen = mkdtempSync(join(tmpdir(), 'texcube-chosen-'));
});
after(async () => {
  await chromium?.close();
  server?.close();
  if (chosen) rmSync(chosen, { recursive: true, force: true });
});

// The viewer at `path` ('' for the bundled picture, 'position/' for the position picture), its
// first frame drawn and its frames held; `options` as openPage's (a scale, a touch screen).
async function startViewer(path, options) {
  const { page, log, session } = await openPage(chromium.browser, `${server.url}${path}`, options);
  await waitUntil(page, 'the first frame', () => window.firstFrameAt !== null);
  await holdFrames(page);
  return { page, log, session, geometry: await viewerGeometry(page) };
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
  assert.equal(plain.width, PLACEMENT.width);
  assert.equal(plain.height, PLACEMENT.height);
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

// What each kind of key does, checked the page's way; the table of keys (tests/expected/keys.json)
// says which key does which, as it does for the desktop's tests. Each check gets the key's
// browser name, and a spinning key the name of the one that stops it.
const KEY_CHECKS = {
  lights: {
    title: ({ key }) => `${key} lights the front face by its light, and ${key} again takes the light away`,
    run: async ({ key }) => {
      const { page, geometry } = await startViewer('position/');
      const centre = [geometry.centre];
      const [plain] = await runFrames(page, 1, centre);
      await press(page, key);
      const [lit] = await runFrames(page, 1, centre);
      await shot(page, 'lit');
      // A face turned to the light keeps 0.919 of its texel on the desktop; ambient light alone
      // would leave 0.14. Darker by 5 % at least, and by no more than a fifth.
      lit.forEach((value, i) => {
        assert.ok(value <= 0.95 * plain[i] && value >= 0.8 * plain[i],
          `lit centre ${lit} against unlit ${plain}: channel ${i} is not 0.8 to 0.95 of it`);
      });
      await press(page, key);
      assert.deepEqual((await runFrames(page, 1, centre))[0], plain, `${key} again did not restore it`);
      await page.close();
    },
  },
  filters: {
    title: ({ key }) => `${key} goes from nearest to linear to mipmapped and back, as the one-pixel checkerboard shows`,
    run: async ({ key }) => {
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
      await press(page, key);
      const linear = (await reds('linear-far')).reds;
      assert.ok(linear.every((v) => v > TOLERANCE && v < 255 - TOLERANCE),
        'linear: every pixel a mix of texels, none pure black or white');
      assert.ok(Math.max(...linear) - Math.min(...linear) > 128,
        `linear: still the checkerboard's beat, not one gray (${Math.min(...linear)} to ${Math.max(...linear)})`);
      await press(page, key);
      const mipmapped = (await reds('mipmapped-far')).reds;
      assert.ok(mipmapped.every((v) => Math.abs(v - 128) <= TOLERANCE),
        `mipmapped: the next level's even gray, got ${Math.min(...mipmapped)} to ${Math.max(...mipmapped)}`);
      await press(page, key);
      assert.equal(differingPixels((await reds()).frame, nearest.frame), 0, `three ${key}s are not back to nearest`);
      await page.close();
    },
  },
  blends: {
    title: ({ key }) => `${key} shows the far face through the front one at half weight, and ${key} again hides it`,
    run: async ({ key }) => {
      const { page, geometry } = await startViewer('position/');
      const probe = facePixels.probes.find((p) => p.face === 'front');
      const at = [geometry.probePixel(probe.u, probe.v)];
      const [plain] = await runFrames(page, 1, at);
      assert.ok(near(plain, [...probe.own, 0x40]), `unblended ${plain}: the front face's texel alone`);
      await press(page, key);
      const [blended] = await runFrames(page, 1, at);
      await shot(page, 'blended');
      const half = (i) => Math.round((probe.own[i] + probe.far[i]) / 2);
      assert.ok(near(blended, [half(0), half(1), 0x40]),
        `blended ${blended}: not half of the front texel ${probe.own} and half of the back's ${probe.far}`);
      await press(page, key);
      assert.deepEqual((await runFrames(page, 1, at))[0], plain, `${key} again did not hide the far face`);
      await page.close();
    },
  },
  // Each arrow spins the cube about its axis by SPIN_STEP degrees a frame per press: 20 presses
  // over 50 frames turn it 10 degrees, which moves the picture under the canvas's centre by tan
  // 10deg of the face's half-width, one way or the other.
  spins: {
    title: ({ key, stop, way }) => `${key} turns ${way} and spins on, ${stop} as often stops it`,
    run: async ({ key, stop, turn }) => {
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
    },
  },
};
for (const row of KEY_TABLE.checks) {
  const check = KEY_CHECKS[row.does];
  const degrees = 10 * (row.sign ?? 0);
  const args = {
    key: browserKey(row.key), stop: row.stop && browserKey(row.stop), way: row.way,
    turn: row.axis === 'x' ? [degrees, 0] : [0, degrees],
  };
  test(check.title(args), () => check.run(args));
}

// The front face's width along the middle row: the run of lit pixels through the centre.
function faceWidth(frame, geometry) {
  const [cx, cy] = geometry.centre;
  const lit = (x) => frame.rgb(x, cy).some((v) => v > 0);
  let left = cx;
  let right = cx;
  while (left > 0 && lit(left - 1)) left--;
  while (right < frame.width - 1 && lit(right + 1)) right++;
  return right - left + 1;
}

// At distance d the face spans twice its half size there.
const expectedFaceWidth = (geometry, distance) => 2 * faceHalfSize(geometry.height, distance);

test('Page Down moves the cube away and Page Up nearer, the face as wide as its distance says', async () => {
  const { page, geometry } = await startViewer('position/');
  const width = (frame) => faceWidth(frame, geometry);
  const expectedWidth = (distance) => expectedFaceWidth(geometry, distance);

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

// The canvas as the screen shows it: an element's screenshot at another scale than 1 sets the
// page's scale for the while, which the program sees as a resize.
const screenShot = ({ page, session }, name) =>
  deviceShot(page, session, name && join(artifacts, `web-${name}.png`));

// A drag turns the cube by half a degree a canvas pixel, its near face following the pointer:
// 20 pixels across turn it 10 degrees about y, 20 down 10 about x. By mouse and by one finger.
const DRAGS = [
  { way: 'right', by: [20, 0], turn: [0, 10] },
  { way: 'left', by: [-20, 0], turn: [0, -10] },
  { way: 'up', by: [0, -20], turn: [-10, 0] },
  { way: 'down', by: [0, 20], turn: [10, 0] },
];
const DRAGGERS = [
  { name: 'the mouse', options: {}, drag: (viewer, from, to) => mouseDrag(viewer.page, from, to) },
  // Counted in the drawing buffer's pixels, twice the CSS pixels the mouse moves by.
  {
    name: 'the mouse on a 2x screen',
    options: { scale: 2 },
    drag: (viewer, from, to) => mouseDrag(viewer.page, from, to),
  },
  {
    name: 'one finger',
    options: { touch: true },
    drag: (viewer, from, to) => {
      const steps = [1, 2, 3, 4, 5].map((n) => from.map((v, i) => v + ((to[i] - v) * n) / 5));
      return touchGesture(viewer.page, viewer.session, [from, ...steps].map((at) => [at]));
    },
  },
];
for (const dragger of DRAGGERS) {
  for (const { way, by, turn } of DRAGS) {
    test(`a drag ${way} with ${dragger.name} turns the face ${way} by half a degree a pixel, and it stands`, async () => {
      const viewer = await startViewer('position/', dragger.options);
      const { page, geometry } = viewer;
      const centre = geometry.centre;
      await dragger.drag(viewer, centre, centre.map((v, i) => v + by[i]));
      const [turned] = await runFrames(page, 1, [centre]);
      const expected = frontTexelAt(geometry, ...centre, ...turn);
      assert.ok(near(turned.slice(0, 2), expected),
        `centre shows texel ${turned.slice(0, 2)} (column, row), not ${expected}: the face turned by ${turn}`);
      const dragged = await screenShot(viewer, `dragged-${way}-${dragger.name.replaceAll(' ', '-')}`);
      await runFrames(page, 10);
      assert.equal(differingPixels(await screenShot(viewer), dragged), 0, 'the cube moves on after the drag');
      await page.close();
    });
  }
}

test('a drag that leaves the canvas ends where the button is let go, outside it', async () => {
  const { page, geometry } = await startViewer('position/');
  const centre = geometry.centre;
  const start = await onPage(page, centre);
  const box = await page.$eval('#canvas', (canvas) => canvas.getBoundingClientRect().right);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await page.mouse.move(box + 30, start.y, { steps: 10 });
  await page.mouse.up();
  await runFrames(page, 1);
  const released = await shot(page, 'released-outside');
  // Back over the canvas with no button held: nothing turns.
  await page.mouse.move(start.x, start.y, { steps: 10 });
  await runFrames(page, 2);
  assert.equal(differingPixels(await shot(page), released), 0, 'the drag went on after its release outside the canvas');
  await page.close();
});

// A notch of the wheel (100 pixels of it) or four pixels of two fingers' spread is one Page Up
// or Page Down: 50 of them move the cube from 5 to 4 or 6.
const ZOOMS = [
  {
    name: '50 notches of the wheel up, then down',
    options: {},
    nearer: ({ page }) => wheelNotches(page, -50),
    farther: ({ page }) => wheelNotches(page, 50),
  },
  {
    name: 'two fingers spreading 200 pixels, then pinching',
    options: { touch: true },
    nearer: (viewer) => pinch(viewer, 40, 240),
    farther: (viewer) => pinch(viewer, 240, 40),
  },
];

async function wheelNotches(page, notches) {
  const { x, y } = await onPage(page, [100, 100]);
  await page.mouse.move(x, y);
  for (let n = 0; n < Math.abs(notches); n++) await page.mouse.wheel({ deltaY: Math.sign(notches) * 100 });
}

// Two fingers on the middle row, `from` pixels apart and then `to`, in ten moves.
function pinch({ page, session, geometry }, from, to) {
  const [cx, cy] = geometry.centre;
  const steps = [];
  for (let n = 0; n <= 10; n++) {
    const half = (from + ((to - from) * n) / 10) / 2;
    steps.push([[cx - half, cy], [cx + half, cy]]);
  }
  return touchGesture(page, session, steps);
}

for (const { name, options, nearer, farther } of ZOOMS) {
  test(`${name} moves the cube as 50 Page Ups, then as 50 Page Downs`, async () => {
    const viewer = await startViewer('position/', options);
    const { page, geometry } = viewer;
    for (const [move, distance] of [[nearer, 4], [farther, 5], [farther, 6]]) {
      await move(viewer);
      await runFrames(page, 1);
      const got = faceWidth(await shot(page, `zoom-${distance}`), geometry);
      const expected = expectedFaceWidth(geometry, distance);
      assert.ok(Math.abs(got - expected) <= 1,
        `${name}: the face is ${got} pixels wide, not ${expected.toFixed(1)} (distance ${distance})`);
    }
    await page.close();
  });
}

for (const dragger of DRAGGERS) {
  test(`without the focus ${dragger.name} changes nothing, nor the wheel; a drag begun without it turns nothing`, async () => {
    const viewer = await startViewer('position/', dragger.options);
    const { page, geometry } = viewer;
    const centre = geometry.centre;
    await runFrames(page, 1);
    const before = await screenShot(viewer);
    await page.evaluate(() => document.activeElement.blur());
    await runUntilStill(page, 1);
    await wheelNotches(page, -20);
    // The press gives the canvas the focus, as a click on a window activates it, but only once
    // the press itself has been seen without it: the moves that follow have the focus, the drag not.
    await dragger.drag(viewer, centre, [centre[0] + 40, centre[1] + 20]);
    assert.ok(await page.evaluate(() => document.activeElement === document.getElementById('canvas')),
      'the press did not give the canvas the focus');
    await waitUntil(page, 'the program to ask for a frame with the focus back',
      () => window.frameGate.waiting.length > 0);
    await runFrames(page, 2);
    const after = await screenShot(viewer, `pointer-unfocused-${dragger.name.replaceAll(' ', '-')}`);
    assert.equal(differingPixels(after, before), 0, 'the pointer changed the picture without the focus');
    await page.close();
  });
}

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

// The page's row of the start-up failure matrix (tests/expected/startup.json): no texture1.bmp.
const missingPicture = readExpected('startup.json').rows.find((row) => row.name === 'NoTexture');
const [missingMessage] = missingPicture.messages;

for (const answer of ['Enter', 'Escape']) {
  test(`without the picture: one message, answered with ${answer}, then the white cube`, async () => {
    const { page, log } = await openPage(chromium.browser, `${server.url}missing/`);
    await waitUntil(page, 'the message', () => !document.getElementById('message').hidden);
    // A ShowMessage (no caption of its own) is captioned with the program's title.
    assert.equal(await page.$eval('#message .caption', (e) => e.textContent),
      missingMessage.caption ?? 'texcube');
    assert.equal(await page.$eval('#message .text', (e) => e.textContent), missingMessage.text);
    // A modal dialog named by its caption, the focus in it and kept there.
    const dialog = await page.accessibility.snapshot({ root: await page.$('#message'), interestingOnly: false });
    assert.deepEqual([dialog?.role, dialog?.name, dialog?.modal], ['dialog', 'texcube', true]);
    const focusInDialog = () => page.evaluate(() => document.getElementById('message').contains(document.activeElement));
    for (const away of [['Tab'], ['Shift', 'Tab']]) {
      for (const key of away) await page.keyboard.down(key);
      for (const key of away.reverse()) await page.keyboard.up(key);
      assert.ok(await focusInDialog(), `${away.join('+')} took the focus out of the message`);
    }
    await page.evaluate(() => document.getElementById('canvas').focus());
    assert.ok(await focusInDialog(), 'the canvas took the focus from under the message');
    // As on the desktop, start-up stands at the message until it is answered: the program has
    // not yet begun its loop, so it has asked for no frame at all.
    await page.evaluate((n) => window.frameGate.browserFrames(n), WATCH);
    assert.equal(await page.evaluate(() => window.rafCount), 0, 'start-up went on past the message');
    // Nothing is drawn while the message is up: the program stops asking for frames.
    await page.evaluate(() => { window.frameGate.held = true; });
    await runUntilStill(page, 3);
    assert.equal(await framesAskedOver(page, WATCH), 0, `frames asked for over ${WATCH} frames under the message`);
    await releaseFrames(page);

    await page.keyboard.press(answer);
    await waitUntil(page, 'the message to go', () => document.getElementById('message').hidden);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', 'the focus is not back on the canvas');
    await waitFrames(page, 5);
    const frame = await shot(page, `missing-${answer}`);
    const [cx, cy] = (await viewerGeometry(page)).centre;
    assert.deepEqual(frame.rgb(cx, cy), [255, 255, 255], 'no white cube');
    const echoes = log.console.filter((line) => line === `texcube: ${missingMessage.text}`);
    assert.equal(echoes.length, 1, `the message was echoed ${echoes.length} times`);
    assert.equal(await glError(page), 0, 'a GL error is queued');
    await page.close();
  });
}

// The buttons under the canvas, by their words, with the key each stands for and the name of the
// key its tooltip gives.
const CONTROLS = [
  { label: 'Light', key: 'F1', named: 'F1' },
  { label: 'Filter', key: 'F2', named: 'F2' },
  { label: 'Blend', key: 'F3', named: 'F3' },
  { label: 'Nearer', key: 'PageUp', named: 'Page Up' },
  { label: 'Farther', key: 'PageDown', named: 'Page Down' },
  { label: 'Spin left', key: 'ArrowLeft', named: 'Left arrow' },
  { label: 'Spin right', key: 'ArrowRight', named: 'Right arrow' },
  { label: 'Spin up', key: 'ArrowUp', named: 'Up arrow' },
  { label: 'Spin down', key: 'ArrowDown', named: 'Down arrow' },
  { label: 'End', key: 'Escape', named: 'Esc' },
];
const control = (label) => `xpath/.//div[@id="controls"]/button[normalize-space(.)="${label}"]`;

// Each step taps one button (or presses its key) `times` times and runs `frames` frames; every
// step changes the picture. The spins go one way and then back past the start, so that a button
// sending the opposite arrow's key would leave the cube elsewhere.
const STEPS = [
  { label: 'Light', times: 1, frames: 1 },
  { label: 'Filter', times: 1, frames: 1 },
  { label: 'Blend', times: 1, frames: 1 },
  { label: 'Farther', times: 10, frames: 1 },
  { label: 'Nearer', times: 20, frames: 1 },
  { label: 'Spin right', times: 20, frames: 50 },
  { label: 'Spin left', times: 40, frames: 50 },
  { label: 'Spin down', times: 20, frames: 50 },
  { label: 'Spin up', times: 40, frames: 50 },
];

// Walks the steps on a viewer's page, each step's presses given by `act` (label, key, times),
// and returns the frame after each.
async function walkSteps(page, act) {
  await runFrames(page, 1);
  const frames = [await shot(page)];
  for (const { label, times, frames: count } of STEPS) {
    const { key } = CONTROLS.find((c) => c.label === label);
    await act(label, key, times);
    await runFrames(page, count);
    frames.push(await shot(page));
  }
  return frames;
}

test('by touch alone each button does what its key does: the same frames, then End ends', async () => {
  const keyed = await startViewer('');
  const byKeys = await walkSteps(keyed.page, (label, key, times) => press(keyed.page, key, times));
  await keyed.page.close();

  const { page, session } = await startViewer('', { touch: true });
  await page.evaluate(() => {
    window.keysFromTheKeyboard = 0;
    addEventListener('keydown', (event) => { if (event.isTrusted) window.keysFromTheKeyboard++; }, true);
  });
  for (const { label, named } of CONTROLS) {
    const button = await page.$(control(label));
    assert.ok(button, `no button "${label}"`);
    const { title, width, height } = await button.evaluate((b) => ({
      title: b.title, width: b.getBoundingClientRect().width, height: b.getBoundingClientRect().height,
    }));
    assert.ok(title.includes(named), `"${label}": its tooltip "${title}" does not name ${named}`);
    assert.ok(width >= 44 && height >= 44, `"${label}" is ${width} by ${height} CSS pixels, under 44`);
  }
  const byTouch = await walkSteps(page, async (label, key, times) => {
    for (let n = 0; n < times; n++) await tap(page, session, control(label));
  });
  STEPS.forEach(({ label, times }, i) => {
    assert.ok(differingPixels(byTouch[i + 1], byTouch[i]) > 0, `${times} taps of "${label}" changed nothing`);
    assert.equal(differingPixels(byTouch[i + 1], byKeys[i + 1]), 0,
      `${times} taps of "${label}" do not draw what as many presses of its key do`);
  });

  await tap(page, session, control('End'));
  assert.equal(await runUntilStill(page, 1), 1, 'the program did not end in the frame that took "End"');
  await waitUntil(page, 'the note that the program has ended', () => !document.getElementById('note').hidden);
  assert.equal(await page.evaluate(() => window.keysFromTheKeyboard), 0, 'keys came from a keyboard');
  await page.close();
});

test('from the keyboard alone: Tab reaches the buttons, Enter on one acts as its key', async () => {
  const { page } = await startViewer('position/');
  await runFrames(page, 1);
  const plain = await shot(page);
  await page.keyboard.press('Tab');
  assert.equal(await page.evaluate(() => document.activeElement.textContent), 'Light',
    'Tab from the canvas did not go to the first button');
  await page.keyboard.press('Enter');
  await runFrames(page, 1);
  assert.ok(differingPixels(await shot(page), plain) > 0, 'Enter on "Light" did not light the cube');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', 'Shift+Tab did not go back to the canvas');
  await press(page, 'F1');
  await runFrames(page, 1);
  assert.equal(differingPixels(await shot(page), plain), 0, 'F1 after "Light" did not take the light away again');
  await page.close();
});

// The share of a box of a shot (left, top, right, bottom) in each of black, white and grey (a
// level neither within 10 % of black nor of white), as the desktop's high-density test counts.
function levels(frame, [left, top, right, bottom]) {
  const count = { black: 0, white: 0, grey: 0 };
  for (let y = top; y <= bottom; y++) {
    for (let x = left; x <= right; x++) {
      const [r, g, b] = frame.rgb(x, y);
      const level = 0.299 * r + 0.587 * g + 0.114 * b;
      count[level <= 25 ? 'black' : level >= 230 ? 'white' : 'grey']++;
    }
  }
  const all = (right - left + 1) * (bottom - top + 1);
  return { black: count.black / all, white: count.white / all, grey: count.grey / all };
}

test('on a 2x screen the drawing buffer has twice the CSS pixels, and follows the ratio back to 1x', async () => {
  const { page, session } = await startViewer('', { scale: 2 });
  const sizes = () => page.$eval('#canvas', (canvas) => {
    const box = canvas.getBoundingClientRect();
    return { buffer: [canvas.width, canvas.height], css: [box.width, box.height] };
  });
  // The one-texel checkerboard (picture columns 0-63, rows 128-191), at the nearest texel, a
  // margin kept from its edges: black and white only when each drawn pixel is shown as one.
  const sharp = async (name) => {
    await runFrames(page, 1);
    const frame = await deviceShot(page, session, join(artifacts, `web-${name}.png`));
    const geometry = await viewerGeometry(page);
    assert.deepEqual([frame.width, frame.height], [geometry.width, geometry.height],
      'the canvas on the screen is not as large as its drawing buffer');
    const box = [...frontFacePixel(geometry, 0.05, -0.55), ...frontFacePixel(geometry, 0.45, -0.95)];
    const share = levels(frame, box);
    assert.ok(share.grey < 0.02, `${(100 * share.grey).toFixed(1)} % of the checkerboard is grey (${name})`);
    assert.ok(share.black > 0.3 && share.white > 0.3,
      `not the checkerboard: ${(100 * share.black).toFixed(0)} % black, ${(100 * share.white).toFixed(0)} % white (${name})`);
  };

  const css = [PLACEMENT.width, PLACEMENT.height];
  assert.deepEqual(await sizes(), { buffer: css.map((side) => 2 * side), css });
  await sharp('scale-2');
  // Back to a plain screen: the buffer follows, and the cube is drawn over the whole of it.
  await setScale(session, 1);
  // Media queries and layout are looked at again as the browser renders: a few frames of its own.
  await page.evaluate(() => window.frameGate.browserFrames(3));
  await waitUntil(page, `a drawing buffer of ${css[0]} by ${css[1]} at scale 1`,
    ([width, height]) => canvas.width === width && canvas.height === height, css);
  assert.deepEqual((await sizes()).css, css, 'the CSS size changed at scale 1');
  await sharp('scale-1-after-2');
  await page.close();
});

// --- A picture of the user's own: chosen under the canvas, or dropped on the canvas ------------

const CHOSEN_PATH = '/chosen/picture';  // where the page keeps a chosen file's bytes (web_platform.h)
// What the program is handed for a picture the browser decodes: the fitted square as a 24-bit BMP.
const FITTED_BMP_BYTES = 54 + 256 * 256 * 3;
const WHITE = [255, 255, 255];

// Twice as wide as high: red on the left half, blue on the right, and a green band along the
// top quarter, so that a picture turned, mirrored or upside down shows as such.
const wideAt = (width) => (x, y) => (y < width / 8 ? [0, 255, 0] : x < width / 2 ? [255, 0, 0] : [0, 0, 255]);
const WIDE_PNG = encodePng(128, 64, wideAt(128));
// Where the front face (x right, y up, -1 to 1) shows it: fitted 256 by 128 and centred, white
// above and below.
const WIDE_ON_FACE = [
  { where: 'above it', at: [-0.75, 0.75], rgb: WHITE },
  { where: 'below it', at: [0.75, -0.75], rgb: WHITE },
  { where: 'its top band', at: [-0.5, 0.375], rgb: [0, 255, 0] },
  { where: 'its left half', at: [-0.5, -0.2], rgb: [255, 0, 0] },
  { where: 'its right half', at: [0.5, -0.2], rgb: [0, 0, 255] },
];

// Checks the front face, drawn in the next frame, at each point of `expected` within `tolerance`.
async function assertFaceShows(page, geometry, expected, what, tolerance = TOLERANCE) {
  const points = expected.map(({ at }) => frontFacePixel(geometry, ...at));
  const pixels = await runFrames(page, 1, points);
  expected.forEach(({ where, rgb }, i) => {
    assert.ok(pixels[i].every((v, c) => Math.abs(v - rgb[c]) <= tolerance),
      `${what}: ${where} is ${pixels[i]}, not ${rgb}`);
  });
}

// Waits until the page has handed the program a file of `size` bytes.
const fileHandedOver = (page, size) => waitUntil(page, `a file of ${size} bytes at ${CHOSEN_PATH}`,
  ([path, bytes]) => FS.analyzePath(path).exists && FS.stat(path).size === bytes, [CHOSEN_PATH, size]);

// Empties the program's one place for a chosen file, so that a wait for the next one sees it arrive.
const emptyChosenPlace = (page) => page.evaluate((path) => {
  if (FS.analyzePath(path).exists) FS.unlink(path);
}, CHOSEN_PATH);

// Drags `bytes` as a file named `name` over the canvas and lets go: what the canvas said while
// the file was over it (a drop taken, shown as a drop target) and after.
async function dropOnCanvas(page, name, bytes) {
  return page.evaluate((fileName, data) => {
    const transfer = new DataTransfer();
    transfer.items.add(new File([new Uint8Array(data)], fileName));
    const canvas = document.getElementById('canvas');
    const drag = (type) => canvas.dispatchEvent(new DragEvent(type, { dataTransfer: transfer, bubbles: true, cancelable: true }));
    drag('dragenter');
    const taken = !drag('dragover');
    const shown = canvas.classList.contains('drop-target');
    drag('drop');
    return { taken, shown, shownAfter: canvas.classList.contains('drop-target') };
  }, name, [...bytes]);
}

// The message up: its text, the echo of it counted, then answered with Enter.
async function answerMessage(page, log) {
  await waitUntil(page, 'the message', () => !document.getElementById('message').hidden);
  const text = await page.$eval('#message .text', (e) => e.textContent);
  const echoes = log.console.filter((line) => line === `texcube: ${text}`).length;
  await page.keyboard.press('Enter');
  await waitUntil(page, 'the message to go', () => document.getElementById('message').hidden);
  return { text, echoes };
}

test('a picture chosen under the canvas shows on the front face whole and upright, in every filter', async () => {
  const { page, geometry } = await startViewer('position/');
  const file = join(chosen, 'wide.png');
  writeFileSync(file, WIDE_PNG);
  const input = await page.$('#picture');
  await input.uploadFile(file);
  await fileHandedOver(page, FITTED_BMP_BYTES);
  await assertFaceShows(page, geometry, WIDE_ON_FACE, 'chosen, nearest');
  await shot(page, 'chosen-wide');
  for (const filter of ['linear', 'mipmapped']) {
    await press(page, 'F2');
    await assertFaceShows(page, geometry, WIDE_ON_FACE, `chosen, ${filter}`);
  }
  assert.equal(await glError(page), 0, 'a GL error is queued');
  await page.close();
});

// The wide picture in each way the page reads one: made by the browser's own encoders at a
// camera's size, by our writers, or stored turned with its Exif orientation saying so; each
// must show as the desktop shows it (WIDE_ON_FACE), within what the format's loss allows.
// `make` runs in the page and returns the file's bytes.
const CHOSEN_FORMATS = [
  { name: 'wide.png', bytes: WIDE_PNG, tolerance: TOLERANCE },
  { name: 'wide.jpg', make: ['image/jpeg', false], tolerance: 8 },
  { name: 'wide.webp', make: ['image/webp', false], tolerance: 8 },
  // Stored a quarter turn counter-clockwise, 600 by 1200; orientation 6 turns it back.
  { name: 'turned.jpg', make: ['image/jpeg', true], tolerance: 8 },
  // Through the program's own reader, scaled up twice by the page's build.
  { name: 'wide.bmp', bytes: encodeBmp(128, 64, wideAt(128)), tolerance: TOLERANCE },
];

// In the page: the wide picture 1200 by 600 encoded as `type`, or stored turned (600 by 1200)
// with an Exif block that says to turn it a quarter clockwise.
async function encodeInPage(page, type, turned) {
  return page.evaluate(async (format, turn) => {
    const [width, height] = turn ? [600, 1200] : [1200, 600];
    const canvas = new OffscreenCanvas(width, height);
    const context = canvas.getContext('2d');
    if (turn) {
      context.translate(0, 1200);
      context.rotate(-Math.PI / 2);
    }
    const paint = (colour, x, y, w, h) => { context.fillStyle = colour; context.fillRect(x, y, w, h); };
    paint('rgb(255, 0, 0)', 0, 0, 600, 600);
    paint('rgb(0, 0, 255)', 600, 0, 600, 600);
    paint('rgb(0, 255, 0)', 0, 0, 1200, 150);
    const blob = await canvas.convertToBlob({ type: format, quality: 0.95 });
    const bytes = [...new Uint8Array(await blob.arrayBuffer())];
    if (!turn) return bytes;
    // APP1 after the start of image: "Exif", a big-endian TIFF header, one IFD of one entry,
    // Orientation (0x0112), a SHORT, 6.
    const exif = [0xFF, 0xE1, 0x00, 0x22, 0x45, 0x78, 0x69, 0x66, 0x00, 0x00,
      0x4D, 0x4D, 0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,
      0x00, 0x01, 0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x00, 0x06, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00];
    return [...bytes.slice(0, 2), ...exif, ...bytes.slice(2)];
  }, type, turned);
}

test('a picture of each kind the page reads shows whole, upright and centred as on the desktop', async () => {
  const { page, log, geometry } = await startViewer('position/');
  for (const { name, bytes, make, tolerance } of CHOSEN_FORMATS) {
    const data = bytes ?? Buffer.from(await encodeInPage(page, ...make));
    writeFileSync(join(chosen, name), data);
    await emptyChosenPlace(page);
    await (await page.$('#picture')).uploadFile(join(chosen, name));
    await fileHandedOver(page, name.endsWith('.bmp') ? data.length : FITTED_BMP_BYTES);
    await assertFaceShows(page, geometry, WIDE_ON_FACE, name, tolerance);
    await shot(page, `chosen-${name}`);
  }
  assert.deepEqual(log.errors, [], 'console errors');
  await page.close();
});

test('transparency is laid over white, half of it half way', async () => {
  const { page, geometry } = await startViewer('position/');
  // Left half clear red, right half blue at alpha 128.
  const png = encodePng(128, 64, (x) => (x < 64 ? [255, 0, 0, 0] : [0, 0, 255, 128]));
  writeFileSync(join(chosen, 'clear.png'), png);
  await (await page.$('#picture')).uploadFile(join(chosen, 'clear.png'));
  await fileHandedOver(page, FITTED_BMP_BYTES);
  await assertFaceShows(page, geometry, [
    { where: 'its clear half', at: [-0.5, 0], rgb: WHITE },
    { where: 'its half-clear half', at: [0.5, 0], rgb: [127, 127, 255] },
  ], 'clear.png', 2);
  await page.close();
});

// Four flat colours, a quarter of the picture each (top left, top right, bottom left, bottom
// right), where the front face shows them, and the profiles they are tagged with.
const QUARTER_COLOURS = [[200, 60, 50], [70, 170, 80], [60, 80, 190], [220, 200, 90]];
const QUARTERS_ON_FACE = [[-0.5, 0.5], [0.5, 0.5], [-0.5, -0.5], [0.5, -0.5]];
const quartersAt = (side) => (x, y) => QUARTER_COLOURS[(y < side / 2 ? 0 : 2) + (x < side / 2 ? 0 : 1)];
const TAGGED_PROFILES = ['AdobeRGB1998.icc', 'ProPhotoRGB.icc'];
// How far a tagged picture's colour may look from Little CMS's conversion of it: two colour
// engines, 8-bit steps and the JPEG's loss between them.
const MOST_DELTA_E = 4;
const channelsWithin = (most) => ({ what: `${most} in each channel`, holds: (seen, expected) => seen.every((v, c) => Math.abs(v - expected[c]) <= most) });
const looksWithin = (most) => ({ what: `dE76 ${most}`, holds: (seen, expected) => deltaE76(seen, expected) <= most });

// In the page: the quarters, `side` pixels square, as the browser's JPEG encoder writes them.
const quartersJpeg = (page, side) => page.evaluate(async (length, colours) => {
  const canvas = new OffscreenCanvas(length, length);
  const context = canvas.getContext('2d');
  colours.forEach(([r, g, b], i) => {
    context.fillStyle = `rgb(${r}, ${g}, ${b})`;
    context.fillRect((i % 2) * length / 2, Math.floor(i / 2) * length / 2, length / 2, length / 2);
  });
  const blob = await canvas.convertToBlob({ type: 'image/jpeg', quality: 0.95 });
  return [...new Uint8Array(await blob.arrayBuffer())];
}, side, QUARTER_COLOURS);

const colourSkip = colourReferenceMissing(TAGGED_PROFILES);
test('a tagged picture shows in the colours its profile gives it, a PNG or a JPEG; an untagged one as written', { skip: colourSkip ?? false }, async () => {
  const { page, log, geometry } = await startViewer('position/');
  const side = 128;
  const png = (icc) => encodePng(side, side, quartersAt(side), icc);
  const jpeg = Buffer.from(await quartersJpeg(page, side));
  const cases = [
    { name: 'untagged.png', bytes: png(null), expected: QUARTER_COLOURS, within: channelsWithin(TOLERANCE) },
    { name: 'untagged.jpg', bytes: jpegWithProfile(jpeg, null), expected: QUARTER_COLOURS, within: looksWithin(MOST_DELTA_E) },
    ...TAGGED_PROFILES.flatMap((profile) => {
      const icc = readProfile(profile);
      const expected = srgbOf(profile, QUARTER_COLOURS);
      return [
        { name: `${profile}.png`, bytes: png(icc), expected, within: looksWithin(MOST_DELTA_E) },
        { name: `${profile}.jpg`, bytes: jpegWithProfile(jpeg, icc), expected, within: looksWithin(MOST_DELTA_E) },
      ];
    }),
  ];
  for (const { name, bytes, expected, within } of cases) {
    writeFileSync(join(chosen, name), bytes);
    await emptyChosenPlace(page);
    await (await page.$('#picture')).uploadFile(join(chosen, name));
    await fileHandedOver(page, FITTED_BMP_BYTES);
    const seen = await runFrames(page, 1, QUARTERS_ON_FACE.map((at) => frontFacePixel(geometry, ...at)));
    await shot(page, `colour-${name}`);
    seen.forEach((rgb, i) => {
      const wanted = expected[i].map((v) => v.toFixed(1));
      assert.ok(within.holds(rgb, expected[i]),
        `${name}, quarter ${i + 1}: ${rgb} is not within ${within.what} of ${wanted} (dE76 ${deltaE76(rgb, expected[i]).toFixed(1)})`);
    });
  }
  assert.deepEqual(log.errors, [], 'console errors');
  await page.close();
});

// The launch queue as the browser keeps it for the installed page opened with a file: the file
// handed to the consumer as soon as the page sets one, before the program has started. Chromium
// has no way to open a page with a file headless, so this stands in for its queue in the page;
// the consumer is the page's own.
function launchedWith(name, bytes) {
  const queue = (fileName, data) => {
    const file = { kind: 'file', name: fileName, getFile: async () => new File([new Uint8Array(data)], fileName) };
    Object.defineProperty(window, 'launchQueue', {
      configurable: true,
      value: { setConsumer: (consumer) => consumer({ files: [file] }) },
    });
  };
  return `(${queue})(${JSON.stringify(name)}, ${JSON.stringify([...bytes])})`;
}

test('a picture opened with the installed page comes through the launch queue and shows', async () => {
  const { page, log, geometry } = await startViewer('position/', { before: launchedWith('opened.png', WIDE_PNG) });
  await fileHandedOver(page, FITTED_BMP_BYTES);
  await assertFaceShows(page, geometry, WIDE_ON_FACE, 'opened with the page');
  assert.deepEqual(log.errors, [], 'console errors');
  await page.close();
});

test('a photo dropped on the canvas replaces the picture; a drag that carries no file is left alone', async () => {
  const { page, log, geometry } = await startViewer('position/');
  writeFileSync(join(chosen, 'first.png'), WIDE_PNG);
  await (await page.$('#picture')).uploadFile(join(chosen, 'first.png'));
  await fileHandedOver(page, FITTED_BMP_BYTES);
  await runFrames(page, 1);

  // A text dragged over the canvas: no drop target, and let go there it changes nothing.
  const text = await page.evaluate(() => {
    const transfer = new DataTransfer();
    transfer.setData('text/plain', 'a few words');
    const canvas = document.getElementById('canvas');
    const taken = !canvas.dispatchEvent(new DragEvent('dragover', { dataTransfer: transfer, bubbles: true, cancelable: true }));
    return { taken, shown: canvas.classList.contains('drop-target') };
  });
  assert.deepEqual(text, { taken: false, shown: false }, 'a drag of text was taken as a drop');

  // A camera-sized JPEG (3000 pixels high: more than the program's first 16 MiB to decode), made
  // by the browser's own encoder: a tall picture, green above and magenta below.
  const jpeg = await page.evaluate(async () => {
    const canvas = new OffscreenCanvas(2000, 3000);
    const context = canvas.getContext('2d');
    context.fillStyle = 'rgb(0, 160, 0)';
    context.fillRect(0, 0, 2000, 1500);
    context.fillStyle = 'rgb(200, 0, 200)';
    context.fillRect(0, 1500, 2000, 1500);
    const blob = await canvas.convertToBlob({ type: 'image/jpeg', quality: 0.95 });
    return [...new Uint8Array(await blob.arrayBuffer())];
  });
  await emptyChosenPlace(page);
  const dropped = await dropOnCanvas(page, 'photo.jpg', jpeg);
  assert.deepEqual(dropped, { taken: true, shown: true, shownAfter: false },
    'the canvas did not take the file, or did not show it as a drop target while it was over it');
  await fileHandedOver(page, FITTED_BMP_BYTES);
  // Fitted 171 by 256, centred: white beside it. JPEG's colours come back within a few levels.
  await assertFaceShows(page, geometry, [
    { where: 'left of it', at: [-0.8, 0], rgb: WHITE },
    { where: 'right of it', at: [0.8, 0], rgb: WHITE },
    { where: 'its top half', at: [0, 0.5], rgb: [0, 160, 0] },
    { where: 'its bottom half', at: [0, -0.5], rgb: [200, 0, 200] },
  ], 'dropped photo', 6);
  await shot(page, 'dropped-photo');
  assert.deepEqual(log.errors, [], 'console errors');
  await page.close();
});

// Four flat frames, 250 ms each, looped forever: red, green, blue, yellow.
const COLOURS = [[255, 0, 0], [0, 255, 0], [0, 0, 255], [255, 255, 0]];
const COLOURS_GIF = encodeGif(8, 8, COLOURS.map((rgb) => ({ rgb, milliseconds: 250 })), 0);
const FRAME_PATH = '/chosen/frame';  // where the page puts a moving picture's next frame (page_frames.h)

// The viewer with the program's clock (performance.now) the test's: it moves only when set
// (`at`). The browser's decoding of a frame waits while decodeHeld is set, until
// releaseDecode(); framesReady(n) waits until the page has handed over n frames after the first.
async function startAnimationViewer() {
  const viewer = await startViewer('position/', {
    before: () => {
      window.clock = 1000;
      performance.now = () => window.clock;
      if (!window.ImageDecoder) return;
      const decode = ImageDecoder.prototype.decode;
      window.decodeHeld = false;
      ImageDecoder.prototype.decode = function (options) {
        const go = window.decodeHeld ? new Promise((resolve) => { window.releaseDecode = resolve; }) : null;
        return Promise.resolve(go).then(() => decode.call(this, options));
      };
    },
  });
  const { page, geometry } = viewer;
  assert.ok(await page.evaluate(() => 'ImageDecoder' in window), 'this Chromium has no ImageDecoder');
  await page.evaluate((path) => {
    window.framesWritten = 0;
    const write = FS.writeFile;
    FS.writeFile = (...args) => {
      if (args[0] === path) window.framesWritten++;
      return write.apply(FS, args);
    };
  }, FRAME_PATH);
  const framesReady = (count) => waitUntil(page, `frame ${count} of the GIF handed over`,
    (n) => window.framesWritten >= n, count);
  // At `time`, the next frame shows COLOURS[colour] in the face's middle.
  const at = async (time, colour, what) => {
    await page.evaluate((t) => { window.clock = t; }, time);
    await assertFaceShows(page, geometry, [{ where: 'its middle', at: [0, 0], rgb: COLOURS[colour] }], what);
  };
  return { ...viewer, framesReady, at };
}

test('an animated GIF dropped on the canvas plays its frames in order on its own clock, stands without the focus, and a still picture replaces it', async () => {
  const { page, log, geometry, framesReady, at } = await startAnimationViewer();
  await dropOnCanvas(page, 'colours.gif', COLOURS_GIF);
  await fileHandedOver(page, FITTED_BMP_BYTES);
  await framesReady(1);
  await at(1000, 0, 'the first frame, as it is dropped');
  await at(1249, 0, 'the first frame, 1 ms before its time is up');
  await page.evaluate(() => { window.decodeHeld = true; });
  await at(1250, 1, 'the second frame, at 250 ms');
  // The third frame is late: the second stands on until it comes, then it shows at once, the
  // 100 ms it is late counted as stood.
  await at(1600, 1, 'the second frame, while the third is still decoded');
  await page.evaluate(() => { window.decodeHeld = false; window.releaseDecode(); });
  await framesReady(2);
  await at(1600, 2, 'the third frame, as soon as it came');

  await page.evaluate(() => document.activeElement.blur());
  assert.equal(await runUntilStill(page, 1), 1, 'the program did not take the lost focus in its next frame');
  await page.evaluate(() => { window.clock = 9000; });
  assert.equal(await framesAskedOver(page, WATCH), 0, 'frames asked for without the focus');
  await page.focus('#canvas');
  await waitUntil(page, 'the program to ask for a frame with the focus back',
    () => window.frameGate.waiting.length > 0);
  // 100 ms stood before the focus went, the rest of its 250 after it came back.
  await framesReady(3);
  await at(9000, 2, 'the third frame, with the focus back');
  await at(9149, 2, 'the third frame, 249 ms stood in all');
  await at(9150, 3, 'the fourth frame');
  await framesReady(4);
  await at(9400, 0, 'the first frame again, looped');

  await framesReady(5);
  await emptyChosenPlace(page);
  await dropOnCanvas(page, 'wide.png', WIDE_PNG);
  await fileHandedOver(page, FITTED_BMP_BYTES);
  await assertFaceShows(page, geometry, WIDE_ON_FACE, 'a still picture dropped over the GIF');
  await page.evaluate(() => { window.clock = 20000; });
  await runFrames(page, 5);
  await assertFaceShows(page, geometry, WIDE_ON_FACE, 'the still picture, long after');
  assert.equal(await page.evaluate(() => window.framesWritten), 5, 'frames handed over after the GIF was replaced');
  assert.deepEqual(log.errors, [], 'console errors');
  await page.close();
});

test('an animated GIF without a looping extension plays once and holds its last frame', async () => {
  const { page, log, framesReady, at } = await startAnimationViewer();
  await dropOnCanvas(page, 'once.gif', encodeGif(8, 8, COLOURS.map((rgb) => ({ rgb, milliseconds: 250 }))));
  await fileHandedOver(page, FITTED_BMP_BYTES);
  for (const [frame, time] of [1000, 1250, 1500, 1750].entries()) {
    if (frame > 0) await framesReady(frame);
    await at(time, frame, `frame ${frame} at ${time - 1000} ms`);
  }
  await at(2000, 3, 'the last frame, its time up');
  await at(60000, 3, 'the last frame, long after');
  assert.equal(await page.evaluate(() => window.framesWritten), 3, 'frames handed over after the last');
  assert.deepEqual(log.errors, [], 'console errors');
  await page.close();
});

test('a file that is no picture gives one message naming it, and the picture stays', async () => {
  const { page, log } = await startViewer('position/');
  await runFrames(page, 1);
  const before = await shot(page);
  const notes = 'not a picture, only notes\n';
  writeFileSync(join(chosen, 'notes.png'), notes);
  await (await page.$('#picture')).uploadFile(join(chosen, 'notes.png'));
  await fileHandedOver(page, notes.length);
  await runFrames(page, 1);
  const { text, echoes } = await answerMessage(page, log);
  assert.equal(text, 'Cannot show "notes.png": not a picture texcube reads (BMP, PNG, JPEG, GIF, WebP or AVIF).');
  assert.equal(echoes, 1, `the message was echoed ${echoes} times`);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'canvas', 'the focus is not back on the canvas');
  await runFrames(page, 1);
  assert.equal(differingPixels(await shot(page, 'not-a-picture'), before), 0, 'the picture changed');
  await page.close();
});

test('a file named like a path is only named so: its bytes go to the one place the page keeps them', async () => {
  const { page, log, geometry } = await startViewer('position/');
  // Every path of the program's file system but /proc, which follows what is open.
  const everyPath = () => page.evaluate(() => {
    const found = [];
    const walk = (folder) => {
      for (const name of FS.readdir(folder)) {
        if (name === '.' || name === '..') continue;
        const path = folder === '/' ? `/${name}` : `${folder}/${name}`;
        found.push(path);
        if (path !== '/proc' && FS.isDir(FS.stat(path).mode)) walk(path);
      }
    };
    walk('/');
    return found.sort();
  });
  const before = await everyPath();

  assert.ok((await dropOnCanvas(page, '../../x.png', WIDE_PNG)).taken, 'the drop was not taken');
  await fileHandedOver(page, FITTED_BMP_BYTES);
  await assertFaceShows(page, geometry, WIDE_ON_FACE, '"../../x.png"');
  const notes = Buffer.from('root:x:0:0:root:/root:/bin/sh\n');
  await dropOnCanvas(page, '/etc/passwd', notes);
  await fileHandedOver(page, notes.length);
  await runFrames(page, 1);
  const { text } = await answerMessage(page, log);
  assert.equal(text, 'Cannot show "/etc/passwd": not a picture texcube reads (BMP, PNG, JPEG, GIF, WebP or AVIF).');

  assert.deepEqual(await everyPath(), [...before, CHOSEN_PATH].sort(), 'files other than the one place changed');
  assert.deepEqual(await page.evaluate((path) => [...FS.readFile(path)], CHOSEN_PATH), [...notes],
    'the one place does not hold the last file');
  await page.close();
});

test('the chooser: its words, 44 CSS pixels, reached by Tab after the buttons and Full screen; Space opens the file dialog', async () => {
  const { page, session, geometry } = await startViewer('position/');
  // The browser's file dialog, held for this test's own DevTools session before any key is
  // pressed, and answered there: one session holds it, so the dialog Space opens is told to it
  // every time, however slow the machine.
  await session.send('Page.enable');
  await session.send('Page.setInterceptFileChooserDialog', { enabled: true });
  const label = await page.$('#controls label.chooser');
  assert.ok(label, 'no chooser under the canvas');
  const { text, width, height } = await label.evaluate((l) => ({
    text: l.textContent.trim(), width: l.getBoundingClientRect().width, height: l.getBoundingClientRect().height,
  }));
  assert.equal(text, 'Choose a picture…');
  assert.ok(width >= 44 && height >= 44, `the chooser is ${width} by ${height} CSS pixels, under 44`);
  const named = await page.accessibility.snapshot({ root: await page.$('#picture'), interestingOnly: false });
  assert.equal(named?.name, 'Choose a picture…', 'the file input is not named by its words');

  // After the buttons: the Full screen one among them where the browser offers full screen.
  const fullScreenShown = await page.$eval('#full-screen', (button) => !button.hidden);
  await press(page, 'Tab', CONTROLS.length + (fullScreenShown ? 1 : 0) + 1);
  assert.equal(await page.evaluate(() => document.activeElement.id), 'picture', 'Tab did not reach the chooser');
  // Space, as a button takes it: the dialog it opens is the chooser's own.
  const opened = new Promise((resolve) => session.once('Page.fileChooserOpened', resolve));
  await page.keyboard.press('Space');
  let waited;
  const dialog = await Promise.race([opened, new Promise((resolve) => { waited = setTimeout(resolve, 30000); })]);
  clearTimeout(waited);
  assert.ok(dialog, 'Space on the chooser did not open the file dialog in 30 s');
  const input = await session.send('DOM.describeNode', { backendNodeId: dialog.backendNodeId });
  assert.equal(input.node.attributes[input.node.attributes.indexOf('id') + 1], 'picture',
    'the dialog Space opened is not the chooser\'s');
  assert.equal(dialog.mode, 'selectSingle', 'the chooser takes one picture');
  writeFileSync(join(chosen, 'by-keyboard.png'), WIDE_PNG);
  await session.send('DOM.setFileInputFiles', {
    files: [join(chosen, 'by-keyboard.png')], backendNodeId: dialog.backendNodeId,
  });
  await fileHandedOver(page, FITTED_BMP_BYTES);
  await assertFaceShows(page, geometry, WIDE_ON_FACE, 'chosen from the keyboard');
  await page.close();
});

async function axeViolations(page) {
  await page.evaluate(axeSource);
  const violations = await page.evaluate(async () => (await axe.run(document)).violations);
  return violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
}

test('axe finds nothing wrong with the page, with the viewer running or a message up', async () => {
  const { page } = await startViewer('');
  assert.ok(await page.$('#controls input[type=file]'), 'the chooser is not on the page to be checked');
  assert.deepEqual(await axeViolations(page), [], 'with the viewer running');
  const canvas = await page.accessibility.snapshot({ root: await page.$('#canvas'), interestingOnly: false });
  assert.ok(canvas?.name, 'the canvas has no accessible name');
  await page.close();

  const missing = (await openPage(chromium.browser, `${server.url}missing/`)).page;
  await waitUntil(missing, 'the message', () => !document.getElementById('message').hidden);
  assert.deepEqual(await axeViolations(missing), [], 'with a message up');
  await missing.close();
});

// --- Full screen and a phone ---------------------------------------------------------------------

test('Full screen fills the screen with the canvas, the viewport and projection following; left, the page again', async () => {
  // A white cube on the black ground: its edge is where the first black pixel is.
  const { page } = await startViewer('white/');
  await releaseFrames(page);
  const state = () => page.evaluate(() => {
    const gl = Module.ctx;
    const box = canvas.getBoundingClientRect();
    return {
      full: document.fullscreenElement?.id ?? null,
      pressed: document.getElementById('full-screen').getAttribute('aria-pressed'),
      css: [Math.round(box.width), Math.round(box.height)],
      screen: [window.innerWidth, window.innerHeight],
      buffer: [canvas.width, canvas.height],
      viewport: [...gl.getParameter(gl.VIEWPORT)],
    };
  });
  const before = await state();
  await page.click('#full-screen');
  await waitUntil(page, 'full screen and a buffer of the screen\'s size',
    () => document.fullscreenElement !== null && canvas.width === window.innerWidth && canvas.height === window.innerHeight);
  await waitFrames(page, 3);
  const full = await state();
  assert.equal(full.full, 'stage');
  assert.equal(full.pressed, 'true');
  assert.deepEqual(full.css, full.screen, 'the canvas does not fill the screen');
  assert.notDeepEqual(full.buffer, before.buffer, 'the screen is the canvas\'s own size: nothing to see');
  assert.deepEqual(full.viewport, [0, 0, ...full.buffer], 'the viewport is the old one');
  // The projection made for the new height: the cube as wide as that height says, not stretched.
  const [width, height] = full.buffer;
  const row = Array.from({ length: width - Math.floor(width / 2) }, (_, dx) => [Math.floor(width / 2) + dx, Math.floor(height / 2)]);
  await holdFrames(page);
  const pixels = await runFrames(page, 1, row);
  const edge = pixels.findIndex(([r, g, b]) => r + g + b === 0);
  const expected = faceHalfSize(full.buffer[1]);
  assert.ok(Math.abs(edge - expected) <= 0.1 * expected, `the face reaches ${edge} px from the centre, not ${expected}`);

  // Left as the browser leaves it (the button is under the full-screen stage).
  await releaseFrames(page);
  await page.evaluate(() => document.exitFullscreen());
  await waitUntil(page, 'the page again, at the canvas\'s own size',
    ([width, height]) => document.fullscreenElement === null && canvas.width === width && canvas.height === height,
    before.buffer);
  await waitFrames(page, 3);
  const after = await state();
  assert.equal(after.pressed, 'false');
  assert.deepEqual(after.viewport, [0, 0, ...before.buffer]);
  await page.close();
});

test('on a phone the page is laid out at the phone\'s width, every control at least 44 CSS pixels', async () => {
  const page = await chromium.browser.newPage();
  await page.emulate({
    viewport: { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true },
    userAgent: 'Mozilla/5.0 (Linux; Android 14) Mobile',
  });
  await page.goto(server.url);
  await waitUntil(page, 'the first frame', () => window.firstFrameAt !== null);
  const laidOut = await page.evaluate(() => ({
    width: document.documentElement.clientWidth,
    scroll: document.documentElement.scrollWidth,
    canvas: canvas.getBoundingClientRect().right,
    controls: [...document.querySelectorAll('#controls button:not([hidden]), #controls .chooser')].map((element) => {
      const { width, height } = element.getBoundingClientRect();
      return { name: element.textContent.trim(), width, height };
    }),
  }));
  assert.equal(laidOut.width, 390, 'laid out wider than the phone');
  assert.ok(laidOut.scroll <= 390, `the page is ${laidOut.scroll} px wide`);
  assert.ok(laidOut.canvas <= 390, `the canvas reaches ${laidOut.canvas} px`);
  assert.ok(laidOut.controls.length >= CONTROLS.length + 1);
  for (const { name, width, height } of laidOut.controls) {
    assert.ok(width >= 44 && height >= 44, `${name}: ${width} by ${height} CSS px`);
  }
  await page.close();
});
