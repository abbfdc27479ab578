// What the tests expect of the viewer, from the files under tests/expected that the desktop's
// C++ and end-to-end tests read as well: figures stated apart from the program's own.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const folder = join(dirname(fileURLToPath(import.meta.url)), '..', 'expected');

export function readExpected(name) {
  return JSON.parse(readFileSync(join(folder, name), 'utf8'));
}

const viewer = readExpected('viewer.json');
export const PLACEMENT = viewer.placement;
export const CUBE = viewer.cube;

// Pixels a unit spans at depth 1 on a canvas `height` high, under the field of view.
export function pixelsPerUnit(height) {
  return height / 2 / Math.tan((CUBE.fieldOfViewDegrees * Math.PI) / 360);
}

// Pixels from the centre of a canvas `height` high to the edge of the face that faces the eye,
// the cube `distance` away: the face lies half a side nearer.
export function faceHalfSize(height, distance = CUBE.startDistance) {
  return (pixelsPerUnit(height) * CUBE.halfSide) / (distance - CUBE.halfSide);
}

// The telling pixels (pixels.json): the bundled picture's, { name, dx, dy, rgb } from the front
// face's centre, and every face's table, { weights: { setting: { own, far } }, probes: [{ face,
// angleX, angleY, u, v, own, far }] }, own and far the [red, green] of the texels a probe's ray
// meets.
const pixels = readExpected('pixels.json');
export const TELLING_PIXELS = pixels.bundledPicture.pixels;
export const FACE_PIXELS = pixels.faces;
