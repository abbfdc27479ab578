// The page's frames against the desktop viewer's, setting by setting: prints the largest
// difference of any channel over the front face's inside and over the whole frame, and the mean.
// Usage: node faithfulness.mjs DESKTOP_DIR (desktop-<setting>.png, cropped to the client area,
// from faithfulness.sh) — writes web-<setting>.png beside them.
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { servePage, launchBrowser, openPage, waitFrames, canvasShot } from './browser.mjs';
import { decodePng } from './png.mjs';
import { SETTINGS } from './settings.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const folder = process.argv[2];
const FACE = { left: 324 - 140, right: 324 + 140, top: 253 - 140, bottom: 253 + 140 };

function compare(web, desktop) {
  let faceMax = 0, frameMax = 0, sum = 0;
  for (let y = 0; y < web.height; y++) {
    for (let x = 0; x < web.width; x++) {
      const a = web.rgb(x, y), b = desktop.rgb(x, y);
      const worst = Math.max(...a.map((v, i) => Math.abs(v - b[i])));
      frameMax = Math.max(frameMax, worst);
      sum += worst;
      if (x >= FACE.left && x <= FACE.right && y >= FACE.top && y <= FACE.bottom) {
        faceMax = Math.max(faceMax, worst);
      }
    }
  }
  return { faceMax, frameMax, mean: sum / (web.width * web.height) };
}

const server = await servePage(join(here, '..', '..', 'out', 'web'));
const chromium = await launchBrowser();
try {
  const { page } = await openPage(chromium.browser, server.url);
  await waitFrames(page, 5);
  console.log('| setting | largest difference, face inside | largest, whole frame | mean |');
  console.log('| --- | --- | --- | --- |');
  for (const { name, keys, undo } of SETTINGS) {
    for (const key of keys) await page.keyboard.press(key);
    await waitFrames(page, 5);
    const web = await canvasShot(page, join(folder, `web-${name}.png`));
    const desktop = decodePng(readFileSync(join(folder, `desktop-${name}.png`)));
    const { faceMax, frameMax, mean } = compare(web, desktop);
    console.log(`| ${name} | ${faceMax} | ${frameMax} | ${mean.toFixed(2)} |`);
    for (const key of undo) await page.keyboard.press(key);
  }
} finally {
  await chromium.close();
  server.close();
}
