// The web goals, each measured against its floor in the same run, in the same browser: Debian's
// chromium headless on a phone viewport (390x844 at 3x), the site served by scripts/web/serve.py
// with gzip as a static host sends it.
//
//   node bench/web/web_goals.mjs [--site build/web/site] [--bare build/web/bench] [--runs 5]
//
// - first frame: the game's first presented frame (window.tidyshop.firstFrameMs, from the start
//   of the navigation) over the bare SDL page's (bench/web/bare_sdl.c), each a first visit in a
//   fresh browser profile, interleaved; the median of the pairwise ratios;
// - frame in motion: a band of 1-1 held by a finger and moved every frame, over the bare page
//   presenting every frame; the frame is the time between animation frames with the frame-rate
//   limit and vsync off, so it is what a frame costs, not the display's rate;
// - the bytes a first visit receives until the sign-in card shows, on a phone's network, and the
//   whole site as served.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import http from 'node:http';
import { tmpdir } from 'node:os';
import path from 'node:path';
import {
  PHONE, SOURCE_DIR, driver, find, gameReady, launchBrowser, serve, shown, state, waitFor,
} from '../../tests/web/lib/browser.mjs';

const options = { site: 'build/web/site', bare: 'build/web/bench', runs: '5' };
for (let i = 2; i < process.argv.length; i += 2) options[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
const SITE = path.resolve(SOURCE_DIR, options.site);
const BARE = path.resolve(SOURCE_DIR, options.bare);
const RUNS = Number(options.runs);
const MB = 1024 * 1024;

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const mid = sorted.length >> 1;
  return sorted.length % 2 ? sorted[mid] : (sorted[mid - 1] + sorted[mid]) / 2;
};

function row(label, value, goal, note) {
  const verdict = value <= goal ? 'met' : 'NOT met';
  console.log(`${label.padEnd(50)} ${value.toFixed(2).padStart(8)}   goal <= ${String(goal).padEnd(6)} ${verdict.padEnd(8)} ${note}`);
}

// A first visit: a fresh profile (no cache, no service worker), phone-sized.
async function freshPage(browser) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport(PHONE);
  page.closeContext = () => context.close();
  return page;
}

async function firstFrame(browser, url, probe) {
  const page = await freshPage(browser);
  try {
    await page.goto(url);
    return await waitFor(`the first frame of ${url}`, () => page.evaluate(probe), { timeout: 60000, interval: 20 });
  } finally {
    await page.closeContext();
  }
}

// Mean time between animation frames over `ms`, while `during` runs.
async function frameTime(page, ms, during = null) {
  const recording = page.evaluate((duration) => new Promise((resolve) => {
    const times = [];
    const tick = (now) => {
      times.push(now);
      if (now - times[0] < duration) requestAnimationFrame(tick);
      else resolve((times[times.length - 1] - times[0]) / (times.length - 1));
    };
    requestAnimationFrame(tick);
  }), ms);
  let done = false;
  const moving = (async () => {
    while (during && !done) await during();
  })();
  const result = await recording;
  done = true;
  await moving;
  return result;
}

// The game on 1-1 after the guide, reached through the driver (the motion itself is by touch).
async function gameOnFirstLevel(browser, url) {
  const page = await freshPage(browser);
  await page.goto(url);
  await waitFor('the game', () => gameReady(page), { timeout: 60000 });
  await shown(page, 'guestBtn', 60000);
  await driver(page, { cmd: 'click', target: 'guestBtn' });
  await shown(page, 'startGameBtn', 30000);
  await driver(page, { cmd: 'click', target: 'startGameBtn' });
  await shown(page, 'GuildRoot', 30000);
  for (let i = 0; i < 12 && (await find(page, 'GuildRoot')).activeInHierarchy; i++) {
    await driver(page, { cmd: 'wait', seconds: 1.3 });
    await driver(page, { cmd: 'click', target: 'GuildRoot' });
  }
  await waitFor('the board to take drags', async () => (await state(page, 'board')).dragEnabled);
  return page;
}

async function motionFrame(browser, url) {
  const page = await gameOnFirstLevel(browser, url);
  try {
    const board = await find(page, 'Board');
    const { height } = await state(page, 'board');
    const toCss = await page.evaluate(() => {
      const canvas = document.querySelector('canvas');
      const rect = canvas.getBoundingClientRect();
      return [rect.left, rect.top, rect.width / canvas.width, rect.height / canvas.height];
    });
    const [bx, by, bw, bh] = board.screenRect;
    const cell = bh / height;
    const [x, y] = [toCss[0] + (bx + bw / 2) * toCss[2], toCss[1] + (by + cell / 2) * toCss[3]];
    const reach = cell * 0.8 * toCss[2];
    await page.touchscreen.touchStart(x, y);
    let phase = 0;
    const ms = await frameTime(page, 3000, async () => {
      phase += 0.35;
      await page.touchscreen.touchMove(x + Math.sin(phase) * reach, y);
    });
    await page.touchscreen.touchEnd();
    return ms;
  } finally {
    await page.closeContext();
  }
}

