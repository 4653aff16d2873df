// The browser keeps a recording of each play in IndexedDB, and the game can hand it to the player as
// a download; both replay in the scripted player to the save the browser holds. Played in headless
// Chromium as a phone: New Game, the advertisement closed, a few taps and a key; the recording saved
// (a download) and replayed by build/escape-script, which must end with the browser's save key for
// key; then a reload, after which IndexedDB holds the first session, which replays as well.
//
// Settings (environment): ESCAPE_SITE (default build-web/site), ESCAPE_SCRIPT (the native scripted
// player, default build/escape-script), ESCAPE_ARTIFACTS (default build-web/test-artifacts),
// CHROMIUM (the browser).
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { findChromium, launchPhone, startServer } from './lib.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const SITE = resolve(process.env.ESCAPE_SITE || join(ROOT, 'build-web/site'));
const PLAYER = resolve(process.env.ESCAPE_SCRIPT || join(ROOT, 'build/escape-script'));
const ARTIFACTS = resolve(process.env.ESCAPE_ARTIFACTS || join(ROOT, 'build-web/test-artifacts'));
const OVERALL_MS = 120_000;

class Failure extends Error {}
const fail = (msg) => {
  throw new Failure(msg);
};
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const watchdog = setTimeout(() => {
  console.error(`FAIL: the recording test did not finish within ${OVERALL_MS / 1000} s`);
  process.exit(1);
}, OVERALL_MS);

let page;
const state = () => page.evaluate(() => window.escapeTest.state());
const tapPoint = (handler) => page.evaluate((h) => window.escapeTest.tapPoint(h), handler);

async function until(what, pred, timeout = 8000) {
  const end = Date.now() + timeout;
  for (;;) {
    const v = await pred();
    if (v) return v;
    if (Date.now() > end) fail(`${what} within ${timeout} ms`);
    await sleep(50);
  }
}

// Taps the button of a handler as a finger would, once it can be tapped.
async function tap(handler) {
  const p = await until(`${handler} tappable`, () => tapPoint(handler));
  const box = await page.locator('#game').boundingBox();
  await page.touchscreen.tap(box.x + p.x, box.y + p.y);
  await sleep(400);
}

// What the scripted player's replay leaves in its save, key for key.
function replay(script, label) {
  const dir = mkdtempSync(join(tmpdir(), 'escape-replay-'));
  const file = join(dir, `${label}.script`);
  writeFileSync(file, script);
  writeFileSync(join(ARTIFACTS, `${label}.script`), script);
  const run = spawnSync(PLAYER, ['--store', join(dir, 'save.db'), file], { encoding: 'utf8' });
  if (run.status !== 0) fail(`the ${label} recording does not replay (status ${run.status}): ${run.stderr}${run.stdout}`);
  const rows = execFileSync('sqlite3', [join(dir, 'save.db'), 'SELECT key, value FROM entries ORDER BY key'], { encoding: 'utf8' });
  rmSync(dir, { recursive: true, force: true });
  return Object.fromEntries(rows.trim().split('\n').map((l) => l.split('|')).map(([k, v]) => [k, Number(v)]));
}

function sameSave(browser, replayed, label) {
  const keys = new Set([...Object.keys(browser), ...Object.keys(replayed)]);
  const differ = [...keys].filter((k) => Number(browser[k] ?? 0) !== Number(replayed[k] ?? 0));
  if (keys.size < 50) fail(`the ${label} save holds only ${keys.size} keys`);
  if (differ.length) {
    fail(`the ${label} replay ends with another save: ${differ.slice(0, 10).map((k) => `${k} browser ${browser[k]} replay ${replayed[k]}`).join(', ')}`);
  }
  console.log(`${label}: the replay ends with the browser's save, all ${keys.size} keys`);
}

