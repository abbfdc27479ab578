// What the page tests know of the viewer itself: how its keys move the cube (scene/controls.h)
// and where the cube lands on the canvas (the cube's figures in tests/expected/viewer.json).
import { CUBE, faceHalfSize, pixelsPerUnit, readExpected } from './expected.mjs';

// The keys and what each does (tests/expected/keys.json), shared with the desktop's tests.
export const KEY_TABLE = readExpected('keys.json');

// Each press of an arrow adds SPIN_STEP degrees a frame to the spin about its axis; Page Up and
// Page Down move the cube DISTANCE_STEP nearer or farther.
export const SPIN_STEP = KEY_TABLE.spinStep;
export const DISTANCE_STEP = KEY_TABLE.distanceStep;
export const START_DISTANCE = CUBE.startDistance;

// A key of the table by the browser's name for it.
export const browserKey = (name) => KEY_TABLE.keys[name].browser;

// The arrows that spin the cube about x (angleX) and y (angleY), by the sign of the spin.
const spinKey = (axis, sign) => browserKey(
  KEY_TABLE.checks.find((row) => row.does === 'spins' && row.axis === axis && row.sign === sign).key);
const SPIN_KEYS = {
  x: { more: spinKey('x', 1), less: spinKey('x', -1) },
  y: { more: spinKey('y', 1), less: spinKey('y', -1) },
};

// The keys that turn the cube from the start to (angleX, angleY), each angle the shorter way
// round: `presses` set the spins, `frames` frames at the larger spin of `perFrame` degrees turn
// it, and `stops` (as many presses of the opposite arrows) stop it. Presses are [key, count].
// Frames cost the test less than presses: half a degree a frame (50 presses) costs least.
export function turnKeys(angleX, angleY, perFrame = 0.5) {
  const shorter = (angle) => (angle <= 180 ? angle : angle - 360);
  const turn = { x: shorter(angleX), y: shorter(angleY) };
  const frames = Math.max(Math.abs(turn.x), Math.abs(turn.y)) / perFrame;
  const presses = [];
  const stops = [];
  for (const axis of ['x', 'y']) {
    if (turn[axis] === 0) continue;
    const count = Math.abs(turn[axis]) / frames / SPIN_STEP;
    if (!Number.isInteger(Math.round(count * 1e6) / 1e6)) {
      throw new Error(`(${angleX}, ${angleY}) is no whole number of presses at ${perFrame} degree a frame`);
    }
    const { more, less } = SPIN_KEYS[axis];
    presses.push([turn[axis] > 0 ? more : less, Math.round(count)]);
    stops.push([turn[axis] > 0 ? less : more, Math.round(count)]);
  }
  return { frames, presses, stops };
}

// The canvas's size and where the cube lands on it: `halfSize` is the pixels from the centre to
// the front face's edge at the start; probePixel(u, v) is the
// face table's probe (u right, v up, in half-sizes) as a canvas pixel.
export async function viewerGeometry(page) {
  const [width, height] = await page.$eval('#canvas', (canvas) => [canvas.width, canvas.height]);
  const halfSize = faceHalfSize(height);
  return {
    width,
    height,
    halfSize,
    centre: [Math.floor(width / 2), Math.floor(height / 2)],
    probePixel: (u, v) => [Math.floor(width / 2 + u * halfSize), Math.floor(height / 2 - v * halfSize)],
  };
}

// The front face's point (x, y), in the cube's own coordinates (-1..1, x right and y up at the
// start), as a canvas pixel when the cube is `distance` from the eye and not turned.
export function frontFacePixel(geometry, x, y, distance = START_DISTANCE) {
  const scale = faceHalfSize(geometry.height, distance);
  return [
    Math.floor(geometry.width / 2 + x * scale), Math.floor(geometry.height / 2 - y * scale),
  ];
}

// The texel of the position picture (its [red, green]: picture column and row) that the front
// face shows at canvas pixel (px, py) with the cube turned by (angleX, angleY) degrees at the
// start distance: the ray through the pixel's centre met with the face's plane. On the front
// face the picture's column grows upward (y) and its row to the right (x).
export function frontTexelAt(geometry, px, py, angleX, angleY) {
  const perUnit = pixelsPerUnit(geometry.height);
  const ray = [
    (px + 0.5 - geometry.width / 2) / perUnit, (geometry.height / 2 - py - 0.5) / perUnit, -1,
  ];
  // Into the cube's frame: undo the translation, then the turn about x, then the one about y.
  const undo = (v, degrees, axis) => {
    const a = (-degrees * Math.PI) / 180;
    const [c, s] = [Math.cos(a), Math.sin(a)];
    return axis === 'x'
      ? [v[0], v[1] * c - v[2] * s, v[1] * s + v[2] * c]
      : [v[0] * c + v[2] * s, v[1], -v[0] * s + v[2] * c];
  };
  const toCube = (v) => undo(undo(v, angleX, 'x'), angleY, 'y');
  const origin = toCube([0, 0, START_DISTANCE]);  // the eye, seen from the cube's centre
  const direction = toCube(ray);
  const t = (1 - origin[2]) / direction[2];  // where the ray reaches the face's plane z = 1
  const [x, y] = [origin[0] + t * direction[0], origin[1] + t * direction[1]];
  return [Math.floor(128 * (1 + y)), Math.floor(128 * (1 + x))];
}