async function bareFrame(browser, url) {
  const page = await freshPage(browser);
  try {
    await page.goto(`${url}?continuous`);
    await waitFor('the bare page', () => page.evaluate(() => window.bare.firstFrameMs));
    await new Promise((resolve) => setTimeout(resolve, 500));
    return await frameTime(page, 3000);
  } finally {
    await page.closeContext();
  }
}

// A first visit on a phone's network (20 Mbit/s, 40 ms): the bytes received until the sign-in
// card shows (the page goes on fetching the later screens' data meanwhile; what has arrived of
// it counts), and all a first visit transfers once the service worker has kept the site, as the
// server counted them. A browser of its own: a fresh profile with a disk cache, as a phone has.
async function firstVisitBytes() {
  const work = mkdtempSync(path.join(tmpdir(), 'tidyshop-bench-'));
  const log = path.join(work, 'log.jsonl');
  const server = await serve(SITE, { log });
  const browser = await launchBrowser();
  try {
    const page = await browser.newPage();
    await page.setViewport(PHONE);
    const session = await page.createCDPSession();
    await session.send('Network.enable');
    await session.send('Network.emulateNetworkConditions', {
      offline: false, latency: 40, downloadThroughput: 20e6 / 8, uploadThroughput: 5e6 / 8,
    });
    let received = 0;
    session.on('Network.dataReceived', (event) => (received += event.encodedDataLength));
    session.on('Network.responseReceived', (event) => (received += event.response.encodedDataLength || 0));
    await page.goto(server.url);
    await waitFor('the game', () => gameReady(page), { timeout: 120000 });
    await shown(page, 'guestBtn', 120000);
    const atCard = received;
    await waitFor('the site kept', () => page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      return registration?.active?.state === 'activated';
    }), { timeout: 120000 });
    const lines = readFileSync(log, 'utf8').trim().split('\n').map((line) => JSON.parse(line));
    return { atCard, all: lines.reduce((sum, line) => sum + line.bytes, 0) };
  } finally {
    await browser.close();
    await server.stop();
    rmSync(work, { recursive: true, force: true });
  }
}

function servedSize(url) {
  return new Promise((resolve, reject) => {
    http.get(url, { headers: { 'Accept-Encoding': 'gzip' } }, (response) => {
      let bytes = 0;
      response.on('data', (chunk) => (bytes += chunk.length));
      response.on('end', () => resolve(bytes));
    }).on('error', reject);
  });
}

async function wholeSiteBytes(url) {
  const { files } = JSON.parse(readFileSync(path.join(SITE, 'version.json'), 'utf8'));
  let total = 0;
  for (const name of [...files.map((f) => f.path), 'version.json', 'sw.js']) total += await servedSize(url + name);
  return total;
}

async function main() {
  for (const [what, folder] of [['the web site (make web)', SITE], ['the bare SDL page (bench/web/build-bare.sh)', BARE]]) {
    try {
      readFileSync(path.join(folder, 'index.html'));
    } catch {
      throw new Error(`no ${what} at ${folder}`);
    }
  }
  const site = await serve(SITE);
  const bare = await serve(BARE);
  const browser = await launchBrowser({ extraArgs: ['--disable-gpu-vsync', '--disable-frame-rate-limit'] });
  try {
    await firstFrame(browser, site.url, () => window.tidyshop?.firstFrameMs ?? null); // warm-ups
    await firstFrame(browser, bare.url, () => window.bare?.firstFrameMs ?? null);
    const starts = [];
    for (let i = 0; i < RUNS; i++) {
      const game = await firstFrame(browser, site.url, () => window.tidyshop?.firstFrameMs ?? null);
      const floor = await firstFrame(browser, bare.url, () => window.bare?.firstFrameMs ?? null);
      starts.push([game, floor]);
    }
    row('first frame in headless Chromium / bare SDL page', median(starts.map(([a, b]) => a / b)), 2,
      `${median(starts.map(([a]) => a)).toFixed(0)} ms vs ${median(starts.map(([, b]) => b)).toFixed(0)} ms, median of ${RUNS} interleaved pairs`);

    const motionRuns = Math.max(1, Math.ceil(RUNS / 2));
    const frames = [];
    for (let i = 0; i < motionRuns; i++) frames.push([await motionFrame(browser, site.url), await bareFrame(browser, bare.url)]);
    row('frame in motion (touch drag) / bare SDL frame', median(frames.map(([a, b]) => a / b)), 2,
      `${median(frames.map(([a]) => a)).toFixed(2)} ms vs ${median(frames.map(([, b]) => b)).toFixed(2)} ms, median of ${motionRuns} pairs, vsync off`);

    const visit = await firstVisitBytes();
    row('first visit to the sign-in card, MB (gzip)', visit.atCard / MB, 8,
      `received at 20 Mbit/s; the whole first visit, site kept: ${(visit.all / MB).toFixed(2)} MB`);
    row('whole site, MB (gzip as served)', (await wholeSiteBytes(site.url)) / MB, 25, 'every file of version.json, sw.js');
  } finally {
    await browser.close();
    await site.stop();
    await bare.stop();
  }
}

main().catch((error) => {
  console.error(`web goals: ${error.message}`);
  process.exit(1);
});
