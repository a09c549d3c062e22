// The game in headless Chromium on a phone, played by touch: sign in as a guest, follow the
// guide, win 1-1 by dragging bands with a finger, find the pass and the gold kept after a
// reload, see the site installable, and start once more with the network cut. The driver only
// reads where things are; every input is a real touch event through the page. Any error the
// page shows fails the test.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import {
  centre, find, gameReady, launchBrowser, navigate, phonePage, reloadPage, serve, shown, siteFolder,
  state, tap, touchDrag, waitFor,
} from './lib/browser.mjs';

const SITE = siteFolder();
const SHOTS = process.env.TIDY_WEB_SHOTS || path.join(path.dirname(SITE), 'shots');

function requireSite() {
  if (!existsSync(path.join(SITE, 'index.html'))) {
    throw new Error(`no web site at ${SITE}: build it with \`make web\` before the browser tests`);
  }
}

// The fewest moves that win 1-1 ("C2+1 C0-1"), from the project's solver.
function solution() {
  const solver = process.env.TIDY_SOLVE;
  const levels = process.env.TIDY_LEVELS;
  if (!solver || !levels) throw new Error('TIDY_SOLVE and TIDY_LEVELS name the solver and the level folder (CTest sets them)');
  const line = execFileSync(solver, [path.join(levels, 'Level1_1.json')], { encoding: 'utf8' });
  const moves = line.match(/moves: (.*) \(/);
  if (!moves) throw new Error(`the solver's answer is not understood: ${line}`);
  return moves[1].trim().split(/\s+/);
}

async function waitForGame(page) {
  await waitFor('the game to start in the page', () => gameReady(page), { timeout: 60000 });
}

async function shot(page, name) {
  mkdirSync(SHOTS, { recursive: true });
  await page.screenshot({ path: path.join(SHOTS, `${name}.png`) });
}

// Signs in by tapping the card's button (the guest button, or "continue" on a later visit).
async function signIn(page, button = 'guestBtn') {
  const card = await shown(page, button, 60000);
  await tap(page, centre(card.screenRect));
  await waitFor('the game scene', async () => (await state(page, 'login')).scene === 'game');
}

async function titleMenu(page) {
  return shown(page, 'startGameBtn', 30000);
}

// Taps through the guide until it is gone; taps while it types do nothing. The guide comes with
// the game screen, which slides in: it is tapped where it is at each tap.
async function followGuide(page) {
  await shown(page, 'GuildRoot', 30000);
  for (let taps = 0; taps < 12; taps++) {
    await new Promise((resolve) => setTimeout(resolve, 1300));
    const guide = await find(page, 'GuildRoot');
    if (!guide.activeInHierarchy) return;
    const [x, y, w, h] = guide.screenRect;
    await tap(page, [x + w / 2, y + h * 0.15]);
  }
  assert.fail('the guide did not end after 12 taps');
}

// A band move such as "C2+1" (column 2 up one) or "R0-1" (row 0 left one) as a finger drag
// across the board, from the middle of the band.
async function play(page, move, during) {
  const [, kind, index, sign, count] = move.match(/^([CR])(\d+)([+-])(\d+)$/);
  const board = await find(page, 'Board');
  const { width, height, mapMoves } = await state(page, 'board');
  const [bx, by, bw, bh] = board.screenRect;
  const cellW = bw / width;
  const cellH = bh / height;
  const distance = (sign === '+' ? 1 : -1) * Number(count);
  // Rows count from the bottom; + is up for a column and right for a row.
  const column = kind === 'C' ? Number(index) : Math.floor(width / 2);
  const row = kind === 'R' ? Number(index) : Math.floor(height / 2);
  const from = [bx + (column + 0.5) * cellW, by + bh - (row + 0.5) * cellH];
  const to = kind === 'C' ? [from[0], from[1] - distance * cellH] : [from[0] + distance * cellW, from[1]];
  await touchDrag(page, from, to, { steps: 12, during });
  await waitFor(`the move ${move} to land`, async () => {
    const now = await state(page, 'board');
    return !now.isDragging && now.mapMoves > mapMoves;
  });
}

test('a phone player signs in, wins 1-1 by touch, keeps it, and plays offline', { timeout: 200000 }, async () => {
  requireSite();
  const moves = solution();
  const server = await serve(SITE);
  const browser = await launchBrowser();
  try {
    const page = await phonePage(browser);
    await navigate(page, () => page.goto(server.url));
    await waitForGame(page);
    await shown(page, 'guestBtn', 60000);
    await shot(page, '01-sign-in');
    await signIn(page);

    await tap(page, centre((await titleMenu(page)).screenRect));
    await waitFor('level 1-1', async () => {
      const game = await state(page, 'game');
      return game?.started && game.level === '1-1';
    });
    await followGuide(page);
    assert.equal((await state(page, 'board')).dragEnabled, true, 'the board takes drags once the guide is done');

    for (const [i, move] of moves.entries()) {
      await play(page, move, i === 0 ? (step) => (step === 6 ? shot(page, '02-mid-drag') : null) : undefined);
    }
    const win = await waitFor('the win screen', async () => {
      const panels = await state(page, 'panels');
      return panels.find((p) => p.class === 'WinPanel' && p.active) ?? null;
    });
    assert.ok(win);
    await new Promise((resolve) => setTimeout(resolve, 1500)); // the panel's entrance
    await shot(page, '03-win');
    const passed = (await state(page, 'level')).states['1-1'];
    const gold = (await state(page, 'player')).totalGold;
    assert.equal(passed, 3, '1-1 passed');
    assert.ok(gold > 0, 'a first pass pays gold');

    // Saves reach the browser's storage: a reload finds them.
    await new Promise((resolve) => setTimeout(resolve, 1000));
    await reloadPage(page);
    await waitForGame(page);
    await waitFor('the saved progress', async () => {
      const level = await state(page, 'level');
      return level.states['1-1'] === 3;
    });
    assert.equal((await state(page, 'player')).totalGold, gold, 'the gold is kept');

    // Offline, from the service worker's copy of the site.
    await waitFor('the service worker to keep the site', () => page.evaluate(async () => {
      const registration = await navigator.serviceWorker.getRegistration();
      if (registration?.active?.state !== 'activated') return false;
      const { version, files } = await (await fetch('version.json')).json();
      const kept = await caches.open(`tidyshop-${version}`);
      return (await kept.keys()).length === files.length + 1;
    }), { timeout: 60000 });
    // The manifest, its icons and the worker make an app a phone can put on its home screen.
    const session = await page.createCDPSession();
    assert.deepEqual((await session.send('Page.getAppManifest')).errors, []);
    assert.deepEqual((await session.send('Page.getInstallabilityErrors')).installabilityErrors, []);
    await session.detach();

    await page.setOfflineMode(true);
    await reloadPage(page);
    await waitForGame(page);
    const card = await waitFor('the sign-in card offline', async () => {
      for (const button of ['continueBtn', 'guestBtn']) {
        const object = await find(page, button);
        if (object.activeInHierarchy) return button;
      }
      return null;
    }, { timeout: 60000 });
    await signIn(page, card);
    await titleMenu(page);
    await page.setOfflineMode(false);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    await server.stop();
  }
});

test('on a host without the isolation headers the game still reaches the title', { timeout: 150000 }, async () => {
  requireSite();
  const server = await serve(SITE, { isolation: false });
  const browser = await launchBrowser();
  try {
    const page = await phonePage(browser);
    await navigate(page, () => page.goto(server.url));
    await waitForGame(page);
    assert.equal(await page.evaluate(() => crossOriginIsolated), true, 'the worker gives the page its isolation');
    await signIn(page);
    await titleMenu(page);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    await server.stop();
  }
});
