// Headless Chromium (the system's, with SwiftShader's WebGL) on the viewer's page, served from
// out/web on 127.0.0.1 by a server of its own. Used by the page tests and the faithfulness run.
import { spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, existsSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, extname, normalize, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';
import { decodePng } from './png.mjs';

const TYPES = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

// Serves `root`. Under /NAME/ for each NAME in `pictures`, the same page with that picture as its
// texture1.bmp (bytes), or without one (null); /missing/ is the page without its picture.
export async function servePage(root, pictures = {}) {
  const swapped = { missing: null, ...pictures };
  const server = createServer((request, response) => {
    let path = new URL(request.url, 'http://127.0.0.1').pathname;
    const name = path.split('/')[1];
    const swap = Object.hasOwn(swapped, name);
    if (swap) path = path.slice(name.length + 1);
    if (path.endsWith('/')) path += 'index.html';
    let body = null;
    if (swap && path === '/texture1.bmp') {
      body = swapped[name];
    } else {
      const file = join(root, normalize(path));
      if (file.startsWith(root) && existsSync(file)) body = readFileSync(file);
    }
    if (body === null) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[extname(path)] || 'application/octet-stream' });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  // Closed, the server is gone for the browser too: the connections it keeps open end with it.
  const close = () => {
    server.close();
    server.closeAllConnections();
  };
  return { url: `http://127.0.0.1:${server.address().port}/`, close };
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
//
// The program's loop is the browser's animation-frame callback, so the page's frames can be held
// and then run one at a time (holdFrames, runFrames): a test that holds them decides exactly how
// many frames the program draws, and so how far a spin turns the cube, and sees whether the
// program asks for another frame at all.
//
// `scale`: the device pixel ratio the page starts with (setScale changes it later); `touch`: a
// touch screen, tapped with tap(page, selector). Both through the page's DevTools `session`.
// `before`: a function (or its source) run in each document before the page's own scripts.
// The page registers no service worker unless `worker` is true, so that no page's worker serves
// another test's page; one that does runs in a browser context of its own, passed as `browser`.
export async function openPage(browser, url, { scale, touch, before, worker } = {}) {
  const page = await browser.newPage();
  const session = await page.target().createCDPSession();
  await session.send('Emulation.setFocusEmulationEnabled', { enabled: true });
  if (scale) await setScale(session, scale);
  if (touch) await session.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 2 });
  await page.evaluateOnNewDocument(() => {
    window.rafCount = 0;
    window.firstFrameAt = null;
    const request = window.requestAnimationFrame.bind(window);
    // held: the program's callbacks wait in `waiting` until run() calls them, one call a frame;
    // inFlight: callbacks handed to the browser and not yet run.
    const gate = { held: false, waiting: [], inFlight: 0 };
    const pass = (callback) => {
      gate.inFlight++;
      return request((time) => {
        gate.inFlight--;
        callback(time);
        if (window.firstFrameAt === null) window.firstFrameAt = performance.now();
      });
    };
    // Runs up to `frames` held frames, then reads the program's drawing buffer at `points`
    // ([x, y] from the top-left) before the browser shows it: { ran, pixels }.
    gate.run = (frames, points = []) => {
      let ran = 0;
      while (ran < frames && gate.waiting.length > 0) {
        for (const callback of gate.waiting.splice(0)) callback(performance.now());
        ran++;
      }
      const gl = Module.ctx;
      const texel = new Uint8Array(4);
      const pixels = points.map(([x, y]) => {
        gl.readPixels(x, gl.drawingBufferHeight - 1 - y, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, texel);
        return [texel[0], texel[1], texel[2]];
      });
      return { ran, pixels };
    };
    gate.release = () => {
      gate.held = false;
      for (const callback of gate.waiting.splice(0)) pass(callback);
    };
    // Resolves after the browser has shown `frames` frames, the program's or not.
    gate.browserFrames = (frames) => new Promise((resolve) => {
      const tick = () => (--frames <= 0 ? resolve() : request(tick));
      request(tick);
    });
    window.frameGate = gate;
    window.requestAnimationFrame = (callback) => {
      window.rafCount++;
      if (gate.held) {
        gate.waiting.push(callback);
        return 0;
      }
      return pass(callback);
    };
  });
  if (!worker) {
    await page.evaluateOnNewDocument(() => {
      if (navigator.serviceWorker) {
        Object.defineProperty(navigator.serviceWorker, 'register', { value: () => new Promise(() => {}) });
      }
    });
  }
  if (before) await page.evaluateOnNewDocument(before);
  const log = { errors: [], console: [] };
  page.on('console', (message) => {
    log.console.push(message.text());
    if (message.type() === 'error') log.errors.push(message.text());
  });
  page.on('pageerror', (error) => log.errors.push(String(error)));
  const started = Date.now();
  await page.goto(url);
  return { page, log, started, session };
}

