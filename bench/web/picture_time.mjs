// How long a chosen picture takes to show on the viewer's page (out/web), against the browser
// decoding the same file by itself, in headless Chromium, alternating, 5 rounds; prints a
// markdown table of the medians with the ratio page/browser.
//
//   page      from the chooser's change event (the file handed to the page) to the first draw
//             call after the program's upload of the new 256x256 picture: the browser's decode
//             at the fitted size, the square laid over white, the program's BMP reader and its
//             three textures, then the frame that shows them;
//   browser   createImageBitmap(file) of the same file at its own size, in a blank page of the
//             same origin: the browser's own decode, which any page that shows the picture pays.
//
// The pictures are made by the browser's encoders from a photo-like scene (gradients, edges and
// noise), none kept as files. Usage: node picture_time.mjs [--rounds=N]
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { servePage, launchBrowser, openPage, waitUntil } from '../../tests/web/browser.mjs';

const top = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const found = process.argv.find((arg) => arg.startsWith('--rounds='));
const ROUNDS = found ? Number(found.slice('--rounds='.length)) : 5;
const PICTURES = [
  { name: 'photo.jpg', type: 'image/jpeg', width: 4000, height: 3000, label: '12 MP JPEG (4000×3000)' },
  { name: 'photo.webp', type: 'image/webp', width: 4000, height: 3000, label: '12 MP WebP (4000×3000)' },
  { name: 'photo.png', type: 'image/png', width: 2000, height: 1500, label: '3 MP PNG (2000×1500)' },
];

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};

// The scene, encoded in `page` as `type`: the file's bytes.
function encode(page, { type, width, height }) {
  return page.evaluate(async (format, w, h) => {
    const canvas = new OffscreenCanvas(w, h);
    const context = canvas.getContext('2d');
    const sky = context.createLinearGradient(0, 0, 0, h);
    sky.addColorStop(0, '#3a6fb0');
    sky.addColorStop(1, '#e8d8b0');
    context.fillStyle = sky;
    context.fillRect(0, 0, w, h);
    for (let n = 0; n < 400; n++) {
      context.fillStyle = `hsl(${(n * 37) % 360}, 50%, ${30 + (n % 40)}%)`;
      context.fillRect((n * 7919) % w, (n * 104729) % h, 20 + (n % 200), 20 + ((n * 3) % 150));
    }
    const pixels = context.getImageData(0, 0, w, h);
    let seed = 1;
    for (let i = 0; i < pixels.data.length; i += 4) {
      seed = (seed * 1103515245 + 12345) & 0x7fffffff;
      const grain = (seed >> 16) % 24 - 12;
      for (let c = 0; c < 3; c++) pixels.data[i + c] += grain;
    }
    context.putImageData(pixels, 0, 0);
    const blob = await canvas.convertToBlob({ type: format, quality: 0.9 });
    return [...new Uint8Array(await blob.arrayBuffer())];
  }, type, width, height);
}

// Notes, in each page, when a file was chosen and when the first draw after the next 256x256
// upload came.
function probe() {
  window.pictureTime = { chosenAt: null, uploadedAt: null, shownAt: null };
  const time = window.pictureTime;
  document.addEventListener('change', () => { time.chosenAt = performance.now(); }, true);
  const proto = WebGLRenderingContext.prototype;
  const upload = proto.texImage2D;
  proto.texImage2D = function (...args) {
    if (time.chosenAt !== null && args[1] === 0 && args[3] === 256 && args[4] === 256) {
      time.uploadedAt = performance.now();
    }
    return upload.apply(this, args);
  };
  const draw = proto.drawArrays;
  proto.drawArrays = function (...args) {
    if (time.uploadedAt !== null && time.shownAt === null) time.shownAt = performance.now();
    return draw.apply(this, args);
  };
}

async function onPage(browser, server, file) {
  const context = await browser.createBrowserContext();
  try {
    const { page } = await openPage(context, server.url, { before: probe });
    await waitUntil(page, 'the first frame', () => window.firstFrameAt !== null);
    await (await page.$('#picture')).uploadFile(file);
    await waitUntil(page, 'the picture shown', () => window.pictureTime.shownAt !== null, undefined, 60000);
    return await page.evaluate(() => window.pictureTime.shownAt - window.pictureTime.chosenAt);
  } finally {
    await context.close();
  }
}

async function byTheBrowser(browser, server, file) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    await page.goto(`${server.url}blank`);
    await page.setContent('<input type="file" id="file">');
    await page.evaluate(() => {
      window.decoded = null;
      const input = document.getElementById('file');
      input.addEventListener('change', async () => {
        const start = performance.now();
        const bitmap = await createImageBitmap(input.files[0]);
        window.decoded = performance.now() - start;
        bitmap.close();
      });
    });
    await (await page.$('#file')).uploadFile(file);
    await waitUntil(page, 'the decode', () => window.decoded !== null, undefined, 60000);
    return await page.evaluate(() => window.decoded);
  } finally {
    await context.close();
  }
}

const server = await servePage(join(top, 'out', 'web'));
const { browser, close } = await launchBrowser();
const folder = mkdtempSync(join(tmpdir(), 'texcube-picture-time-'));
const rows = [];
try {
  const maker = await browser.newPage();
  await maker.goto(`${server.url}blank`);
  for (const picture of PICTURES) {
    const file = join(folder, picture.name);
    writeFileSync(file, Buffer.from(await encode(maker, picture)));
    const page = [];
    const alone = [];
    for (let round = 0; round < ROUNDS; round++) {
      const order = round % 2 ? ['alone', 'page'] : ['page', 'alone'];
      for (const which of order) {
        const ms = which === 'page' ? await onPage(browser, server, file) : await byTheBrowser(browser, server, file);
        (which === 'page' ? page : alone).push(ms);
        console.error(`round ${round + 1} ${picture.name} ${which}: ${ms.toFixed(1)} ms`);
      }
    }
    rows.push({ picture, page, alone });
  }
  await maker.close();
} finally {
  await close();
  server.close();
  rmSync(folder, { recursive: true, force: true });
}

console.log(`Medians of ${ROUNDS} rounds, alternating, each in a fresh browser context.\n`);
console.log('| picture chosen | to the shown picture on the page, ms | the browser decoding it alone, ms | page / browser | range page; browser |');
console.log('| --- | ---: | ---: | ---: | --- |');
for (const { picture, page, alone } of rows) {
  const range = (values) => `${Math.min(...values).toFixed(1)}–${Math.max(...values).toFixed(1)}`;
  console.log(`| ${picture.label} | ${median(page).toFixed(1)} | ${median(alone).toFixed(1)} | ` +
    `${(median(page) / median(alone)).toFixed(2)} | ${range(page)}; ${range(alone)} |`);
}
