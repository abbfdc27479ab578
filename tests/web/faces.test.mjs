// Every face of the cube on the page, in every setting and filter, against the table the
// desktop's GL tests read (tests/expected/pixels.json): each face is turned to the eye with the
// arrow keys over counted frames, and its probes are read from the frame the program drew.
// Needs out/web (script/web builds it).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { servePage, launchBrowser, openPage, holdFrames, runFrames } from './browser.mjs';
import { FACE_PIXELS as table } from './expected.mjs';
import { positionPicture } from './pictures.mjs';
import { turnKeys, viewerGeometry } from './viewer.mjs';

const here = dirname(fileURLToPath(import.meta.url));

// The largest difference measured between the page's pixels and the table's (filters, the
// blend's rounding of two halves): 1 in any channel.
const TOLERANCE = 1;
const BLUE = 0x40;  // the picture's blue, the same on every texel

const SETTINGS = [
  { name: 'plain', lit: false, blended: false },
  { name: 'blended', lit: false, blended: true },
  { name: 'lit+blended', lit: true, blended: true },
  { name: 'lit', lit: true, blended: false },
];
const FILTERS = ['nearest', 'linear', 'mipmapped'];

let server;
let chromium;
before(async () => {
  server = await servePage(join(here, '..', '..', 'out', 'web'), { position: positionPicture() });
  chromium = await launchBrowser();
});
after(async () => {
  await chromium?.close();
  server?.close();
});

const mix = (weight, own, far) => Math.min(255, Math.round(weight.own * own + weight.far * far));

// The probes (at `points`) that `pixels` got wrong under `weight`, each said in a line.
function wrongProbes(probes, points, pixels, weight, what) {
  const wrong = [];
  probes.forEach((probe, n) => {
    const expected = [
      mix(weight, probe.own[0], probe.far[0]), mix(weight, probe.own[1], probe.far[1]),
      mix(weight, BLUE, BLUE),
    ];
    const got = pixels[n];
    if (got.some((value, i) => Math.abs(value - expected[i]) > TOLERANCE)) {
      wrong.push(`${what}, u ${probe.u} v ${probe.v} at ${points[n]}: ` +
        `got ${got.join(' ')}, expected ${expected.join(' ')}`);
    }
  });
  return wrong;
}

// Turns the cube on by (angleX, angleY) degrees over counted frames at a known spin, then stops
// it by as many presses of the opposite arrows before the frame that is read. Frames held.
async function turnBy(page, angleX, angleY) {
  const { frames, presses, stops } = turnKeys(angleX, angleY);
  for (const [key, count] of presses) for (let n = 0; n < count; n++) await page.keyboard.press(key);
  if (frames > 0) await runFrames(page, frames);
  for (const [key, count] of stops) for (let n = 0; n < count; n++) await page.keyboard.press(key);
}

// The table's probes by the turn that shows them, in the table's order.
const turns = [];
for (const probe of table.probes) {
  let turn = turns.find((t) => t.angleX === probe.angleX && t.angleY === probe.angleY);
  if (!turn) {
    turn = { face: probe.face, angleX: probe.angleX, angleY: probe.angleY, probes: [] };
    turns.push(turn);
  }
  turn.probes.push(probe);
}

test('the face table is read whole: 28 probes and a weight for every setting', () => {
  assert.equal(table.probes.length, 28);
  for (const { name } of SETTINGS) assert.ok(table.weights[name], `no weight for ${name}`);
});

for (const { face, angleX, angleY, probes } of turns) {
  test(`the ${face} face, turned by (${angleX}, ${angleY}), in every setting and filter`, async (t) => {
    const { page, log } = await openPage(chromium.browser, `${server.url}position/`);
    await holdFrames(page);
    const geometry = await viewerGeometry(page);
    const points = probes.map(({ u, v }) => geometry.probePixel(u, v));

    await turnBy(page, angleX, angleY);

    let state = { lit: false, blended: false };
    for (const setting of SETTINGS) {
      if (setting.lit !== state.lit) await page.keyboard.press('F1');
      if (setting.blended !== state.blended) await page.keyboard.press('F3');
      state = setting;
      const weight = table.weights[setting.name];
      const wrong = [];
      for (const [index, filter] of FILTERS.entries()) {
        if (index > 0) await page.keyboard.press('F2');
        const pixels = await runFrames(page, 1, points);
        wrong.push(...wrongProbes(probes, points, pixels, weight, filter));
      }
      await page.keyboard.press('F2');  // back to nearest
      await t.test(setting.name, () => {
        assert.deepEqual(wrong, [], `the ${face} face ${setting.name}, off by more than ${TOLERANCE}`);
      });
    }
    assert.deepEqual(log.errors, [], 'console errors');
    await page.close();
  });
}

// The light's colours follow the cube as it turns: lit from the start, so that the front face's
// colours are worked out first, then turned with the light on, face after face.
test('lit while it turns, each face brought to the eye shows the lit weight', async () => {
  const { page, log } = await openPage(chromium.browser, `${server.url}position/`);
  await holdFrames(page);
  const geometry = await viewerGeometry(page);
  await page.keyboard.press('F1');
  await runFrames(page, 1);
  let at = { angleX: 0, angleY: 0 };
  const wrong = [];
  for (const turn of turns.filter(({ face }) => face === 'left' || face === 'bottom')) {
    await turnBy(page, (turn.angleX - at.angleX + 360) % 360, (turn.angleY - at.angleY + 360) % 360);
    at = turn;
    const points = turn.probes.map(({ u, v }) => geometry.probePixel(u, v));
    const pixels = await runFrames(page, 1, points);
    wrong.push(...wrongProbes(turn.probes, points, pixels, table.weights.lit, `the ${turn.face} face`));
  }
  assert.deepEqual(wrong, [], `lit while turning, off by more than ${TOLERANCE}`);
  assert.deepEqual(log.errors, [], 'console errors');
  await page.close();
});
