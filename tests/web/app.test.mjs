// The page as an installed app, in headless Chromium, served by the project's own server as
// script/web --serve serves it: its declarations and its manifest as the browser reads them and
// the icons they name, what the server sends for each kind of file, a first visit that fetches
// nothing twice, the page reloaded with the network gone, and a new build's page taking over
// after a reload. Each page that keeps a service worker runs in a browser context and on a server
// of its own, so that its worker serves no other test. Needs out/web (script/web builds it).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { request } from 'node:http';
import { tmpdir } from 'node:os';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  serveAsHost, launchBrowser, openPage, waitUntil, holdFrames, runFrames, canvasShot,
} from './browser.mjs';
import { TELLING_PIXELS as tellingPixels } from './expected.mjs';
import { decodePng } from './png.mjs';
import { viewerGeometry } from './viewer.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const project = join(here, '..', '..');
const root = join(project, 'out', 'web');

let chromium;
before(async () => { chromium = await launchBrowser(); });
after(async () => { await chromium?.close(); });

// The page on a server and in a browser context of its own, both ended with the test `t`
// however it ends.
async function ownPage(t, folder) {
  const server = await serveAsHost(folder);
  const context = await chromium.browser.createBrowserContext();
  t.after(async () => {
    server.close();
    await context.close();
  });
  return { server, ...(await openPage(context, server.url, { worker: true })) };
}

// The same, its worker in control.
async function installedPage(t, folder) {
  const opened = await ownPage(t, folder);
  await waitUntil(opened.page, 'the service worker to take the page',
    () => navigator.serviceWorker.controller !== null);
  return opened;
}

// Reloads and waits for the first frame, then checks the bundled picture at its telling pixels.
async function assertReloadsAndDraws(page, what) {
  await page.reload();
  await waitUntil(page, `the first frame ${what}`, () => window.firstFrameAt !== null);
  await holdFrames(page);
  await runFrames(page, 1);
  const frame = await canvasShot(page);
  const [cx, cy] = (await viewerGeometry(page)).centre;
  for (const { name, dx, dy, rgb } of tellingPixels) {
    const got = frame.rgb(cx + dx, cy + dy);
    assert.ok(got.every((v, c) => Math.abs(v - rgb[c]) <= 1), `${what}, ${name}: ${got} is not ${rgb}`);
  }
}

test('the manifest parses, names the page, its scope, its icons and the pictures it opens', async (t) => {
  const { server, session } = await ownPage(t, root);
  const { url, errors, data } = await session.send('Page.getAppManifest');
  assert.equal(url, `${server.url}manifest.webmanifest`, 'the page links no manifest');
  assert.deepEqual(errors, [], 'the browser found errors in the manifest');
  const manifest = JSON.parse(data);
  assert.equal(manifest.name, 'texcube');
  assert.equal(manifest.short_name, 'texcube');
  assert.equal(manifest.display, 'standalone');
  assert.equal(new URL(manifest.start_url, url).href, server.url, 'it does not start at the page');
  assert.equal(new URL(manifest.scope, url).href, server.url, 'its scope is not the page\'s folder');
  assert.match(manifest.background_color, /^#[0-9a-f]{6}$/);
  assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);

  // Every icon is there, a PNG as large as it says; one is large enough to install from.
  assert.ok(manifest.icons.length > 0, 'no icons');
  for (const { src, sizes, type } of manifest.icons) {
    const response = await fetch(new URL(src, url));
    assert.equal(response.status, 200, `${src} is not there`);
    const png = Buffer.from(await response.arrayBuffer());
    assert.equal(type, 'image/png');
    assert.equal(png.toString('latin1', 1, 4), 'PNG', `${src} is no PNG`);
    assert.equal(`${png.readUInt32BE(16)}x${png.readUInt32BE(20)}`, sizes, `${src} is not ${sizes}`);
  }
  const icon = (sizes, purpose) => manifest.icons.find((i) => i.sizes === sizes && (i.purpose || 'any') === purpose);
  assert.ok(icon('192x192', 'any') && icon('512x512', 'any'), 'no icons of 192 and 512 pixels');
  // A launcher cuts a maskable icon to its own shape: it must reach the corners, opaque.
  const maskable = icon('512x512', 'maskable');
  assert.ok(maskable, 'no maskable icon of 512 pixels');
  const masked = decodePng(Buffer.from(await (await fetch(new URL(maskable.src, url))).arrayBuffer()));
  assert.deepEqual(masked.rgb(0, 0), [0xf0, 0xf0, 0xf0], 'the maskable icon\'s ground is not the page\'s');

  // The pictures the page reads, opened with the page itself.
  const [handler] = manifest.file_handlers;
  assert.equal(new URL(handler.action, url).href, server.url);
  const types = Object.keys(handler.accept).sort();
  assert.deepEqual(types, ['image/avif', 'image/bmp', 'image/gif', 'image/jpeg', 'image/png', 'image/webp']);
  assert.ok(handler.accept['image/jpeg'].includes('.jpg'));
});

