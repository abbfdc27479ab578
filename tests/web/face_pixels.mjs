// The table of every face's telling pixels (tests/gl/face_pixels.txt, whose header says what
// its columns mean), shared with the desktop's GL tests.
import { readFileSync } from 'node:fs';

// { weights: { setting: { own, behind } }, probes: [{ face, angleX, angleY, u, v, own, far }] },
// own and far the [red, green] of the texels a probe's ray meets.
export function readFacePixels(file) {
  const table = { weights: {}, probes: [] };
  const numbers = (fields, count, line) => {
    const values = fields.map(Number);
    if (values.length !== count || values.some(Number.isNaN)) {
      throw new Error(`unreadable line in ${file}: ${line}`);
    }
    return values;
  };
  for (const line of readFileSync(file, 'utf8').split('\n')) {
    const [kind, name, ...fields] = line.trim().split(/\s+/);
    if (kind === 'weight') {
      const [own, behind] = numbers(fields, 2, line);
      table.weights[name] = { own, behind };
    } else if (kind === 'probe') {
      const [angleX, angleY, u, v, ownRed, ownGreen, farRed, farGreen] = numbers(fields, 8, line);
      table.probes.push({
        face: name, angleX, angleY, u, v, own: [ownRed, ownGreen], far: [farRed, farGreen],
      });
    }
  }
  return table;
}