// The device pixel ratio of the window's screen, as a high-density screen (or a zoom) sets it;
// the window keeps its own size (0 by 0 overrides none). Cleared first: Chromium looks at a
// page's layout again for a new override only when the last one is gone.
export async function setScale(session, scale) {
  await session.send('Emulation.clearDeviceMetricsOverride');
  await session.send('Emulation.setDeviceMetricsOverride',
    { width: 0, height: 0, deviceScaleFactor: scale, mobile: false });
}

// A finger's tap in the middle of the element at `selector`, scrolled into view first.
export async function tap(page, session, selector) {
  const element = await page.$(selector);
  await element.scrollIntoView();
  const box = await element.boundingBox();
  const point = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// Where the canvas's pixel (x, y) is on the page, in CSS pixels: where the pointer goes to touch it.
export async function onPage(page, [x, y]) {
  const box = await page.$eval('#canvas', (canvas) => {
    const { left, top, width } = canvas.getBoundingClientRect();
    return { left, top, scale: width / canvas.width };
  });
  return { x: box.left + x * box.scale, y: box.top + y * box.scale };
}

// A drag with the mouse's left button from one canvas pixel to another, in `steps` moves.
export async function mouseDrag(page, from, to, steps = 5) {
  const start = await onPage(page, from);
  const end = await onPage(page, to);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await page.mouse.move(end.x, end.y, { steps });
  await page.mouse.up();
}

// Fingers on the touch screen, through the page's DevTools `session`: each step lists where the
// fingers are (canvas pixels); they come down at the first, move through the others and lift.
export async function touchGesture(page, session, steps) {
  const points = async (fingers) => Promise.all(fingers.map(async (at, id) => ({ ...(await onPage(page, at)), id })));
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: await points(steps[0]) });
  for (const fingers of steps.slice(1)) {
    await session.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: await points(fingers) });
  }
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}

// Waits, up to `timeout` ms, for `condition` (a function run in the page, given `arg`) to hold;
// on the deadline fails saying what was waited for. Polled on a timer: polling by animation frames
// would add requests of its own to the ones counted.
export async function waitUntil(page, what, condition, arg, timeout = 20000) {
  try {
    await page.waitForFunction(condition, { timeout, polling: 10 }, arg);
  } catch (error) {
    if (error.name !== 'TimeoutError') throw error;
    throw new Error(`waited ${timeout} ms for ${what}`);
  }
}

// Waits until the page has drawn `frames` more frames.
export async function waitFrames(page, frames = 3) {
  const from = await page.evaluate(() => window.rafCount);
  await waitUntil(page, `${frames} more frames`, (n) => window.rafCount >= n, from + frames);
}

// Holds the program's frames: once this returns, its next frame waits for runFrames.
export async function holdFrames(page) {
  await page.evaluate(() => { window.frameGate.held = true; });
  // A frame handed to the browser before the hold still runs; the one it asks for waits.
  await waitUntil(page, 'the program to ask for its next frame while frames are held',
    () => window.frameGate.inFlight === 0 && window.frameGate.waiting.length > 0);
}