async function main() {
  if (!existsSync(join(SITE, 'index.html'))) fail(`no built site at ${SITE} (run make web)`);
  if (!existsSync(PLAYER)) fail(`no scripted player at ${PLAYER} (run make build)`);
  mkdirSync(ARTIFACTS, { recursive: true });
  const server = await startServer(SITE);
  const { context, dispose } = await launchPhone(chromium, findChromium());
  try {
    page = context.pages()[0] || (await context.newPage());
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.goto(server.url, { waitUntil: 'commit' });
    await until('the title', () => page.evaluate(() => window.escapeTest && window.escapeTest.ready === true), 15000);

    // A play: New Game, the advertisement waited out and closed, a few views and a key.
    await tap('TitleManager.PushNewGame');
    const close = await until('the advertisement close control', () => tapPoint('ad.close'), 12000);
    const box = await page.locator('#game').boundingBox();
    await page.touchscreen.tap(box.x + close.x, box.y + close.y);
    await until('the game scene', async () => (await state()).view === 'WALL_FRONT', 10000);
    for (const h of ['MoveManager.AAATigai', 'MoveManager.AAADaruma', 'MoveManager.PushButtonBack', 'MoveManager.PushButtonBack',
      'MoveManager.AAAMaruTana']) await tap(h);
    await page.keyboard.press('z');
    await sleep(500);

    // Saved as a download: the recording up to now; the save as the game holds it now.
    const download = page.waitForEvent('download', { timeout: 5000 });
    await page.evaluate(() => Module._escape_web_save_recording());
    const file = await download;
    if (!/^play-\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.script$/.test(file.suggestedFilename())) fail(`the download is named ${file.suggestedFilename()}`);
    const saved = readFileSync(await file.path(), 'utf8');
    const browserSave = (await state()).store;
    for (const must of ['\nstore clear\n', '\nads fill interactive\n', '# reaches TitleManager.PushNewGame', '# reaches the advertisement',
      '# reaches MoveManager.AAATigai on WALL_FRONT', '\nkey Z\n']) {
      if (!saved.includes(must)) fail(`the downloaded recording lacks "${must.trim()}":\n${saved}`);
    }
    sameSave(browserSave, replay(saved, 'downloaded'), 'downloaded');
    // Recordings go to IndexedDB: localStorage holds the save and the page's note of the language.
    const kept = Object.keys(await page.evaluate(() => ({ ...window.localStorage })));
    const other = kept.filter((k) => !k.startsWith('escape.save') && k !== 'escape.language');
    if (other.length) fail(`something other than the save went to localStorage: ${other.join(', ')}`);

    // Left and opened again: IndexedDB holds the first session, which replays to the save it left.
    await sleep(400);
    const leftWith = (await state()).store;
    await page.reload({ waitUntil: 'commit' });
    await until('the title again', () => page.evaluate(() => window.escapeTest && window.escapeTest.ready === true), 15000);
    const sessions = await page.evaluate(() => new Promise((ok) => {
      const open = indexedDB.open('escape-recordings');
      open.onsuccess = () => {
        const get = open.result.transaction('sessions').objectStore('sessions').getAllKeys();
        get.onsuccess = () => ok(get.result);
      };
    }));
    if (sessions.length !== 2) fail(`IndexedDB holds ${sessions.length} sessions after one reload: ${sessions}`);
    const first = await page.evaluate((name) => Module.escapeRecordingText(name), sessions.sort()[0]);
    if (!first || !first.startsWith(saved.slice(0, saved.indexOf('\nwait')))) fail(`the first session in IndexedDB is not the downloaded one:\n${first}`);
    sameSave(leftWith, replay(first, 'indexeddb'), 'IndexedDB');
    if (errors.length) fail(`the page threw: ${errors.join(' | ')}`);
  } finally {
    await dispose();
    await server.close();
  }
}

let verdict = null;
try {
  await main();
} catch (e) {
  verdict = e instanceof Failure ? e.message : e && e.stack ? e.stack : String(e);
}
clearTimeout(watchdog);
if (verdict) console.error(`FAIL: ${verdict}`);
else console.log('PASS: browser recordings replay to the browser\'s save');
process.exit(verdict ? 1 : 0);
