// Typing an account name on a phone: the account field of the sign-in card, tapped with a
// finger, puts a real <input> over itself, focused in the tap, so the phone's keyboard opens;
// keys and IME text typed there reach the field, Backspace takes back, Enter signs in under the
// name typed. The page never scrolls, the <input> goes with the card, and no error shows.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import {
  centre, find, nextFrame, openGame, shown, siteFolder, state, toCss,
  waitFor,
} from './lib/browser.mjs';

const SITE = siteFolder();
const SHOTS = process.env.TIDY_WEB_SHOTS || path.join(path.dirname(SITE), 'shots');

async function shot(page, name) {
  mkdirSync(SHOTS, { recursive: true });
  await page.screenshot({ path: path.join(SHOTS, `${name}.png`) });
}

const box = (page) => page.evaluate(() => {
  const input = document.getElementById('tidyshop-text');
  if (!input) return null;
  const r = input.getBoundingClientRect();
  return {
    focused: document.activeElement === input, value: input.value, fontSize: parseFloat(getComputedStyle(input).fontSize),
    rect: [r.left, r.top, r.width, r.height], scroll: [window.scrollX, window.scrollY, visualViewport.offsetTop],
  };
});


test('a phone player types an account name, in Latin and through an IME, and signs in with Enter', { timeout: 150000 }, async () => {
  const { server, browser, page } = await openGame(SITE);
  try {
    const field = await shown(page, 'accountInput', 60000);
    assert.equal(await box(page), null, 'no <input> before the field is tapped');

    // What has the focus as each tap ends: a phone opens its keyboard only for a focus made
    // inside the tap.
    await page.evaluate(() => {
      window.focusAtTouchEnd = [];
      window.addEventListener('touchend', () => window.focusAtTouchEnd.push(document.activeElement?.id || null));
    });
    const [x, y] = await toCss(page, centre(field.screenRect));
    await page.touchscreen.tap(x, y);
    const opened = await waitFor('the <input> over the field', async () => {
      const now = await box(page);
      return now?.focused && now.rect[2] > 100 ? now : null;
    });
    const [fx, fy] = await toCss(page, [field.screenRect[0], field.screenRect[1]]);
    assert.ok(Math.abs(opened.rect[0] - fx) < 2 && Math.abs(opened.rect[1] - fy) < 2, `the <input> lies on the field (${opened.rect} vs ${fx},${fy})`);
    assert.ok(opened.fontSize >= 16, `font ${opened.fontSize}px: iOS would zoom under 16px`);
    assert.equal(await page.evaluate(() => getComputedStyle(document.querySelector('canvas')).touchAction), 'none');

    await page.keyboard.type('shopkeeperx', { delay: 30 });
    await page.keyboard.press('Backspace');
    // An IME: while it composes, the <input> shows the pinyin and the field waits; its commit
    // arrives as one insertion, not as keys.
    const session = await page.createCDPSession();
    await session.send('Input.imeSetComposition', { text: 'zhongwen', selectionStart: 8, selectionEnd: 8 });
    await nextFrame(page);
    await nextFrame(page);
    await shot(page, '04-composing');
    assert.equal((await find(page, 'accountInput')).value, 'shopkeeper', 'the field waits for the composition');
    await session.send('Input.insertText', { text: '中文' });
    await session.detach();
    const typed = 'shopkeeper中文';
    await waitFor('the typed name in the field', async () => (await find(page, 'accountInput')).value === typed
      ? true : null, { timeout: 10000 });
    await nextFrame(page);
    const focused = await box(page);
    assert.equal(focused.value, typed, 'the <input> holds what the field shows');
    assert.deepEqual(focused.scroll, [0, 0, 0], 'the page did not scroll');
    await shot(page, '05-account-typed');

    // A tap on the card beside the field ends the edit: the <input> goes (and the keyboard);
    // a tap on the field brings it back with the name.
    const or = await find(page, 'Or');
    const [ox, oy] = await toCss(page, centre(or.screenRect));
    await page.touchscreen.tap(ox, oy);
    await waitFor('the <input> to go', async () => ((await box(page)) === null ? true : null), { timeout: 10000 });
    // This time the tap begins and ends before the game's next frame sees it: the page asks the
    // game at once whether the tap lands on a field.
    await page.evaluate(([tx, ty]) => {
      const canvas = document.querySelector('canvas');
      const touch = new Touch({ identifier: 7, target: canvas, clientX: tx, clientY: ty });
      const send = (type, touches) => canvas.dispatchEvent(new TouchEvent(type, {
        touches, targetTouches: touches, changedTouches: [touch], bubbles: true, cancelable: true,
      }));
      send('touchstart', [touch]);
      send('touchend', []);
    }, [x, y]);
    const again = await waitFor('the <input> again', async () => {
      const now = await box(page);
      return now?.focused && now.rect[2] > 100 ? now : null;
    });
    assert.equal(again.value, typed);
    const focusAtTouchEnd = await page.evaluate(() => window.focusAtTouchEnd);
    assert.deepEqual([focusAtTouchEnd[0], focusAtTouchEnd.at(-1)], ['tidyshop-text', 'tidyshop-text'],
      `the <input> has the focus when the taps on the field end (${focusAtTouchEnd})`);

    await page.keyboard.press('Enter');
    await waitFor('the game scene', async () => (await state(page, 'login')).scene === 'game');
    const login = await state(page, 'login');
    assert.equal(login.user?.name, typed);
    assert.equal(login.user?.guest, false);
    await shown(page, 'startGameBtn', 30000);
    assert.equal(await box(page), null, 'the <input> went with the card');
    assert.equal(await page.evaluate(() => document.activeElement === document.body || document.activeElement?.tagName !== 'INPUT'), true);
    await shot(page, '06-signed-in');
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    await server.stop();
  }
});
