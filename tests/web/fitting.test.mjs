// The page's fitting rule (web/page.js, texcubePage.fittedSize) held to the table the program's
// is held to (tests/expected/fitting.json). The page's script is run as it stands in the source,
// in a context of its own whose browser is a stand-in that answers every call with itself: only
// the rule's own arithmetic is looked at, no browser needed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import vm from 'node:vm';
import { readExpected } from './expected.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const fitting = readExpected('fitting.json');

// Any property of it, and any call or construction with it, gives the stand-in back.
function standIn() {
  const target = function () {};
  const proxy = new Proxy(target, {
    get: (object, key) => (key === Symbol.toPrimitive ? () => 0 : proxy),
    set: () => true,
    apply: () => proxy,
    construct: () => proxy,
  });
  return proxy;
}

function pageScript() {
  const browser = standIn();
  const context = vm.createContext({
    Module: {}, document: browser, window: browser, navigator: browser, location: browser,
    addRunDependency: browser, removeRunDependency: browser,
  });
  vm.runInContext(readFileSync(join(here, '..', '..', 'web', 'page.js'), 'utf8'), context);
  return vm.runInContext('texcubePage', context);
}

test('the page fits each picture as the table says, into the square the table states', () => {
  const page = pageScript();
  assert.equal(page.side, fitting.side);
  for (const { picture: [width, height], fitted: [fittedWidth, fittedHeight] } of fitting.cases) {
    assert.deepEqual({ ...page.fittedSize(width, height) },
      { width: fittedWidth, height: fittedHeight }, `${width}x${height}`);
  }
});
