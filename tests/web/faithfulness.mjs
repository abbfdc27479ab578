// The page's frames against the desktop viewer's, setting by setting: prints the largest
// difference of any channel at the telling pixels (flat areas of the picture), over the front
// face's inside and over the whole frame, and the share of pixels that differ by more than 8.
// Usage: node faithfulness.mjs DESKTOP_DIR (desktop-<setting>.png, cropped to the client area,
// from faithfulness_desktop.py) — writes web-<setting>.png beside them.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  servePage, launchBrowser, openPage, waitFrames, canvasShot,
} from './browser.mjs';
import { TELLING_PIXELS as tellingPixels } from './expected.mjs';
import { decodePng } from './png.mjs';
import { SETTINGS } from './settings.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const folder = process.argv[2];
const CENTRE = { x: 324, y: 253 };
const FACE = { left: CENTRE.x - 140, right: CENTRE.x + 140, top: CENTRE.y - 140, bottom: CENTRE.y + 140 };
const channelDifference = (a, b) => Math.max(...a.map((v, i) => Math.abs(v - b[i])));

function compare(web, desktop) {
  let faceMax = 0, frameMax = 0, over8 = 0;
  let tellingMax = 0;
  for (const { dx, dy } of tellingPixels) {
    const x = CENTRE.x + dx, y = CENTRE.y + dy;
    tellingMax = Math.max(tellingMax, channelDifference(web.rgb(x, y), desktop.rgb(x, y)));
  }
  for (let y = 0; y < web.height; y++) {
    for (let x = 0; x < web.width; x++) {
      const worst = channelDifference(web.rgb(x, y), desktop.rgb(x, y));
      frameMax = Math.max(frameMax, worst);
      if (worst > 8) over8++;
      if (x >= FACE.left && x <= FACE.right && y >= FACE.top && y <= FACE.bottom) {
        faceMax = Math.max(faceMax, worst);
      }
    }
  }
  return { tellingMax, faceMax, frameMax, share: (100 * over8) / (web.width * web.height) };
}

const server = await servePage(join(here, '..', '..', 'out', 'web'));
const chromium = await launchBrowser();
try {
  const { page } = await openPage(chromium.browser, server.url);
  await waitFrames(page, 5);
  console.log('| setting | largest difference: telling pixels | face inside | whole frame | pixels off by > 8 |');
  console.log('| --- | --- | --- | --- | --- |');
  for (const { name, keys, undo } of SETTINGS) {
    for (const key of keys) await page.keyboard.press(key);
    await waitFrames(page, 5);
    const web = await canvasShot(page, join(folder, `web-${name}.png`));
    const desktop = decodePng(readFileSync(join(folder, `desktop-${name}.png`)));
    const { tellingMax, faceMax, frameMax, share } = compare(web, desktop);
    console.log(`| ${name} | ${tellingMax} | ${faceMax} | ${frameMax} | ${share.toFixed(2)} % |`);
    for (const key of undo) await page.keyboard.press(key);
  }
} finally {
  await chromium.close();
  server.close();
}