test('after one visit the page loads and draws its picture with the server gone', async (t) => {
  const { server, page, session } = await installedPage(t, root);
  server.close();
  await session.send('Network.emulateNetworkConditions',
    { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
  assert.equal(await page.evaluate(() => fetch('not-cached').then(() => 'reached', () => 'gone')),
    'gone', 'the network is still there');
  await assertReloadsAndDraws(page, 'offline');
});

test('a new build is a new worker: after a reload the new page is the one shown, the old cache gone', async (t) => {
  const folder = mkdtempSync(join(tmpdir(), 'texcube-app-'));
  t.after(() => rmSync(folder, { recursive: true, force: true }));
  cpSync(root, folder, { recursive: true });
  const { page } = await installedPage(t, folder);
  const caches = () => page.evaluate(() => caches.keys());
  const [first] = await caches();

  // A rebuild: a changed page and script, and the page and the worker stamped again as the build
  // stamps them. The old script, kept for good under its old name, must not be the one run.
  const html = join(folder, 'index.html');
  writeFileSync(html, readFileSync(html, 'utf8').replace('<h1>texcube</h1>', '<h1>texcube, rebuilt</h1>'));
  const script = join(folder, 'index.js');
  writeFileSync(script, `${readFileSync(script, 'utf8')}\nwindow.texcubeRebuilt = true;\n`);
  const worker = join(folder, 'sw.js');
  const before = readFileSync(worker, 'utf8');
  execFileSync('cmake', [`-DPAGE=${folder}`, `-DTEMPLATE=${join(project, 'web', 'service-worker.js.in')}`,
    '-P', join(project, 'web', 'stamp_worker.cmake')]);
  assert.notEqual(readFileSync(worker, 'utf8'), before, 'the worker is the same after the page changed');

  await page.reload();
  const deadline = Date.now() + 20000;
  let heading = '';
  while (heading !== 'texcube, rebuilt' && Date.now() < deadline) {
    heading = await page.evaluate(() => document.querySelector('h1')?.textContent).catch(() => '');
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  assert.equal(heading, 'texcube, rebuilt', 'the old page is still shown');
  await waitUntil(page, 'the first frame of the new page', () => window.firstFrameAt !== null);
  assert.equal(await page.evaluate(() => window.texcubeRebuilt), true, 'the old script runs the new page');
  const names = await caches();
  assert.equal(names.length, 1, `caches: ${names}`);
  assert.notEqual(names[0], first, 'the old build\'s cache is the one kept');
});

// A GET of `path` at the server, the raw bytes and headers as sent, `headers` added.
function get(base, path, headers = {}) {
  return new Promise((resolve, reject) => {
    request(new URL(path, base), { headers }, (response) => {
      const chunks = [];
      response.on('data', (chunk) => chunks.push(chunk));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
    }).on('error', reject).end();
  });
}

// The names the page fetches its parts by, as the build stamped them.
function stampedNames(folder) {
  const html = readFileSync(join(folder, 'index.html'), 'utf8');
  const script = html.match(/src="(index\.js\?v=[0-9a-f]+)"/)[1];
  const picture = html.match(/'(texture1\.bmp\?v=[0-9a-f]+)'/)[1];
  const wasm = readFileSync(join(folder, 'index.js'), 'utf8').match(/"(index\.wasm\?v=[0-9a-f]+)"/)[1];
  return { script, picture, wasm };
}

const KEPT = 'public, max-age=31536000, immutable';
const REVALIDATED = 'no-cache';

test('the server: brotli or gzip as accepted, the same bytes, ETags and 304s, caching by kind', async (t) => {
  const server = await serveAsHost(root);
  t.after(() => server.close());
  const { script, picture, wasm } = stampedNames(root);
  // Each kind of file: the name asked, the file, its type, whether it is compressed, its caching.
  const FILES = [
    { path: '', file: 'index.html', type: /^text\/html/, compressed: true, caching: REVALIDATED },
    { path: 'sw.js', file: 'sw.js', type: /^text\/javascript/, compressed: true, caching: REVALIDATED },
    { path: 'manifest.webmanifest', file: 'manifest.webmanifest', type: /^application\/manifest\+json$/, compressed: true, caching: REVALIDATED },
    { path: script, file: 'index.js', type: /^text\/javascript/, compressed: true, caching: KEPT },
    { path: wasm, file: 'index.wasm', type: /^application\/wasm$/, compressed: true, caching: KEPT },
    { path: picture, file: 'texture1.bmp', type: /^image\/bmp$/, compressed: true, caching: KEPT },
    // A stamp that is not the file's hash (an older build's name) is no promise to keep it.
    { path: 'index.js?v=0000000000000000', file: 'index.js', type: /^text\/javascript/, compressed: true, caching: REVALIDATED },
    { path: 'icons/texcube-512.png', file: 'icons/texcube-512.png', type: /^image\/png$/, compressed: false, caching: REVALIDATED },
  ];
  // What the browser accepts, and the coding it must get.
  const ACCEPTS = [
    { accept: 'gzip, deflate, br', coding: 'br', decode: brotliDecompressSync },
    { accept: 'gzip', coding: 'gzip', decode: gunzipSync },
    { accept: 'br;q=0, gzip', coding: 'gzip', decode: gunzipSync },
    { accept: 'identity', coding: undefined, decode: (bytes) => bytes },
    { accept: undefined, coding: undefined, decode: (bytes) => bytes },
  ];
  for (const { path, file, type, compressed, caching } of FILES) {
    const bytes = readFileSync(join(root, file));
    const tags = new Set();
    for (const { accept, coding, decode } of ACCEPTS) {
      const what = `${path || '/'} for Accept-Encoding ${accept}`;
      const response = await get(server.url, path, accept === undefined ? {} : { 'Accept-Encoding': accept });
      assert.equal(response.status, 200, what);
      assert.match(response.headers['content-type'], type, what);
      assert.equal(response.headers['content-encoding'], compressed ? coding : undefined, what);
      const body = compressed ? decode(response.body) : response.body;
      assert.ok(body.equals(bytes), `${what}: not the file's bytes`);
      if (coding && compressed) assert.ok(response.body.length < bytes.length, `${what}: no smaller`);
      assert.equal(response.headers['cache-control'], caching, what);
      assert.equal(response.headers.vary, 'Accept-Encoding', what);
      const etag = response.headers.etag;
      assert.match(etag, /^"[^"]+"$/, what);
      tags.add(etag);
      const again = await get(server.url, path, { 'Accept-Encoding': accept ?? '', 'If-None-Match': etag });
      assert.equal(again.status, 304, `${what}: no 304 for its own ETag`);
      assert.equal(again.body.length, 0, what);
      assert.equal(again.headers.etag, etag, what);
      const other = await get(server.url, path, { 'Accept-Encoding': accept ?? '', 'If-None-Match': '"another"' });
      assert.equal(other.status, 200, `${what}: a 304 for another ETag`);
    }
    // Each coding is a representation of its own, with a tag of its own.
    assert.equal(tags.size, compressed ? 3 : 1, `${file}: ETags ${[...tags]}`);
  }
  assert.equal((await get(server.url, 'no-such-file')).status, 404);
});

test('the page declares its viewport, description, theme colour, icons and a text without script', async (t) => {
  const { server, page } = await ownPage(t, root);
  const declared = await page.evaluate(() => {
    const attribute = (selector, name) => document.querySelector(selector)?.getAttribute(name) ?? null;
    return {
      viewport: attribute('meta[name="viewport"]', 'content'),
      description: attribute('meta[name="description"]', 'content'),
      theme: attribute('meta[name="theme-color"]', 'content'),
      favicon: document.querySelector('link[rel="icon"]')?.href ?? null,
      touchIcon: document.querySelector('link[rel="apple-touch-icon"]')?.href ?? null,
      noscript: document.querySelector('noscript')?.textContent ?? '',
      notices: document.querySelector('a[href="notices.html"]')?.href ?? null,
    };
  });
  assert.equal(declared.viewport, 'width=device-width, initial-scale=1');
  assert.ok(declared.description?.length > 20, `description: ${declared.description}`);
  const manifest = JSON.parse(readFileSync(join(root, 'manifest.webmanifest'), 'utf8'));
  assert.equal(declared.theme, manifest.theme_color);
  assert.match(declared.noscript, /JavaScript/);
  // The icons, at the sizes each use asks for, read from the PNGs themselves.
  for (const [what, href, side] of [['favicon', declared.favicon, 32], ['touch icon', declared.touchIcon, 180]]) {
    const png = Buffer.from(await (await fetch(href)).arrayBuffer());
    assert.equal(png.toString('latin1', 1, 4), 'PNG', `the ${what} is no PNG`);
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [side, side], `the ${what}'s size`);
  }
  // The notices the page links to: texcube's licence, and what it carries from emscripten.
  const notices = await (await fetch(declared.notices)).text();
  assert.ok(notices.includes(readFileSync(join(project, 'LICENSE'), 'utf8').split('\n')[2]), 'no licence');
  for (const carried of ['musl', 'libc++', 'compiler-rt', 'Emscripten']) assert.ok(notices.includes(carried), carried);
  assert.ok(server.url);
});

test('a first visit fetches each file once: the worker takes what the page fetched', async (t) => {
  const { server } = await installedPage(t, root);
  const { script, picture, wasm } = stampedNames(root);
  const sent = {};
  for (const { path, status } of server.requests()) {
    sent[path] ??= [];
    sent[path].push(status);
  }
  // The worker caches these; each came once in full. The page and the manifest may be asked
  // again, to be revalidated (304, no body).
  for (const path of ['/', `/${script}`, `/${wasm}`, `/${picture}`, '/manifest.webmanifest', '/sw.js']) {
    const full = (sent[path] ?? []).filter((status) => status === 200).length;
    assert.equal(full, 1, `${path}: ${sent[path]}`);
  }
  for (const [path, statuses] of Object.entries(sent)) {
    assert.ok(statuses.filter((status) => status === 200).length <= 1, `${path} sent twice: ${statuses}`);
  }
});
