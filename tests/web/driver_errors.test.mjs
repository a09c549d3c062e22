// The driver's refusals in the browser are the desktop's: the same lines get the same error
// replies from window.tidyshop.driver as from `tidyshop --headless --driver` on the sign-in card,
// the promise never rejects, and the driver goes on with the next line.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { openGame, shown, siteFolder } from './lib/browser.mjs';

// Each a line the driver refuses: malformed lines, unknown commands and arguments, wrong types,
// numbers out of range, missing objects, unknown states, and the game's own commands.
const FAILING = [
  'not json',
  '[1,2]',
  '{"frames":1}',
  '{"cmd":"fly"}',
  '{"cmd":"step","frames":-1}',
  '{"cmd":"step","frames":1.5}',
  '{"cmd":"step","frames":5184001}',
  '{"cmd":"step","speed":2}',
  '{"cmd":"wait","seconds":1e9}',
  '{"cmd":"pointer","action":"hover","x":0,"y":0}',
  '{"cmd":"pointer","action":"down","x":2e6,"y":0}',
  '{"cmd":"pointer","action":"down","x":0,"y":0,"button":2}',
  '{"cmd":"touch","phase":"began","x":"0","y":0}',
  '{"cmd":"key","key":"F13"}',
  '{"cmd":"key","key":"Tab","shift":1}',
  '{"cmd":"wheel","x":0,"y":0,"notches":101}',
  '{"cmd":"text","text":5}',
  '{"cmd":"drag","from":[0],"to":[1,1]}',
  '{"cmd":"drag","from":[0,0],"to":[1,1],"steps":0}',
  '{"cmd":"find","target":"no/such/path"}',
  '{"cmd":"find","target":"accountInput/Text"}',
  '{"cmd":"find"}',
  '{"cmd":"click","target":"nothingHere"}',
  '{"cmd":"tree","target":"no/such/path","depth":1}',
  '{"cmd":"tree","depth":-2}',
  '{"cmd":"state","what":"nope"}',
  '{"cmd":"logs","since":-1}',
  '{"cmd":"screenshot","file":"/no/such/folder/shot.png"}',
  '{"cmd":"screenshot","file":""}',
  '{"cmd":"ads","fillRate":"all"}',
  '{"cmd":"login","code":1e20}',
  '{"cmd":"login","outcome":"maybe"}',
];
// What must still work after them.
const WORKING = '{"cmd":"find","target":"accountInput"}';

// The desktop's replies to the lines, from its headless driver on a fresh data folder.
async function desktopReplies(lines) {
  const game = process.env.TIDY_GAME;
  if (!game || !existsSync(game)) throw new Error('TIDY_GAME names the desktop game (CTest sets it)');
  const data = mkdtempSync(path.join(tmpdir(), 'tidyshop-driver-'));
  try {
    const child = spawn(game, ['--headless', '--driver', '--data-dir', data], { stdio: ['pipe', 'pipe', 'ignore'] });
    let out = '';
    child.stdout.on('data', (chunk) => { out += chunk; });
    const ended = new Promise((resolve) => child.on('exit', resolve));
    // The card shows once the sign-in platform has started, half a second into the login scene.
    child.stdin.end(['{"cmd":"wait","seconds":1}', ...lines, '{"cmd":"quit"}'].join('\n') + '\n');
    assert.equal(await ended, 0, 'the desktop driver exits cleanly');
    const replies = out.trim().split('\n');
    assert.equal(replies.length, lines.length + 2, `one reply a line:\n${out}`);
    return replies.slice(1, -1);
  } finally {
    rmSync(data, { recursive: true, force: true });
  }
}

test('every refused command gets the desktop\'s error reply in the browser, and the driver goes on', { timeout: 150000 }, async () => {
  const expected = await desktopReplies([...FAILING, WORKING]);
  const { server, browser, page } = await openGame(siteFolder());
  try {
    await shown(page, 'accountInput', 60000);
    const got = await page.evaluate(async (lines) => {
      const replies = [];
      for (const line of lines) {
        try {
          replies.push(await window.tidyshop.driver(line));
        } catch (error) {
          replies.push(`rejected: ${error}`);
        }
      }
      return replies;
    }, [...FAILING, WORKING]);
    FAILING.forEach((line, i) => {
      assert.match(expected[i], /^\{"ok":false,"error":/, `the desktop refuses ${line}`);
      assert.equal(got[i], expected[i], `the browser's reply to ${line}`);
    });
    // Screen positions differ (a phone's canvas against the headless 1080x1920): the object does not.
    const object = (reply) => {
      const { ok, object: { name, path: at, components } } = JSON.parse(reply);
      return { ok, name, at, components };
    };
    assert.deepEqual(object(got.at(-1)), object(expected.at(-1)), 'a command after the refusals works');
    assert.equal(await page.evaluate(() => window.tidyshop.error), null, 'the page reports no error');
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    await server.stop();
  }
});
