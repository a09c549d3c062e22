// What the browser tests and the web benchmarks share: Debian's chromium headless on a phone
// viewport, the site served by scripts/web/serve.py, the game's driver reached through the page,
// and real touch input.
import { spawn } from 'node:child_process';
import { accessSync, constants, existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const SOURCE_DIR = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
export const PHONE = { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

// TIDY_CHROMIUM names the browser; otherwise the first chromium on PATH.
export function chromiumPath() {
  if (process.env.TIDY_CHROMIUM) return process.env.TIDY_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        accessSync(candidate, constants.X_OK);
        return candidate;
      } catch {}
    }
  }
  throw new Error('no chromium on PATH (scripts/bootstrap.sh installs it) and TIDY_CHROMIUM is not set');
}

export async function launchBrowser({ extraArgs = [] } = {}) {
  const profile = mkdtempSync(path.join(tmpdir(), 'tidyshop-chromium-'));
  const args = [
    '--use-gl=swiftshader',
    '--enable-unsafe-swiftshader',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--no-first-run',
    '--disable-quic',
    ...extraArgs,
  ];
  // Chromium's sandbox cannot start as root; everyone else keeps it.
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true, // --headless=new
    userDataDir: profile,
    args,
  });
  if (process.env.TIDY_WEB_DEBUG) {
    browser.on('targetcreated', async (target) => {
      if (target.type() !== 'service_worker') return;
      const worker = await target.worker();
      worker?.on('console', (m) => console.log('worker:', m.type(), m.text()));
    });
  }
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Serves a folder on a free port; resolves to { url, stop() }.
export function serve(folder, { isolation = true, log } = {}) {
  const args = [path.join(SOURCE_DIR, 'scripts/web/serve.py'), folder, '--port', '0'];
  if (!isolation) args.push('--no-isolation-headers');
  if (log) args.push('--log', log);
  const server = spawn('python3', args, { stdio: ['ignore', 'pipe', 'inherit'] });
  return new Promise((resolve, reject) => {
    let out = '';
    server.on('exit', (code) => reject(new Error(`serve.py ended (${code}) before serving`)));
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const match = out.match(/at (http:\/\/\S+)/);
      if (!match) return;
      server.removeAllListeners('exit');
      resolve({
        url: match[1],
        stop: () => new Promise((done) => {
          if (server.exitCode !== null) return done();
          server.on('exit', done);
          server.kill();
        }),
      });
    });
  });
}

// A phone-sized tab that records every error the page shows: console errors, uncaught
// exceptions and failed requests.
export async function phonePage(browser, viewport = PHONE) {
  const page = await browser.newPage();
  await page.setViewport(viewport);
  page.errors = [];
  if (process.env.TIDY_WEB_DEBUG) {
    page.on('console', (m) => console.log('page:', m.type(), m.text()));
    page.on('load', () => console.log('page: load', page.url()));
  }
  page.on('console', (message) => {
    if (message.type() === 'error') page.errors.push(`console: ${message.text()} (${message.location()?.url || ''})`);
  });
  page.on('pageerror', (error) => page.errors.push(`page error: ${error.message}`));
  // A navigation cuts the requests of the page it leaves (the shell's own reloads too): those
  // are no fault of the page.
  let navigations = 0;
  const issuedAt = new WeakMap();
  page.on('framenavigated', (frame) => {
    if (frame === page.mainFrame()) navigations++;
  });
  page.on('request', (request) => issuedAt.set(request, navigations));
  page.on('requestfailed', (request) => {
    const reason = request.failure()?.errorText || '';
    if (reason === 'net::ERR_ABORTED' && (page.leaving || issuedAt.get(request) !== navigations)) return;
    page.errors.push(`request failed: ${request.url()} ${reason}`);
  });
  return page;
}

// Navigations the test makes itself: requests cut by them are expected.
export async function navigate(page, action) {
  page.leaving = true;
  try {
    return await action();
  } finally {
    page.leaving = false;
  }
}

