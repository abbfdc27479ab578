// The page as an installed app, in headless Chromium: its manifest as the browser reads it and
// the files it names, the page reloaded with the network gone, a new build's page taking over
// after a reload, and the type script/web --serve gives the manifest. Each page that keeps a
// service worker runs in a browser context and on a server of its own, so that its worker
// serves no other test. Needs out/web (script/web builds it).
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawn, execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  servePage, launchBrowser, openPage, waitUntil, holdFrames, runFrames, canvasShot, readTellingPixels,
} from './browser.mjs';
import { viewerGeometry } from './viewer.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const project = join(here, '..', '..');
const root = join(project, 'out', 'web');
const tellingPixels = readTellingPixels(join(here, '..', 'e2e', 'telling_pixels.txt'));

let chromium;
before(async () => { chromium = await launchBrowser(); });
after(async () => { await chromium?.close(); });

// The page on a server and in a browser context of its own, both ended with the test `t`
// however it ends.
async function ownPage(t, folder) {
  const server = await servePage(folder);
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
  assert.ok(manifest.icons.some(({ sizes }) => Number(sizes.split('x')[0]) >= 144),
    'no icon of 144 pixels or more');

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

  // A rebuild: a changed page, and the worker stamped again from it as the build stamps it.
  const html = join(folder, 'index.html');
  writeFileSync(html, readFileSync(html, 'utf8').replace('<h1>texcube</h1>', '<h1>texcube, rebuilt</h1>'));
  const worker = join(folder, 'sw.js');
  const before = readFileSync(worker, 'utf8');
  execFileSync('cmake', [`-DPAGE=${folder}`, `-DTEMPLATE=${join(project, 'platform', 'web', 'service-worker.js.in')}`,
    '-P', join(project, 'platform', 'web', 'stamp_worker.cmake')]);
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
  const names = await caches();
  assert.equal(names.length, 1, `caches: ${names}`);
  assert.notEqual(names[0], first, 'the old build\'s cache is the one kept');
});

// A port no one listens on now.
async function freePort() {
  const probe = createServer();
  await new Promise((resolve) => probe.listen(0, '127.0.0.1', resolve));
  const { port } = probe.address();
  await new Promise((resolve) => probe.close(resolve));
  return port;
}

test('script/web --serve gives the manifest, the script and the wasm the types the browser needs', async () => {
  const port = await freePort();
  const served = spawn('python3', [join(project, 'script', 'lib', 'serve_page.py'), String(port), root],
    { stdio: 'ignore' });
  try {
    const base = `http://127.0.0.1:${port}/`;
    const typeOf = async (file) => {
      for (const deadline = Date.now() + 10000; ; await new Promise((r) => setTimeout(r, 50))) {
        try {
          return (await fetch(base + file)).headers.get('content-type');
        } catch (error) {
          if (Date.now() > deadline) throw error;
        }
      }
    };
    assert.equal(await typeOf('manifest.webmanifest'), 'application/manifest+json');
    assert.equal(await typeOf('index.wasm'), 'application/wasm');
    assert.match(await typeOf('index.js'), /^text\/javascript/);
    assert.match(await typeOf('sw.js'), /^text\/javascript/);
  } finally {
    served.kill();
  }
});
