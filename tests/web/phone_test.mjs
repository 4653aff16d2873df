// Plays the web build in headless Chromium dressed as a phone, by touch only: the title, New Game,
// a turn of the walls, the daruma's lock opened and its item taken, the save in localStorage, a
// reload and Continue; then the installable page and its service worker, an offline reload and
// Continue, a second tab taking over without losing either tab's progress, and a full
// localStorage with its notice until there is room again. Every tap is checked to have landed on the button it
// aimed at and to have done what that button does. A screenshot of each step goes to
// build-web/test-artifacts/.
//
// Settings (environment): ESCAPE_SITE (the built site, default build-web/site), ESCAPE_ARTIFACTS
// (default build-web/test-artifacts), CHROMIUM (the browser, default chromium on PATH).
import { existsSync, mkdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { buttonBindings, distance, findChromium, hitName, launchPhone, signature, startServer } from './lib.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const SITE = resolve(process.env.ESCAPE_SITE || join(ROOT, 'build-web/site'));
const ARTIFACTS = resolve(process.env.ESCAPE_ARTIFACTS || join(ROOT, 'build-web/test-artifacts'));
// Generous limits only: how fast the page is belongs to `make bench-web`, not to this test.
const OVERALL_MS = 300_000;
const TITLE_TIMEOUT_MS = 60_000;
// The game saves a quarter of a second after a change; give it a little more before looking.
const COMMIT_WAIT_MS = 400;
// Signature distances (0..255) of the same sprite drawn twice, and of two different sprites.
const SAME_MAX = 4;
const CHANGED_MIN = 8;

const started = Date.now();
let cleanUp = async () => {};
const watchdog = setTimeout(async () => {
  console.error(`FAIL: the test did not finish within ${OVERALL_MS / 1000} s`);
  await Promise.race([cleanUp(), sleep(5000)]);
  process.exit(1);
}, OVERALL_MS);

class Failure extends Error {}
const fail = (msg) => {
  throw new Failure(msg);
};
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

const bindings = buttonBindings(join(ROOT, 'content/scenes'));
const shots = [];
const pageErrors = [];
const consoleLines = [];
let page;
let shotNo = 0;

async function shot(name) {
  shotNo += 1;
  const file = join(ARTIFACTS, `${String(shotNo).padStart(2, '0')}-${name}.png`);
  await page.screenshot({ path: file });
  shots.push(file);
}

const state = () => page.evaluate(() => window.escapeTest.state());
const tapPoint = (handler) => page.evaluate((h) => window.escapeTest.tapPoint(h), handler);

function checkPageErrors() {
  if (pageErrors.length) fail(`the page threw: ${pageErrors.join(' | ')}`);
}

// Polls the game's state until `pred` holds; fails with `what` and the last state otherwise.
async function waitState(pred, what, timeout = 3000) {
  const until = Date.now() + timeout;
  let st;
  for (;;) {
    st = await state();
    noteTap(st);
    if (pred(st)) return st;
    checkPageErrors();
    if (Date.now() > until) {
      fail(`${what} within ${timeout} ms; found view "${st.view}", scene "${st.scene}", lastTap ${JSON.stringify(st.lastTap)}`);
    }
    await sleep(40);
  }
}

async function canvasBox() {
  const box = await page.locator('#game').boundingBox();
  if (!box || box.width < 100 || box.height < 100) fail(`the canvas is not on the page: ${JSON.stringify(box)}`);
  return box;
}

// The page position of a handler's button, failing when the game says it cannot be tapped now.
async function pointOf(handler) {
  const p = await tapPoint(handler);
  if (!p) fail(`${handler} has no button that can be tapped now (view "${(await state()).view}")`);
  const box = await canvasBox();
  return { x: box.x + p.x, y: box.y + p.y, canvas: p };
}

// A square of the screen around a page point, as a coarse picture.
async function look(pt, half = 18) {
  return signature(await page.screenshot({ clip: { x: pt.x - half, y: pt.y - half, width: 2 * half, height: 2 * half } }));
}

async function touch(pt) {
  // A tap the canvas does not receive is no tap of the game's: name what covers it instead.
  const on = await page.evaluate(({ x, y }) => {
    const e = document.elementFromPoint(x, y);
    return e ? (e.id ? `${e.tagName.toLowerCase()}#${e.id}` : e.tagName.toLowerCase()) : 'nothing';
  }, pt);
  if (on !== 'canvas#game') fail(`the point (${pt.x.toFixed(1)}, ${pt.y.toFixed(1)}) is covered by ${on}, not the canvas`);
  await page.touchscreen.tap(pt.x, pt.y);
}

// The tap the game saw last is this one: on an object bound to the handler, at the point tapped.
const landedOn = (handler, st, canvasPt) => {
  const names = bindings.get(handler);
  const t = st.lastTap;
  if (!t || !names || !names.has(hitName(t.hit))) return false;
  return Math.abs(t.cssX - canvasPt.x) < 1.5 && Math.abs(t.cssY - canvasPt.y) < 1.5;
};

// Taps the button of `handler` and waits until the game reports the tap on one of the objects
// the scenes bind to it and `done(state)` holds.
async function tap(handler, done, what, timeout = 3000) {
  if (!bindings.has(handler)) fail(`no scene object is bound to ${handler}`);
  const pt = await pointOf(handler);
  await touch(pt);
  return waitState(
    (st) => landedOn(handler, st, pt.canvas) && done(st),
    `a tap on ${handler} at canvas (${pt.canvas.x.toFixed(1)}, ${pt.canvas.y.toFixed(1)}) landing on ${[...bindings.get(handler)].join('/')} and ${what}`,
    timeout,
  );
}

const viewIs = (v) => (st) => st.view === v;
const storeIs = (key, v) => (st) => Number(st.store[key]) === v;

// Waits for the title, returning the milliseconds from navigation start to its first frame.
async function waitTitle() {
  const handle = await page.waitForFunction(
    () => window.escapeTest && window.escapeTest.ready === true && performance.now(),
    null,
    { polling: 10, timeout: TITLE_TIMEOUT_MS },
  ).catch(() => fail(`window.escapeTest.ready did not become true within ${TITLE_TIMEOUT_MS / 1000} s`));
  return handle.jsonValue();
}

async function waitTappable(handler, timeout) {
  const until = Date.now() + timeout;
  while (!(await tapPoint(handler))) {
    checkPageErrors();
    if (Date.now() > until) fail(`${handler} did not become tappable within ${timeout} ms`);
    await sleep(50);
  }
}

// Canvas units (400 x 760, centre origin, y up) to page pixels: the picture is fitted into the
// canvas element, centred. Checked against every tap the game reported, so a different fit fails
// here rather than sending taps astray.
const reportedTaps = [];
function noteTap(st) {
  const t = st.lastTap;
  const last = reportedTaps[reportedTaps.length - 1];
  if (t && typeof t.x === 'number' && !(last && last.cssX === t.cssX && last.cssY === t.cssY)) reportedTaps.push(t);
}
async function canvasToPage(x, y) {
  const box = await canvasBox();
  const k = Math.min(box.width / 400, box.height / 760);
  const toCss = (px, py) => ({ x: box.width / 2 + px * k, y: box.height / 2 - py * k });
  for (const t of reportedTaps) {
    const c = toCss(t.x, t.y);
    if (Math.abs(c.x - t.cssX) > 1.5 || Math.abs(c.y - t.cssY) > 1.5) {
      fail(`the canvas fit is not what the game reports: (${t.x}, ${t.y}) is at css (${t.cssX}, ${t.cssY}), expected (${c.x.toFixed(1)}, ${c.y.toFixed(1)})`);
    }
  }
  const c = toCss(x, y);
  return { x: box.x + c.x, y: box.y + c.y };
}

// The house advertisement the game opens after New Game and Continue takes every tap and offers
// its close control only after a countdown. A player waits and closes it; so does the test: a tap
// during the countdown must reach the ad and nothing of the game, the close must end it. Returns
// whether there was one.
async function closeAdvertisement(label) {
  const seen = await waitState((s) => s.ad != null, 'an advertisement', 1500).catch(() => null);
  if (!seen) return false;
  const before = await state();
  if (await tapPoint('MoveManager.PushButtonRight')) fail('a game button can be tapped through the advertisement');
  await touch(await canvasToPage(-100, 100));
  const probed = await waitState((s) => s.lastTap && s.lastTap.hit === 'advertisement' && Math.abs(s.lastTap.x + 100) < 2,
    'a tap during the advertisement reaching the advertisement');
  if (probed.view !== before.view || probed.ad == null) fail(`a tap on the advertisement changed the view to ${probed.view} or closed it early`);
  await shot(`${label}-advertisement`);
  const until = Date.now() + 9000;
  let close;
  while (!(close = await tapPoint('ad.close'))) {
    if (Date.now() > until) fail(`the advertisement never offered its close control (${label})`);
    await sleep(100);
  }
  const box = await canvasBox();
  await touch({ x: box.x + close.x, y: box.y + close.y });
  await waitState((s) => s.ad == null && s.lastTap && s.lastTap.hit === 'advertisement', 'the close control ending the advertisement');
  return true;
}

// The game scene 5 s (of game time) after New Game or Continue: not sooner, not much later.
async function waitGameStart(pressedAt) {
  const st = await waitState((s) => s.scene === 'GameScene', 'the game scene after the start cover', 10000);
  const took = Date.now() - pressedAt;
  if (took < 4500) fail(`the game scene came ${took} ms after the press; the start cover lasts 5 s`);
  return { st, took };
}

// Chromium finds the app manifest and the service worker and reports nothing against installing
// the page; after one visit a reload with the network gone reaches the title and Continue
// restores the saved game.
async function installableAndOffline(context, server) {
  const active = await page.evaluate(async () => {
    const registration = await Promise.race([navigator.serviceWorker.ready, new Promise((ok) => setTimeout(ok, 60_000))]);
    return !!(registration && registration.active);
  });
  if (!active) fail('no service worker became active within 60 s of the first visit');
  const cdp = await context.newCDPSession(page);
  const app = await cdp.send('Page.getAppManifest');
  if (!app.url.endsWith('/app.webmanifest') || app.errors.length) {
    fail(`the app manifest ${app.url || '(none)'}: ${JSON.stringify(app.errors)}`);
  }
  const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
  if (installabilityErrors.length) fail(`Chromium reports installability errors: ${JSON.stringify(installabilityErrors)}`);
  await cdp.detach();
  for (const f of ['/favicon.ico', '/apple-touch-icon.png', '/icon-192.png', '/icon-512.png']) {
    const found = await page.evaluate(async (url) => (await fetch(url)).ok, f);
    if (!found) fail(`${f} is not in the site`);
  }

  const before = (await state()).committed;
  await context.setOffline(true);
  server.setOffline(true);
  const asked = server.requests.length;
  try {
    await page.reload({ waitUntil: 'commit' });
    await waitTitle();
    if (!(await page.evaluate(() => !!navigator.serviceWorker.controller))) fail('the offline reload was not served by the service worker');
    await waitTappable('TitleManager.PushLoadGame', 6000);
    await shot('offline-title');
    await tap('TitleManager.PushLoadGame', (s) => s.scene === 'TitleScene', 'the title starting the saved game offline');
    await waitGameStart(Date.now());
    const st = await waitState(viewIs('WALL_FRONT'), 'the game continued offline on WALL_FRONT');
    for (const k of ['KEY_T1OPEN', 'KEY_HAVEITEM1']) {
      if (Number(st.store[k]) !== 1 || Number(before[k]) !== 1) fail(`offline, Continue gives ${k}=${st.store[k]}, before ${before[k]}`);
    }
    await closeAdvertisement('offline');
    await shot('offline-continued');
    const reached = server.requests.slice(asked).filter((r) => r.status !== 0);
    if (reached.length) fail(`offline, the page reached the server: ${reached.map((r) => r.path).join(', ')}`);
  } finally {
    server.setOffline(false);
    await context.setOffline(false);
  }
}

// A new version of the site goes up while a first visit makes its offline copy: the copy is not
// made of both versions' files but fails, and the next visit makes it whole.
async function newVersionDuringCopy(exe, server) {
  const { context, dispose } = await launchPhone(chromium, exe);
  const original = readFileSync(join(SITE, 'loader.js'));
  let restore = () => {};
  try {
    const visit = context.pages()[0] || (await context.newPage());
    await visit.goto(server.url, { waitUntil: 'commit' });
    await visit.waitForFunction(() => window.escapeTest && window.escapeTest.ready === true, null,
      { polling: 20, timeout: TITLE_TIMEOUT_MS });
    restore = server.replace('/loader.js', Buffer.concat([original, Buffer.from('// the next version\n')]));
    // The copy starts once every file is in; wait until its worker has either failed or won.
    const outcome = await visit.evaluate(async () => {
      const until = Date.now() + 90_000;
      while (!(window.EscapeAssets.timing.all > 0) && Date.now() < until) await new Promise((ok) => setTimeout(ok, 100));
      await new Promise((ok) => setTimeout(ok, 200));  // register() runs right after
      while (Date.now() < until) {
        const registration = await navigator.serviceWorker.getRegistration();
        if (registration && registration.active) return 'active';
        if (!registration || (!registration.installing && !registration.waiting)) return 'failed';
        await new Promise((ok) => setTimeout(ok, 100));
      }
      return 'undecided';
    });
    if (outcome !== 'failed') fail(`an offline copy made while the site changed ended ${outcome}, not failed`);
    restore();
    await visit.reload({ waitUntil: 'commit' });
    const whole = await visit.evaluate(async () => {
      const registration = await Promise.race([navigator.serviceWorker.ready, new Promise((ok) => setTimeout(ok, 90_000))]);
      return !!(registration && registration.active);
    });
    if (!whole) fail('the visit after the new version went up made no offline copy');
  } finally {
    restore();
    await dispose();
  }
}

// A second tab while the first plays: it waits with a notice and writes nothing; the first goes
// on saving. "Continue here" makes the first save and stop, and the second starts from that save;
// what the second saves then is never overwritten by the first, not even when it is closed.
async function twoTabs(context, server) {
  const first = page;
  const second = await context.newPage();
  second.on('pageerror', (e) => pageErrors.push(`second tab: ${e}`));
  await second.goto(server.url, { waitUntil: 'commit' });
  await second.waitForSelector('#elsewhere[data-state="open"]:not([hidden])', { timeout: 60_000 });
  if (await second.evaluate(() => !!window.escapeTest)) fail('the second tab started the game while the first holds it');
  page = second;
  await shot('second-tab-waits');
  page = first;
  await first.bringToFront();  // a tab in the background gets no frames

  // The first tab plays on and saves: the kagami-mochi counted (8, 1, 4) and opened.
  if (!(await page.evaluate(() => window.escapeTest.showView('KAGAMIPASSUP')))) fail('cannot show KAGAMIPASSUP');
  await waitState(viewIs('KAGAMIPASSUP'), 'the view KAGAMIPASSUP');
  await waitTappable('ButtonPassManager.APush_Change1_1', 3000);
  for (const [handler, times] of [['ButtonPassManager.APush_Change1_1', 8], ['ButtonPassManager.APush_Change1_2', 1],
    ['ButtonPassManager.APush_Change1_3', 4]]) {
    for (let i = 0; i < times; i++) {
      const frame = (await state()).frame;
      await tap(handler, (s) => s.frame > frame, 'the tap reported');
      await sleep(60);
    }
  }
  await tap('MoveManager.AButton_Pass_Open2', storeIs('KEY_T2OPEN', 1), 'KEY_T2OPEN becoming 1', 4000);
  await waitState((s) => Number(s.committed.KEY_T2OPEN) === 1, 'the first tab committing KEY_T2OPEN while the second waits', 3000);

  // The second tab takes over.
  await second.bringToFront();
  await second.click('#elsewhere-continue');
  await first.waitForSelector('#elsewhere[data-state="moved"]:not([hidden])', { timeout: 20_000 });
  page = second;
  await waitTitle();
  if (await second.isVisible('#elsewhere')) fail('the second tab still shows its notice after taking over');
  await waitTappable('TitleManager.PushLoadGame', 6000);
  await tap('TitleManager.PushLoadGame', (s) => s.scene === 'TitleScene', 'the second tab continuing');
  await waitGameStart(Date.now());
  let st = await waitState(viewIs('WALL_FRONT'), 'the second tab in the game on WALL_FRONT');
  await closeAdvertisement('second-tab');
  for (const k of ['KEY_T1OPEN', 'KEY_HAVEITEM1', 'KEY_T2OPEN']) {
    if (Number(st.store[k]) !== 1) fail(`the second tab continues with ${k}=${st.store[k]}: the first tab's progress was lost`);
  }
  if (!(await page.evaluate(() => window.escapeTest.showView('KAGAMIPASSOPEN')))) fail('cannot show KAGAMIPASSOPEN');
  await waitState(viewIs('KAGAMIPASSOPEN'), 'the view KAGAMIPASSOPEN');
  await waitTappable('ItemManager.APush_Item2Get', 3000);  // shown by the next frames' display step
  await tap('ItemManager.APush_Item2Get', storeIs('KEY_HAVEITEM2', 1), 'KEY_HAVEITEM2 becoming 1');
  await waitState((s) => Number(s.committed.KEY_HAVEITEM2) === 1, 'the second tab committing KEY_HAVEITEM2', 3000);
  page = first;
  await first.bringToFront();
  await shot('first-tab-moved');
  await second.bringToFront();

  // The first tab, stopped, writes nothing more, not even as it closes.
  await first.close({ runBeforeUnload: true });
  page = second;
  await sleep(COMMIT_WAIT_MS);
  st = await state();
  if (Number(st.committed.KEY_HAVEITEM2) !== 1 || Number(st.committed.KEY_T2OPEN) !== 1) {
    fail(`after the first tab closed the save holds KEY_HAVEITEM2=${st.committed.KEY_HAVEITEM2} KEY_T2OPEN=${st.committed.KEY_T2OPEN}`);
  }
}

// localStorage full: a save that must grow cannot be written, the notice shows at once and the
// game goes on; once room is made the next try saves it and the notice goes. New Game over the
// saved game empties the save; the game scene then writes every key, which needs more room than
// the filled storage has left.
async function fullStorage() {
  await page.reload({ waitUntil: 'commit' });
  await waitTitle();
  await waitTappable('TitleManager.PushNewGame', 6000);
  await tap('TitleManager.PushNewGame', () => true, 'the question over the saved game');
  // The question opens on a frame after the press: wait for its button rather than racing it.
  await waitTappable('TitleManager.NewGameCheck_Yes', 6000);
  await tap('TitleManager.NewGameCheck_Yes', (s) => s.scene === 'TitleScene', 'New Game confirmed');
  const pressed = Date.now();
  // Emptied of progress (settings, kept apart from progress, may stay).
  const emptied = await waitState((s) => Object.keys(s.committed).every((k) => k.startsWith('KEY_SETTING_')),
    'the emptied save committed');
  if (Object.keys(emptied.committed).length) console.log(`kept by New Game: ${Object.keys(emptied.committed).join(', ')}`);
  const filled = await page.evaluate(() => {
    let n = 0;
    for (const size of [1 << 20, 1 << 14, 1 << 8, 1]) {
      const chunk = 'x'.repeat(size);
      try {
        for (;;) localStorage.setItem(`filler-${n++}`, chunk);
      } catch {
        // full at this size: on with smaller ones
      }
    }
    return n;
  });
  if ((await state()).cannotSave) fail('the notice is up before any write was refused');
  await waitGameStart(pressed);
  let st = await waitState((s) => s.cannotSave, 'the store reporting that it cannot save', 3000);
  if (st.committed.KEY_T1OPEN !== undefined) fail('the game scene\'s keys were committed although localStorage is full');
  await closeAdvertisement('storage-full');
  st = await waitState((s) => s.cannotSave && s.ad == null, 'the notice still up after the advertisement');
  await sleep(200);
  await shot('storage-full-notice');
  await page.evaluate((n) => {
    for (let i = 0; i < n; i++) localStorage.removeItem(`filler-${i}`);
  }, filled);
  st = await waitState((s) => !s.cannotSave && Number(s.committed.KEY_T1OPEN) === 0 && Number(s.committed.KEY_DATE2) === 1,
    'the whole save committed and the notice gone once there is room again', 3000);
  await sleep(200);
  await shot('storage-room-again');
}

// Every file the page asks for must be in the site (the browser's own favicon probe aside).
function checkMissing(server) {
  const missing = server.requests.filter((r) => r.status !== 200 && r.path !== '/favicon.ico');
  if (missing.length) fail(`the page asked for files the site lacks: ${missing.map((r) => `${r.path} (${r.status})`).join(', ')}`);
}

async function main() {
  if (!existsSync(join(SITE, 'index.html'))) fail(`no built site at ${SITE} (run make web)`);
  rmSync(ARTIFACTS, { recursive: true, force: true });
  mkdirSync(ARTIFACTS, { recursive: true });

  const server = await startServer(SITE);
  const exe = findChromium();
  const { context, dispose } = await launchPhone(chromium, exe);
  cleanUp = async () => {
    await dispose();
    await server.close();
  };
  try {
    page = context.pages()[0] || (await context.newPage());
    page.on('pageerror', (e) => pageErrors.push(String(e && e.stack ? e.stack.split('\n')[0] : e)));
    page.on('console', (m) => consoleLines.push(`[${m.type()}] ${m.text()}`));
    console.log(`site ${SITE} on ${server.url}, browser ${exe}`);

    // The preloader: the engine held back at the server while the title's other files arrive, so
    // the bar is seen moving.
    const siteManifest = JSON.parse(readFileSync(join(SITE, 'manifest.json'), 'utf8'));
    const releaseEngine = server.hold(`/${siteManifest.wasm.url}`);
    // The font is held back too, until after New Game: the title draws no text, so it must not
    // wait for it, and the story's first frame must wait for it rather than be laid out without it.
    const releaseFont = server.hold(`/${siteManifest.font.url}`);
    await page.goto(server.url, { waitUntil: 'commit' });
    await page.waitForFunction(() => parseInt(document.getElementById('loading-percent').textContent, 10) > 0, null,
      { polling: 20, timeout: TITLE_TIMEOUT_MS }).catch(() => fail('the preloader\'s bar never moved'));
    if (!(await page.isVisible('#loading-bar')) || (await page.evaluate(() => !!window.escapeTest))) {
      fail('the preloader is not showing while the engine is held back');
    }
    await shot('preloader');
    releaseEngine();

    // The title, from navigation start.
    const titleMs = await waitTitle();
    const timing = await page.evaluate(() => (window.EscapeAssets && window.EscapeAssets.timing) || null);
    console.log(`title drawn ${titleMs.toFixed(0)} ms after navigation start${timing ? ` (loader: ${JSON.stringify(Object.fromEntries(Object.entries(timing).map(([k, v]) => [k, Math.round(v)])))})` : ''}`);
    let st = await state();
    if (st.scene !== 'TitleScene' || st.view !== '') fail(`the first scene is "${st.scene}" view "${st.view}", not the title`);
    await shot('title');
    if (await page.evaluate(() => window.EscapeAssets.fontReady)) fail('the font was in before the title, though held back');
    // The title's pictures, in the language it shows, came before it: none was asked for late.
    const late = await page.evaluate(() => window.EscapeAssets.pictures.askedEarly.size);
    if (late) fail(`the title drew ${late} picture(s) not fetched before it`);
    // The house banner's words wait for the font, but the title goes on without it meanwhile: its
    // prompt keeps blinking and no spinner covers it.
    const drawnBefore = (await state()).drawn;
    await sleep(1000);
    if ((await state()).drawn <= drawnBefore + 5) fail('the title stopped drawing while the font was held back');
    if (await page.evaluate(() => document.getElementById('waiting').classList.contains('on'))) fail('the spinner covers the title while the font is held back');
    checkMissing(server);
    for (const f of [siteManifest.wasm.url, siteManifest.engine.url]) {
      if (!server.requests.some((r) => r.path === `/${f}`)) fail(`the page never loaded ${f}`);
    }

    // New Game once the start-up cover has lifted. On a first run there is nothing to continue.
    await waitTappable('TitleManager.PushNewGame', 6000);
    if (await tapPoint('TitleManager.PushLoadGame')) fail('Continue is offered on a first run, with nothing saved');
    await shot('title-buttons');

    // The privacy-policy link opens its configured address in a new tab and leaves the game as it was.
    const PRIVACY_URL = 'https://example.org/privacy';
    await context.route(PRIVACY_URL, (route) => route.fulfill({ contentType: 'text/html', body: '<p>privacy</p>' }));
    const opened = context.waitForEvent('page', { timeout: 3000 }).catch(() => null);
    await tap('TitleManager.AAPush_Puraibasi', (s) => s.scene === 'TitleScene', 'the title staying');
    const tab = await opened;
    if (!tab) fail('the privacy-policy link opened no new tab');
    await tab.waitForLoadState('domcontentloaded').catch(() => {});
    if (tab.url() !== PRIVACY_URL) fail(`the privacy-policy link opened ${tab.url()}, not ${PRIVACY_URL}`);
    await tab.close();
    if (page.url().startsWith(PRIVACY_URL)) fail('the game page itself went to the privacy-policy page');
    // Every picture in first, so that nothing but the font can hold a frame back.
    await page.waitForFunction(() => window.EscapeAssets.pictures.blobs.every((b) => b), null,
      { polling: 100, timeout: TITLE_TIMEOUT_MS }).catch(() => fail('the pictures never all arrived'));
    await tap('TitleManager.PushNewGame', (s) => s.scene === 'TitleScene', 'the title starting the game');
    const pressed = Date.now();
    // The start cover's story is text: without the font its frames are not shown, only the spinner.
    const spinning = () => page.evaluate(() => document.getElementById('waiting').classList.contains('on'));
    await page.waitForFunction(() => document.getElementById('waiting').classList.contains('on'), null,
      { polling: 20, timeout: 5000 }).catch(() => {});
    await sleep(1000);
    if (!(await spinning())) fail('the story was drawn without its font (no spinner while the font was held back)');
    releaseFont();
    await page.waitForFunction(() => window.EscapeAssets.fontReady && !document.getElementById('waiting').classList.contains('on'),
      null, { polling: 20, timeout: TITLE_TIMEOUT_MS }).catch(() => fail('the story never showed once the font was in'));
    if (!server.requests.some((r) => r.path === `/${siteManifest.font.url}`)) fail(`the page never loaded ${siteManifest.font.url}`);
    await sleep(Math.max(0, 2500 - (Date.now() - pressed)));
    await shot('start-cover');
    const start = await waitGameStart(pressed);
    st = start.st;
    console.log(`game scene ${start.took} ms after New Game`);
    st = await waitState(viewIs('WALL_FRONT'), 'the game starting on WALL_FRONT');
    if (await closeAdvertisement('new-game')) console.log('closed the advertisement after New Game');
    if (Number(st.store.KEY_HAVEITEM1) !== 0 || Number(st.store.KEY_T1OPEN) !== 0) {
      fail(`a new game starts with KEY_HAVEITEM1=${st.store.KEY_HAVEITEM1} KEY_T1OPEN=${st.store.KEY_T1OPEN}`);
    }
    await shot('wall-front');

    // The first bar slot looks like the third while both are empty; the item will change that.
    const slot1 = await pointOf('ItemManager.PushItem1sentaku');
    const slot3 = await pointOf('ItemManager.PushItem3sentaku');
    const emptyGap = distance(await look(slot1, 24), await look(slot3, 24));
    if (emptyGap > SAME_MAX) fail(`the two empty bar slots look different (${emptyGap.toFixed(1)})`);

    // Round the walls: right, then left again.
    await tap('MoveManager.PushButtonRight', viewIs('WALL_RIGHT'), 'the view turning to WALL_RIGHT');
    await shot('wall-right');
    await tap('MoveManager.PushButtonLeft', viewIs('WALL_FRONT'), 'the view turning back to WALL_FRONT');

    // To the daruma's lock: the round shelf, the daruma on it, its eyes.
    await tap('MoveManager.AAAMaruTana', viewIs('MARUTANA'), 'the view MARUTANA');
    await shot('marutana');
    await tap('MoveManager.AAADarumapass', viewIs('DARUMAPASS'), 'the view DARUMAPASS');
    await tap('MoveManager.AAADarumapassup', viewIs('DARUMAPASSUP'), 'the view DARUMAPASSUP');
    await shot('daruma-lock');

    // A tap between the two eyes reaches no button and changes nothing: lastTap reports misses,
    // so a tap that misses its button cannot pass for one that landed.
    const eyeL = await pointOf('ButtonPassManager.Push_Iroiro1_1');
    const eyeR = await pointOf('ButtonPassManager.Push_Iroiro1_2');
    const blank = { x: (eyeL.x + eyeR.x) / 2, y: (eyeL.y + eyeR.y) / 2 };
    const beforeBlank = { st: await state(), l: await look(eyeL), r: await look(eyeR) };
    await touch(blank);
    await waitState(
      (s) => s.lastTap && s.lastTap.hit === null && s.frame > beforeBlank.st.frame + 2,
      'a tap between the eyes reported as reaching nothing',
    );
    await sleep(150);
    const afterBlank = await state();
    if (afterBlank.view !== 'DARUMAPASSUP') fail(`a tap on nothing changed the view to ${afterBlank.view}`);
    // A still view costs the canvas nothing: frames go on running, none is drawn.
    await sleep(500);
    const stillTo = await state();
    if (stillTo.frame < afterBlank.frame + 10) fail(`frames stopped on a still view (${afterBlank.frame} to ${stillTo.frame})`);
    if (stillTo.drawn !== afterBlank.drawn)
      fail(`a still view drew ${stillTo.drawn - afterBlank.drawn} frames in half a second`);
    const changedKeys = Object.keys({ ...beforeBlank.st.store, ...afterBlank.store }).filter(
      (k) => String(beforeBlank.st.store[k]) !== String(afterBlank.store[k]),
    );
    if (changedKeys.length) fail(`a tap on nothing changed ${changedKeys.join(', ')}`);
    if (distance(beforeBlank.l, await look(eyeL)) > SAME_MAX || distance(beforeBlank.r, await look(eyeR)) > SAME_MAX) {
      fail('a tap on nothing turned an eye');
    }

    // The eyes: left blue (2 taps), right green (3 taps). Each tap must turn its eye; the same
    // point tapped twice reports the same lastTap, so the picture is what tells the taps apart.
    for (const [handler, pt, times] of [
      ['ButtonPassManager.Push_Iroiro1_1', eyeL, 2],
      ['ButtonPassManager.Push_Iroiro1_2', eyeR, 3],
    ]) {
      for (let i = 1; i <= times; i++) {
        const before = await look(pt);
        await tap(handler, () => true, 'the tap reported');
        const until = Date.now() + 2000;
        let d = 0;
        while ((d = distance(before, await look(pt))) < CHANGED_MIN) {
          if (Date.now() > until) fail(`tap ${i} of ${times} on ${handler} did not turn the eye (change ${d.toFixed(1)})`);
          await sleep(50);
        }
      }
    }
    await shot('daruma-eyes');
    st = await tap('MoveManager.AButton_Pass_Open1', (s) => storeIs('KEY_T1OPEN', 1)(s) && viewIs('DARUMAPASSOPEN')(s),
      'KEY_T1OPEN becoming 1 with the view DARUMAPASSOPEN', 4000);
    await shot('daruma-open');

    // Saved: what localStorage holds, after the quarter-second commit.
    await sleep(COMMIT_WAIT_MS);
    const committed = await waitState(
      (s) => Number(s.committed.KEY_T1OPEN) === 1,
      'KEY_T1OPEN committed as 1',
      2000,
    );
    if (Number(committed.committed.KEY_DATE2) !== 1) fail(`KEY_DATE2 (a saved game exists) is committed as ${committed.committed.KEY_DATE2}`);
    if ((await page.evaluate(() => window.localStorage.length)) === 0) fail('state() reports committed keys but localStorage is empty');
    // The backup copy follows the lock's opening within a few seconds, without a scene change.
    {
      const until = Date.now() + 6000;
      const same = () => page.evaluate(() => {
        const save = window.localStorage.getItem('escape.save');
        return save !== null && save === window.localStorage.getItem('escape.save.bak');
      });
      while (!(await same())) {
        if (Date.now() > until) fail('the backup copy escape.save.bak did not follow the opened lock within 6 s');
        await sleep(100);
      }
    }

    // The item inside, into the bar, and the page left at once: leaving must save what the
    // quarter-second commit has not yet written.
    await tap('ItemManager.APush_Item1Get', storeIs('KEY_HAVEITEM1', 1), 'KEY_HAVEITEM1 becoming 1');
    const beforeLeaving = await state();
    if (await tapPoint('ItemManager.APush_Item1Get')) fail('the item can still be taken after it was taken');
    const itemGap = distance(await look(slot1, 24), await look(slot3, 24));
    if (itemGap < CHANGED_MIN) fail(`the item taken does not show in the first bar slot (change ${itemGap.toFixed(1)})`);
    await shot('item-taken');

    // A reload, then Continue: the game picks up at the front wall with the lock open and the
    // item in the bar.
    await page.reload({ waitUntil: 'commit' });
    const reloadMs = await waitTitle();
    console.log(`title drawn ${reloadMs.toFixed(0)} ms after the reload`);
    const reloaded = await state();
    if (Number(reloaded.committed.KEY_HAVEITEM1) !== 1) fail('the item taken just before leaving the page was not saved');
    console.log(Number(beforeLeaving.committed.KEY_HAVEITEM1) === 1
      ? 'the item was committed before the page was left (the commit on leaving was not needed this time)'
      : 'the item was saved by the commit on leaving the page');
    st = await state();
    if (st.scene !== 'TitleScene') fail(`the reload shows "${st.scene}", not the title`);
    await waitTappable('TitleManager.PushLoadGame', 6000);
    await shot('title-continue');
    await tap('TitleManager.PushLoadGame', (s) => s.scene === 'TitleScene', 'the title starting the saved game');
    const resumed = await waitGameStart(Date.now());
    console.log(`game scene ${resumed.took} ms after Continue`);
    st = await waitState(viewIs('WALL_FRONT'), 'the continued game on WALL_FRONT');
    if (await closeAdvertisement('continue')) console.log('closed the advertisement after Continue');
    for (const k of ['KEY_T1OPEN', 'KEY_HAVEITEM1', 'KEY_DATE2']) {
      if (Number(st.store[k]) !== 1) fail(`after Continue ${k} is ${st.store[k]}, not 1`);
    }
    const keptGap = distance(await look(slot1, 24), await look(slot3, 24));
    if (keptGap < CHANGED_MIN) fail(`after Continue the first bar slot is empty (change ${keptGap.toFixed(1)})`);
    await shot('continued');
    await tap('MoveManager.AAAMaruTana', viewIs('MARUTANA'), 'the view MARUTANA');
    await tap('MoveManager.AAADarumapass', viewIs('DARUMAPASSOPEN'), 'the opened lock, DARUMAPASSOPEN');
    if (await tapPoint('ItemManager.APush_Item1Get')) fail('after Continue the taken item is back in the opened lock');
    await shot('lock-still-open');
    checkPageErrors();
    checkMissing(server);

    await installableAndOffline(context, server);
    await twoTabs(context, server);
    await fullStorage();
    checkPageErrors();
    await newVersionDuringCopy(exe, server);
    console.log(`bar slot signature gaps: empty ${emptyGap.toFixed(1)}, item ${itemGap.toFixed(1)}, after Continue ${keptGap.toFixed(1)}`);
  } catch (e) {
    const missing = server.requests.filter((r) => r.status !== 200 && r.path !== '/favicon.ico');
    if (missing.length) console.error(`files the page asked for and did not get: ${missing.map((r) => `${r.path} (${r.status})`).join(', ')}`);
    if (page) {
      await shot('failure').catch(() => {});
      const st = await state().catch(() => null);
      if (st && Array.isArray(st.log) && st.log.length) console.error(`game log (last lines):\n  ${st.log.slice(-15).join('\n  ')}`);
    }
    throw e;
  } finally {
    writeFileSync(join(ARTIFACTS, 'console.txt'), consoleLines.join('\n') + '\n');
    writeFileSync(join(ARTIFACTS, 'requests.txt'), server.requests.map((r) => `${r.status} ${r.method} ${r.path}`).join('\n') + '\n');
    await cleanUp();
  }
}

let verdict;
try {
  await main();
  verdict = null;
} catch (e) {
  verdict = e instanceof Failure ? e.message : e && e.stack ? e.stack : String(e);
}
if (shots.length) console.log(`screenshots:\n  ${shots.join('\n  ')}\nbrowser console and requests: ${join(ARTIFACTS, 'console.txt')}, requests.txt`);
const took = ((Date.now() - started) / 1000).toFixed(1);
if (verdict) console.error(`FAIL (after ${took} s): ${verdict}`);
else console.log(`PASS: the phone test in ${took} s`);
clearTimeout(watchdog);
process.exit(verdict ? 1 : 0);