export async function waitFor(what, probe, { timeout = 30000, interval = 100 } = {}) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await probe();
      if (last) return last;
    } catch (error) {
      last = error;
    }
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what} (last: ${last?.message ?? JSON.stringify(last)})`);
    await new Promise((resolve) => setTimeout(resolve, interval));
  }
}

// One driver command through the page: the reply, or an error when the game refuses it.
export async function driver(page, command) {
  const line = await page.evaluate((text) => window.tidyshop.driver(text), JSON.stringify(command));
  const reply = JSON.parse(line);
  if (!reply.ok) throw new Error(`driver ${JSON.stringify(command)}: ${reply.error}`);
  return reply;
}

export const gameReady = (page) =>
  page.evaluate(() => window.tidyshop?.ready === true && typeof window.tidyshop.driver === 'function').catch(() => false);

export async function find(page, target) {
  return (await driver(page, { cmd: 'find', target })).object;
}

export async function state(page, what) {
  return (await driver(page, { cmd: 'state', what })).state;
}

// The object, once it is active in the scene.
export async function shown(page, target, timeout) {
  return waitFor(`${target} on the screen`, async () => {
    const object = await find(page, target);
    return object.activeInHierarchy ? object : null;
  }, { timeout });
}

// The driver's screen coordinates are the pixels of the game's portrait area, which the engine
// centres in the canvas (letterboxed). This maps them to the page's CSS pixels.
export async function toCss(page, [x, y]) {
  const [, , width, height] = (await find(page, 'Canvas')).screenRect;
  return page.evaluate(([cx, cy, areaWidth, areaHeight]) => {
    const canvas = document.querySelector('canvas');
    const rect = canvas.getBoundingClientRect();
    const left = (canvas.width - areaWidth) / 2;
    const top = (canvas.height - areaHeight) / 2;
    return [rect.left + ((left + cx) * rect.width) / canvas.width, rect.top + ((top + cy) * rect.height) / canvas.height];
  }, [x, y, width, height]);
}

// The reload a player makes. (CDP's Page.reload, behind puppeteer's page.reload, passes by the
// service worker.)
export async function reloadPage(page) {
  await navigate(page, () => Promise.all([page.waitForNavigation(), page.evaluate(() => location.reload())]));
}

export function centre([x, y, w, h]) {
  return [x + w / 2, y + h / 2];
}

export const nextFrame = (page) => page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));

export async function tap(page, canvasPoint) {
  const [x, y] = await toCss(page, canvasPoint);
  await page.touchscreen.touchStart(x, y);
  await nextFrame(page);
  await nextFrame(page);
  await page.touchscreen.touchEnd();
  await nextFrame(page);
}

// A finger from one canvas point to another in `steps` moves, a frame after each;
// `during(i)` runs after move i (a screenshot mid-drag, a timing).
export async function touchDrag(page, from, to, { steps = 12, during } = {}) {
  const [fx, fy] = await toCss(page, from);
  const [tx, ty] = await toCss(page, to);
  await page.touchscreen.touchStart(fx, fy);
  await nextFrame(page);
  for (let i = 1; i <= steps; i++) {
    await page.touchscreen.touchMove(fx + ((tx - fx) * i) / steps, fy + ((ty - fy) * i) / steps);
    await nextFrame(page);
    if (during) await during(i);
  }
  await page.touchscreen.touchEnd();
  await nextFrame(page);
}

// The site `make web` wrote, served, in a phone tab of a new browser, up to the game's first frame.
export async function openGame(site) {
  if (!existsSync(path.join(site, 'index.html'))) throw new Error(`no web site at ${site}: build it with \`make web\` first`);
  const server = await serve(site);
  const browser = await launchBrowser();
  const page = await phonePage(browser);
  await navigate(page, () => page.goto(server.url));
  await waitFor('the game to start in the page', () => gameReady(page), { timeout: 60000 });
  return { server, browser, page };
}

export function siteFolder() {
  return process.env.TIDY_WEB_SITE || path.join(SOURCE_DIR, 'build/web/site');
}
