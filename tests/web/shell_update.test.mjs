// The site shell on a small stand-in page (fixtures/stub): the service worker keeps the site for
// offline starts, a new build replaces the kept one at the visit after the one that fetched it,
// a page never mixes two builds' files, and a host without the isolation headers still gets an
// isolated page after one reload. Runs without the game's build.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { SOURCE_DIR, launchBrowser, navigate, phonePage, reloadPage, serve, waitFor } from './lib/browser.mjs';

const ICONS = process.env.TIDY_WEB_ICONS || path.join(SOURCE_DIR, 'build/dev/web-icons');
const work = mkdtempSync(path.join(tmpdir(), 'tidyshop-shell-'));
const site = path.join(work, 'site');

// Assembles the stub as build `name`: its code (build.js) and its data (part.dat) both say it.
function assemble(name) {
  const input = path.join(work, `input-${name}`);
  cpSync(path.join(SOURCE_DIR, 'tests/web/fixtures/stub'), input, { recursive: true });
  writeFileSync(path.join(input, 'build.js'), `window.stubBuild = '${name}';\n`);
  writeFileSync(path.join(input, 'part.dat'), `${name}\n`);
  execFileSync('python3', [path.join(SOURCE_DIR, 'scripts/web/assemble-site.py'), '--out', site, '--icons', ICONS, input],
    { stdio: ['ignore', 'ignore', 'inherit'] });
}

async function started(page) {
  const probe = () => page.evaluate(() => window.stub ?? { notYet: window.tidyshopShell?.state ?? 'no shell' });
  return waitFor('the stub to start', async () => {
    const seen = await probe();
    if (seen.notYet) throw new Error(`shell: ${seen.notYet}`);
    return seen;
  });
}

async function visit(page, url) {
  await navigate(page, () => page.goto(url));
  return started(page);
}

async function reload(page) {
  await reloadPage(page);
  return started(page);
}

const workerState = (page) => page.evaluate(async () => {
  const registration = await navigator.serviceWorker.getRegistration();
  return {
    controlled: Boolean(navigator.serviceWorker.controller),
    active: registration?.active?.state ?? null,
    waiting: Boolean(registration?.waiting),
    caches: (await caches.keys()).filter((name) => name.startsWith('tidyshop-')),
  };
});

test('a new build replaces the kept one on the next visit, never mixed, and plays offline', { timeout: 120000 }, async () => {
  assemble('one');
  const server = await serve(site);
  const browser = await launchBrowser();
  try {
    const page = await phonePage(browser);
    assert.deepEqual(await visit(page, server.url), { code: 'one', part: 'one', isolated: true });
    await waitFor('the worker to be active', async () => (await workerState(page)).active === 'activated');
    assert.equal((await workerState(page)).caches.length, 1);

    assemble('two');
    // This visit plays the kept build and fetches the new one beside it.
    assert.deepEqual(await reload(page), { code: 'one', part: 'one', isolated: true });
    await waitFor('the new build to wait', async () => (await workerState(page)).waiting);
    // The next one plays the new build, and only its cache is left.
    assert.deepEqual(await reload(page), { code: 'two', part: 'two', isolated: true });
    const { version } = JSON.parse(readFileSync(path.join(site, 'version.json'), 'utf8'));
    await waitFor('the page to know its build', async () => (await page.evaluate(() => tidyshopShell.version)) === version);
    await waitFor('the old build to go', async () => {
      const after = await workerState(page);
      return after.active === 'activated' && after.caches.length === 1 && !after.waiting;
    }, { timeout: 10000 });

    // A second tab keeps the old build from taking over: both play one build whole.
    const other = await phonePage(browser);
    assert.equal((await visit(other, server.url)).code, 'two');
    assemble('three');
    assert.deepEqual(await reload(page), { code: 'two', part: 'two', isolated: true });
    await waitFor('build three to wait', async () => (await workerState(page)).waiting);
    assert.deepEqual(await reload(page), { code: 'two', part: 'two', isolated: true }, 'another tab still plays two');
    await other.close();
    assert.deepEqual(await reload(page), { code: 'three', part: 'three', isolated: true });

    await page.setOfflineMode(true);
    assert.deepEqual(await reload(page), { code: 'three', part: 'three', isolated: true }, 'offline from the kept site');
    await page.setOfflineMode(false);
    assert.deepEqual(page.errors, []);
    assert.deepEqual(other.errors, []);
  } finally {
    await browser.close();
    await server.stop();
  }
});

test('a host without the isolation headers gets an isolated page after one reload', { timeout: 60000 }, async () => {
  assemble('plain');
  const server = await serve(site, { isolation: false });
  const browser = await launchBrowser();
  try {
    const page = await phonePage(browser);
    let loads = 0;
    page.on('load', () => loads++);
    assert.deepEqual(await visit(page, server.url), { code: 'plain', part: 'plain', isolated: true });
    assert.equal(loads, 2, 'one reload, no more');
    assert.deepEqual(await reload(page), { code: 'plain', part: 'plain', isolated: true });
    assert.equal(loads, 3, 'a page the worker serves needs no reload');
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    await server.stop();
    rmSync(work, { recursive: true, force: true });
  }
});
