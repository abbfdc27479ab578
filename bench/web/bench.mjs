// Loads the viewer's page (out/web) and the three.js page that draws the same cube
// (build/bench-web/peer) in headless Chromium, alternating, a fresh browser context (so a cold
// cache) for each load, and prints a markdown table of the medians with the ratio viewer/peer.
// Both are served by the project's own server (script/lib/serve_page.py, as script/web --serve
// serves the page: brotli where the browser takes it, ETags, caching by kind), one for each page,
// and it is the server that counts the bytes:
//
//   bytes      every byte the server sent for the load, headers included, as its --log tells
//              them: a first visit. The viewer's load lasts until its service worker has
//              installed (its fetches are counted too) and taken the page, besides the frames
//              below; the peer has no worker. The bytes from the viewer's asking for its worker
//              on (the worker's script and its install's fetches) are also given alone;
//   first draw ms from navigation to the end of the first animation frame that issued a draw
//              call after the picture was uploaded: the first texImage2D or texSubImage2D of a
//              whole 256x256 level 0. An injected script wraps both on the WebGL and WebGL2
//              prototypes, the draw calls, and requestAnimationFrame; the viewer uploads at
//              start-up and draws in a later frame, three.js uploads inside its first render,
//              so the same rule picks the frame in which each first shows the picture;
//   script     main-thread script time per frame: DevTools Performance.getMetrics ScriptDuration
//              across --frames of the page's own animation frames, after a warm-up;
//   frames/s   those frames over the wall time they took.
//
// Both spin at the same rate, in degrees per frame: the viewer by arrow presses (0.01 each), the
// peer through its query. Usage: node bench.mjs [--rounds=N] [--frames=N]
import { readFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { serveAsHost, launchBrowser, canvasShot, waitUntil } from '../../tests/web/browser.mjs';

const top = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const option = (name, fallback) => {
  const found = process.argv.find((arg) => arg.startsWith(`--${name}=`));
  return found ? Number(found.slice(name.length + 3)) : fallback;
};
const ROUNDS = option('rounds', 5);
// Ten seconds of frames: over two, one stall of the shared machine moved a median by half.
const FRAMES = option('frames', 600);
const WARM_UP = 30;
const PRESSES = 5;  // of Right and of Down: 0.05 degrees a frame about each axis
const SPIN = (PRESSES * 0.01).toFixed(2);
// The first visit's goal for the viewer's page, in bytes sent (1 KB = 1000 bytes).
const GOAL = 120000;

// Runs in each page before its own scripts.
function probe(side) {
  const state = { uploadAt: null, firstDrawAt: null, frames: 0, inFrame: false, drew: false,
    waiters: [] };
  const picture = (width, height, level) => level === 0 && width === side && height === side;
  const wrap = (proto, name, before) => {
    const original = proto[name];
    if (!original) return;
    proto[name] = function (...args) {
      before(args);
      return original.apply(this, args);
    };
  };
  const uploaded = () => {
    if (state.uploadAt === null) state.uploadAt = performance.now();
  };
  for (const proto of [WebGLRenderingContext.prototype, WebGL2RenderingContext.prototype]) {
    // texImage2D(target, level, internal, width, height, border, format, type, pixels...) or
    // texImage2D(target, level, internal, format, type, source)
    wrap(proto, 'texImage2D', (a) => {
      const [w, h] = a.length >= 8 ? [a[3], a[4]] : [a[5]?.width, a[5]?.height];
      if (picture(w, h, a[1])) uploaded();
    });
    // texSubImage2D(target, level, x, y, width, height, format, type, pixels...) or
    // texSubImage2D(target, level, x, y, format, type, source)
    wrap(proto, 'texSubImage2D', (a) => {
      const [w, h] = a.length >= 8 ? [a[4], a[5]] : [a[6]?.width, a[6]?.height];
      if (picture(w, h, a[1])) uploaded();
    });
    for (const name of ['drawArrays', 'drawElements', 'drawRangeElements']) {
      wrap(proto, name, () => {
        if (state.inFrame && state.uploadAt !== null) state.drew = true;
      });
    }
  }
  const request = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => request((time) => {
    state.inFrame = true;
    state.drew = false;
    try {
      callback(time);
    } finally {
      state.inFrame = false;
      state.frames++;
      if (state.firstDrawAt === null && state.drew) state.firstDrawAt = performance.now();
      state.waiters = state.waiters.filter(([at, done]) => (state.frames >= at ? done() : true));
    }
  });
  // Resolves once the page has run `frames` more frames of its own.
  state.after = (frames) => new Promise((done) => state.waiters.push([state.frames + frames, done]));
  window.benchProbe = state;
}

// The bytes `server` has sent for the requests it answered from the `from`th on.
const sentSince = (server, from) => server.requests().slice(from)
  .reduce((sum, request) => sum + request.bytes, 0);

async function measure(browser, name, server, url) {
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    const session = await page.target().createCDPSession();
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    page.on('console', (m) => m.type() === 'error' && errors.push(m.text()));
    // The cache is on, and empty in the fresh context: the worker's install takes what the
    // visit has fetched from it, as on a user's first visit.
    const start = server.requests().length;
    // Where in the server's log the page asks for its worker: the registration waits for this
    // to be noted, a round trip, long after the page's first frames.
    let workerFrom = null;
    await page.exposeFunction('benchWorkerAsked', () => { workerFrom = server.requests().length; });
    await page.evaluateOnNewDocument(() => {
      const workers = navigator.serviceWorker;
      if (!workers) return;
      const register = workers.register.bind(workers);
      workers.register = (...args) => window.benchWorkerAsked().then(() => register(...args));
    });
    await session.send('Performance.enable');
    await session.send('Emulation.setFocusEmulationEnabled', { enabled: true });
    await page.evaluateOnNewDocument(probe, 256);
    await page.goto(url);
    await waitUntil(page, `${name}'s first drawn frame with its picture`,
      () => window.benchProbe.firstDrawAt !== null);
    const firstDraw = await page.evaluate(() => window.benchProbe.firstDrawAt);
    if (name === 'texcube') {
      for (let i = 0; i < PRESSES; i++) {
        await page.keyboard.press('ArrowRight');
        await page.keyboard.press('ArrowDown');
      }
    }
    await page.evaluate((n) => window.benchProbe.after(n), WARM_UP);
    const pixels = async () => {
      const shot = await canvasShot(page);
      const all = [];
      for (let y = 0; y < shot.height; y++) {
        for (let x = 0; x < shot.width; x++) all.push(...shot.rgb(x, y));
      }
      let lit = 0;
      for (let i = 0; i < all.length; i += 3) if (all[i] || all[i + 1] || all[i + 2]) lit++;
      return { all, lit: lit / (shot.width * shot.height) };
    };
    const metric = async () => Object.fromEntries(
      (await session.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
    // The same work on both sides, or no numbers: a cube on show (at rest it covers 28% of the
    // canvas; the picture's black texels aside, most of that is not the clear colour) that turns
    // while the frames are measured.
    const shown = await pixels();
    const before = await metric();
    await page.evaluate((n) => window.benchProbe.after(n), FRAMES);
    const after = await metric();
    const turned = await pixels();
    if (shown.lit < 0.15) throw new Error(`${name} shows no cube`);
    if (shown.all.every((value, i) => value === turned.all[i])) {
      throw new Error(`${name}'s cube does not turn`);
    }
    if (name === 'texcube') {
      await waitUntil(page, "the viewer's worker to take the page",
        () => navigator.serviceWorker.controller !== null);
      if (workerFrom === null) throw new Error('the viewer asked for no worker');
    }
    if (errors.length) throw new Error(`${name}: ${errors.join('; ')}`);
    // The server notes a response once it has sent it; the browser may have it a moment before.
    let bytes = sentSince(server, start);
    for (let settled = false; !settled;) {
      await new Promise((done) => setTimeout(done, 250));
      const now = sentSince(server, start);
      settled = now === bytes;
      bytes = now;
    }
    return {
      bytes,
      workerBytes: workerFrom === null ? 0 : sentSince(server, workerFrom),
      firstDraw,
      script: ((after.ScriptDuration - before.ScriptDuration) * 1000) / FRAMES,
      fps: FRAMES / (after.Timestamp - before.Timestamp),
    };
  } finally {
    await context.close();
  }
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const half = sorted.length >> 1;
  return sorted.length % 2 ? sorted[half] : (sorted[half - 1] + sorted[half]) / 2;
};

const viewer = await serveAsHost(join(top, 'out/web'));
const peer = await serveAsHost(join(top, 'build/bench-web/peer'));
const pages = [
  ['texcube', viewer, viewer.url],
  ['three.js', peer, `${peer.url}?spinX=${SPIN}&spinY=${SPIN}`],
];
const { browser, close } = await launchBrowser();
const results = { texcube: [], 'three.js': [] };
try {
  // One load of each first, not counted: the browser's own first-use costs fall on neither.
  for (const [name, server, url] of pages) await measure(browser, name, server, url);
  for (let round = 0; round < ROUNDS; round++) {
    const order = round % 2 ? [...pages].reverse() : pages;
    for (const [name, server, url] of order) {
      const result = await measure(browser, name, server, url);
      results[name].push(result);
      console.error(`round ${round + 1} ${name}: ${result.bytes} B sent (${result.workerBytes} for ` +
        `the worker), first draw ` +
        `${result.firstDraw.toFixed(1)} ms, script ${result.script.toFixed(3)} ms/frame, ` +
        `${result.fps.toFixed(1)} frames/s`);
    }
  }
} finally {
  await close();
  viewer.close();
  peer.close();
}

const rows = [
  ['bytes the server sent for a first visit, headers and the worker\'s included', 'bytes',
    (v) => String(Math.round(v))],
  ['of those, from the page\'s asking for its worker on: its script and its install', 'workerBytes',
    (v) => String(Math.round(v))],
  ['navigation to first draw with the picture, ms', 'firstDraw', (v) => v.toFixed(1)],
  [`main-thread script per frame, ms (over ${FRAMES} frames)`, 'script', (v) => v.toFixed(3)],
  ['frames per second over the same frames', 'fps', (v) => v.toFixed(1)],
];
const versions = JSON.parse(readFileSync(join(top, 'bench/web/package-lock.json'), 'utf8'))
  .packages;
console.log(`Medians of ${ROUNDS} loads of each page, alternating, after one uncounted load of each, each in a fresh browser ` +
  `context (an empty cache); headless Chromium with SwiftShader's WebGL; each page served by ` +
  `script/lib/serve_page.py, which counts the bytes it sends. Peer: three.js ` +
  `${versions['node_modules/three'].version}, bundled and minified by esbuild ` +
  `${versions['node_modules/esbuild'].version}.\n`);
console.log('| per page load | texcube | three.js | texcube / three.js | range texcube; three.js |');
console.log('| --- | ---: | ---: | ---: | --- |');
for (const [label, key, format] of rows) {
  const ours = results.texcube.map((r) => r[key]);
  const theirs = results['three.js'].map((r) => r[key]);
  const range = (values) => `${format(Math.min(...values))}–${format(Math.max(...values))}`;
  const ratio = median(theirs) ? (median(ours) / median(theirs)).toFixed(2) : '–';
  console.log(`| ${label} | ${format(median(ours))} | ${format(median(theirs))} | ` +
    `${ratio} | ${range(ours)}; ${range(theirs)} |`);
}
const sent = median(results.texcube.map((r) => r.bytes));
console.log(`\nThe viewer's first visit: ${(sent / 1000).toFixed(1)} KB sent, against a goal of at most ` +
  `${GOAL / 1000} KB (${((100 * sent) / GOAL).toFixed(0)}% of it).`);
