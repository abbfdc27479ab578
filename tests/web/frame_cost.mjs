// What a frame of the page costs the browser's main thread, for one or more builds of the page
// measured in the same run, builds alternating within each round, in two ways:
// - paced: the frames as the browser asks for them, each one run of the program's animation-frame
//   callback read from Chromium's own trace ("FireAnimationFrame"): its CPU time on the main
//   thread, which other processes taking the cores in turn do not inflate, and its wall-clock
//   time. Each frame starts cold after the browser's own work in between.
// - back to back: 1000 frames held and then run in one go (browser.mjs's frame gate), the main
//   thread's CPU time over them (DevTools' ThreadTime): the program's own work a frame, warm.
//
// Usage: node frame_cost.mjs [--rounds=5] [--seconds=5] LABEL=FOLDER... (each FOLDER a built
// page, as script/web writes out/web). Prints a table of medians over the rounds, with each later
// build's CPU times as ratios to the first's, paired round by round.
import { resolve } from 'node:path';
import { servePage, launchBrowser, openPage, waitUntil, holdFrames } from './browser.mjs';

const options = { rounds: 5, seconds: 5 };
const builds = [];
for (const arg of process.argv.slice(2)) {
  const option = arg.match(/^--(rounds|seconds)=(\d+)$/);
  if (option) {
    options[option[1]] = Number(option[2]);
  } else if (arg.includes('=')) {
    const [label, folder] = arg.split('=');
    builds.push({ label, folder: resolve(folder) });
  } else {
    throw new Error(`unknown argument ${arg} (LABEL=FOLDER, --rounds=N, --seconds=N)`);
  }
}
if (builds.length === 0) throw new Error('no build to measure: LABEL=FOLDER');

// Spinning about both axes at 0.1 degree a frame, so that every frame has a new turn.
const spin = [...Array(10).fill('ArrowRight'), ...Array(10).fill('ArrowDown')];
const SETTINGS = [
  { name: 'spinning', keys: spin },
  { name: 'spinning, lit', keys: ['F1', ...spin] },
  { name: 'still, lit', keys: ['F1'] },
];

const sleep = (ms) => new Promise((done) => { setTimeout(done, ms); });

const BACK_TO_BACK = 1000;
const WARM_UP_FRAMES = 60;

// One build in one setting: { frames, wall, cpu, warm }, the last three in ms per frame.
async function measure(browser, url, setting) {
  const { page } = await openPage(browser, url);
  const session = await page.target().createCDPSession();
  await waitUntil(page, 'the first frame', () => window.firstFrameAt !== null);
  for (const key of setting.keys) await page.keyboard.press(key);
  // Warm: the keys taken at the next frame, the cube's colours for the setting made in it.
  await page.evaluate((n) => window.frameGate.browserFrames(n), WARM_UP_FRAMES);
  await page.tracing.start({ categories: ['devtools.timeline'] });
  await sleep(options.seconds * 1000);
  const trace = JSON.parse((await page.tracing.stop()).toString());
  const frames = trace.traceEvents.filter((event) => event.name === 'FireAnimationFrame' && event.ph === 'X');
  if (frames.length === 0) throw new Error(`no frames drawn in ${options.seconds} s`);
  const total = (field) => frames.reduce((sum, event) => sum + event[field], 0) / 1000;

  await holdFrames(page);
  await session.send('Performance.enable', { timeDomain: 'threadTicks' });
  const threadTime = async () => (await session.send('Performance.getMetrics')).metrics
    .find((metric) => metric.name === 'ThreadTime').value;
  const before = await threadTime();
  const ran = await page.evaluate((n) => window.frameGate.run(n).ran, BACK_TO_BACK);
  const warm = ((await threadTime()) - before) * 1000 / ran;
  await page.close();
  return { frames: frames.length, wall: total('dur') / frames.length, cpu: total('tdur') / frames.length, warm };
}

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const spread = (values) => (Math.max(...values) - Math.min(...values)) / median(values);
const ms = (value) => value.toFixed(3);

const servers = [];
const chromium = await launchBrowser();
try {
  for (const build of builds) {
    const server = await servePage(build.folder);
    servers.push(server);
    build.url = server.url;
  }
  // results[setting][build] = [{ frames, wall, cpu } per round]
  const results = SETTINGS.map(() => builds.map(() => []));
  for (let round = 0; round < options.rounds; round++) {
    // Alternating order: the first build goes first in even rounds, last in odd ones.
    const order = builds.map((_, index) => index);
    if (round % 2) order.reverse();
    for (const [s, setting] of SETTINGS.entries()) {
      for (const b of order) {
        const result = await measure(chromium.browser, builds[b].url, setting);
        results[s][b].push(result);
        console.error(`round ${round + 1}, ${setting.name}, ${builds[b].label}: ${result.frames} ` +
          `frames, ${ms(result.cpu)} ms CPU, ${ms(result.wall)} ms wall; back to back ` +
          `${ms(result.warm)} ms CPU`);
      }
    }
  }
  console.log(`${options.rounds} rounds; paced: ${options.seconds} s of the browser's frames; back ` +
    `to back: ${BACK_TO_BACK} frames in one go; medians over the rounds; CPU: the main thread's; ` +
    'spread = (max - min) / median');
  console.log('');
  const ratio = (s, b, field) => ms(median(
    results[s][b].map((r, round) => r[field] / results[s][0][round][field])));
  console.log('| setting | build | paced CPU ms/frame | spread | paced wall ms/frame | frames | ' +
    'back-to-back CPU ms/frame | spread |');
  console.log('|---|---|---:|---:|---:|---:|---:|---:|');
  for (const [s, setting] of SETTINGS.entries()) {
    for (const [b, build] of builds.entries()) {
      const rounds = results[s][b];
      const cpu = rounds.map((r) => r.cpu);
      const warm = rounds.map((r) => r.warm);
      const paired = (field) => (b === 0 ? '' : ` (${ratio(s, b, field)})`);
      console.log(`| ${setting.name} | ${build.label} | ${ms(median(cpu))}${paired('cpu')} | ` +
        `${(100 * spread(cpu)).toFixed(0)}% | ${ms(median(rounds.map((r) => r.wall)))} | ` +
        `${median(rounds.map((r) => r.frames))} | ${ms(median(warm))}${paired('warm')} | ` +
        `${(100 * spread(warm)).toFixed(0)}% |`);
    }
  }
  if (builds.length > 1) {
    console.log('');
    console.log(`(in brackets: the ratio to ${builds[0].label}, paired round by round)`);
  }
} finally {
  await chromium.close();
  for (const server of servers) server.close();
}