// Runs exactly `frames` held frames (the first takes every key pressed since the last), then
// returns the drawn colours at `points` ([x, y] on the canvas).
export async function runFrames(page, frames, points = []) {
  const { ran, pixels } = await page.evaluate(
    (n, at) => window.frameGate.run(n, at), frames, points);
  if (ran !== frames) {
    throw new Error(`the program asked for ${ran} of the ${frames} frames it was to draw`);
  }
  return pixels;
}

// Lets the frames run at the browser's pace again.
export async function releaseFrames(page) {
  await page.evaluate(() => window.frameGate.release());
}

// With frames held: runs the program's frames until it asks for no more, up to `limit`, and
// returns how many it drew (fails when it still asks after `limit`).
export async function runUntilStill(page, limit) {
  await waitUntil(page, 'the frames handed to the browser before the hold to run',
    () => window.frameGate.inFlight === 0);
  const ran = await page.evaluate((n) => window.frameGate.run(n).ran, limit + 1);
  if (ran > limit) throw new Error(`the program still asks for frames after ${limit}`);
  return ran;
}

// How many frames the program asks for while the browser shows `frames` of its own.
export async function framesAskedOver(page, frames) {
  return page.evaluate(async (n) => {
    const before = window.rafCount;
    await window.frameGate.browserFrames(n);
    return window.rafCount - before;
  }, frames);
}

// The canvas as the page shows it: { width, height, rgb(x, y) }. Taken within the viewport: a
// capture beyond it lays the page out again at the page's whole height, which the page hears as a
// resize, and a canvas resized there is cleared with its frames held.
export async function canvasShot(page, path) {
  const canvas = await page.$('#canvas');
  const buffer = Buffer.from(await canvas.screenshot({ path, captureBeyondViewport: false }));
  return decodePng(buffer);
}

// The canvas as the screen shows it, in device pixels (twice its CSS size on a 2x screen), read
// from the composited surface through the page's DevTools `session`: { width, height, rgb(x, y) }.
export async function deviceShot(page, session, path) {
  const clip = await page.$eval('#canvas', (canvas) => {
    const box = canvas.getBoundingClientRect();
    return { x: box.x, y: box.y, width: box.width, height: box.height, scale: 1 };
  });
  const { data } = await session.send('Page.captureScreenshot', { format: 'png', clip });
  const buffer = Buffer.from(data, 'base64');
  if (path) writeFileSync(path, buffer);
  return decodePng(buffer);
}

// `root` served by the project's own server (script/lib/serve_page.py) as script/web --serve
// serves it: compressed, with its validators and caching headers. requests() lists what it has
// answered so far: { method, path, status, bytes } (bytes: all it sent, headers included).
export async function serveAsHost(root) {
  const project = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
  const folder = mkdtempSync(join(tmpdir(), 'texcube-host-'));
  const log = join(folder, 'requests.log');
  // Debian's Python, with its python3-brotli, as the pytest suite runs (tests/CMakeLists.txt).
  const server = spawn('/usr/bin/python3', [join(project, 'script', 'lib', 'serve_page.py'), '0', root,
    '--log', log], { stdio: ['ignore', 'pipe', 'inherit'] });
  const url = await new Promise((resolve, reject) => {
    server.once('exit', (code) => reject(new Error(`serve_page.py ended (${code})`)));
    server.stdout.once('data', (line) => resolve(String(line).match(/http:\S+/)[0]));
  });
  const requests = () => (existsSync(log) ? readFileSync(log, 'utf8') : '').split('\n').filter(Boolean)
    .map((line) => {
      const [method, path, status, bytes] = line.split(' ');
      return { method, path, status: Number(status), bytes: Number(bytes) };
    });
  const close = () => {
    server.kill();
    rmSync(folder, { recursive: true, force: true });
  };
  return { url, close, requests };
}
