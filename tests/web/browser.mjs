// Headless Chromium (the system's, with SwiftShader's WebGL) on the viewer's page, served from
// out/web on 127.0.0.1 by a server of its own. Used by the page tests and the faithfulness run.
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, extname, normalize, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { decodePng } from './png.mjs';

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };

// Serves `root`; under /missing/ the same page without its picture.
export async function servePage(root) {
  const server = createServer((request, response) => {
    let path = new URL(request.url, 'http://127.0.0.1').pathname;
    const missing = path.startsWith('/missing/');
    if (missing) path = path.slice('/missing'.length);
    if (path.endsWith('/')) path += 'index.html';
    const file = join(root, normalize(path));
    if (!file.startsWith(root) || !existsSync(file) || (missing && path === '/texture1.bmp')) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[extname(file)] || 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() };
}

// The system's Chromium (or CHROMIUM) through ./chromium, which tethers it to this process: the
// browser and all its processes end with the tests, however they end.
export async function launchBrowser() {
  const profile = mkdtempSync(join(tmpdir(), 'texcube-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: join(dirname(fileURLToPath(import.meta.url)), 'chromium'),
    headless: true,
    userDataDir: profile,
    args: [
      '--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
      '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--window-size=800,700',
    ],
  });
  return {
    browser,
    async close() {
      await browser.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

// A page that counts animation-frame requests (window.rafCount), notes when the first one ran
// (window.firstFrameAt, ms after navigation) and collects console errors and
// uncaught exceptions in `errors`, everything in `console`; focused as a user's tab would be.
export async function openPage(browser, url) {
  const page = await browser.newPage();
  const session = await page.target().createCDPSession();
  await session.send('Emulation.setFocusEmulationEnabled', { enabled: true });
  await page.evaluateOnNewDocument(() => {
    window.rafCount = 0;
    window.firstFrameAt = null;
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => {
      window.rafCount++;
      return request((time) => {
        callback(time);
        if (window.firstFrameAt === null) window.firstFrameAt = performance.now();
      });
    };
  });
  const log = { errors: [], console: [] };
  page.on('console', (message) => {
    log.console.push(message.text());
    if (message.type() === 'error') log.errors.push(message.text());
  });
  page.on('pageerror', (error) => log.errors.push(String(error)));
  const started = Date.now();
  await page.goto(url);
  return { page, log, started };
}

// Waits until the page has drawn `frames` more frames.
export async function waitFrames(page, frames = 3) {
  const from = await page.evaluate(() => window.rafCount);
  await page.waitForFunction((n) => window.rafCount >= n, { timeout: 20000 }, from + frames);
}

// The canvas as the page shows it: { width, height, rgb(x, y) }.
export async function canvasShot(page, path) {
  const canvas = await page.$('#canvas');
  const buffer = Buffer.from(await canvas.screenshot(path ? { path } : {}));
  return decodePng(buffer);
}

export function readTellingPixels(file) {
  return readFileSync(file, 'utf8').split('\n')
    .filter((line) => line.trim() && !line.startsWith('#'))
    .map((line) => {
      const [name, dx, dy, rgb] = line.split('|');
      return { name, dx: Number(dx), dy: Number(dy), rgb: rgb.trim().split(/\s+/).map(Number) };
    });
}
