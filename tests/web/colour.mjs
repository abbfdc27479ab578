// What a tagged picture's colours are in sRGB, worked out apart from the page: Debian's
// colord-data profiles, converted by Little CMS's transicc (liblcms2-utils; the browser converts
// with an engine of its own), and how far apart two sRGB colours look (CIE 1976 delta E).
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';

const PROFILES = '/usr/share/color/icc/colord';

// Why the profiles `names` cannot be converted here, to skip with; null when they can.
export function colourReferenceMissing(names) {
  const absent = names.filter((name) => !existsSync(join(PROFILES, name)));
  if (absent.length > 0) return `no ${absent.join(', ')} in ${PROFILES}: colord-data is not installed`;
  if (spawnSync('transicc', [], { input: '', stdio: ['pipe', 'ignore', 'ignore'] }).error) {
    return 'no transicc: liblcms2-utils is not installed';
  }
  return null;
}

export const readProfile = (name) => readFileSync(join(PROFILES, name));

// Each of `colours` ([r, g, b], 0-255) as the profile `name` means it, in sRGB: relative
// colorimetric, as the desktop converts, clipped to sRGB's range, unrounded.
export function srgbOf(name, colours) {
  const output = execFileSync('transicc', ['-t1', '-n', '-s', '-i', join(PROFILES, name), '-o', '*sRGB'], {
    input: colours.map((colour) => `${colour.join(' ')}\n`).join(''),
    encoding: 'utf8',
    stdio: ['pipe', 'pipe', 'ignore'],
  });
  const rows = output.trim().split('\n').map((line) => line.trim().split(/\s+/).map(Number));
  if (rows.length !== colours.length || rows.some((row) => row.length !== 3 || row.some(Number.isNaN))) {
    throw new Error(`transicc answered ${JSON.stringify(output)}`);
  }
  return rows;
}

// An sRGB colour in CIELAB, white D65 (sRGB's own).
function lab(rgb) {
  const [r, g, b] = rgb.map((value) => {
    const v = value / 255;
    return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  });
  const f = (t) => (t > (6 / 29) ** 3 ? Math.cbrt(t) : t / (3 * (6 / 29) ** 2) + 4 / 29);
  const x = f((0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047);
  const y = f(0.2126 * r + 0.7152 * g + 0.0722 * b);
  const z = f((0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883);
  return [116 * y - 16, 500 * (x - y), 200 * (y - z)];
}

export function deltaE76(a, b) {
  const [la, lb] = [lab(a), lab(b)];
  return Math.hypot(la[0] - lb[0], la[1] - lb[1], la[2] - lb[2]);
}
