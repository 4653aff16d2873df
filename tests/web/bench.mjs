// `make bench-web`: the browser version measured as a phone user meets it, in headless Chromium
// dressed as a phone. Prints the bytes on the wire of a first visit, the time from navigation to
// the title drawn (cold under a slow mobile network, warm, and offline), the renderer's memory
// after every view, and the frames' work times on a still view and during a fade.
//
// Settings (environment): ESCAPE_SITE (default build-web/site), CHROMIUM (the browser).
import { existsSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { findChromium, launchPhone, processMemory, startServer } from './lib.mjs';

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), '../..');
const SITE = resolve(process.env.ESCAPE_SITE || join(ROOT, 'build-web/site'));
// A slow mobile connection: 1.6 Mbit/s down, 750 kbit/s up, 150 ms latency.
const SLOW = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 };
const FAST = { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 };
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

const mb = (n) => (n / 1e6).toFixed(2);
function percentiles(values) {
  const v = [...values].sort((a, b) => a - b);
  const at = (q) => (v.length ? v[Math.min(v.length - 1, Math.floor(q * v.length))] : NaN);
  return `p50 ${at(0.5).toFixed(2)} ms, p95 ${at(0.95).toFixed(2)} ms, p99 ${at(0.99).toFixed(2)} ms, max ${(v[v.length - 1] ?? NaN).toFixed(2)} ms (${v.length} frames)`;
}

// Navigation to the title drawn, on the slow network, in a new profile of the given language.
async function coldTitle(server, locale) {
  const { context, dispose } = await launchPhone(chromium, findChromium(), { locale });
  try {
    const page = context.pages()[0] || (await context.newPage());
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', SLOW);
    await page.goto(server.url, { waitUntil: 'commit' });
    const handle = await page.waitForFunction(
      () => window.escapeTest && window.escapeTest.ready === true && performance.now(),
      null,
      { polling: 10, timeout: 120_000 },
    );
    return handle.jsonValue();
  } finally {
    await dispose();
  }
}

async function main() {
  if (!existsSync(join(SITE, 'index.html'))) throw new Error(`no built site at ${SITE} (run make web)`);
  const server = await startServer(SITE);
  const { context, dispose, profile } = await launchPhone(chromium, findChromium());
  const wire = () => server.requests.reduce((n, r) => n + r.bytes, 0);
  try {
    let page = context.pages()[0] || (await context.newPage());
    const cdp = await context.newCDPSession(page);
    await cdp.send('Network.enable');
    const titleAfterNavigation = async (what) => {
      const handle = await page.waitForFunction(
        () => window.escapeTest && window.escapeTest.ready === true && performance.now(),
        null,
        { polling: 10, timeout: 120_000 },
      ).catch(() => null);
      if (!handle) throw new Error(`no title ${what}`);
      return handle.jsonValue();
    };

    // Cold: a fresh profile on the slow network.
    await cdp.send('Network.emulateNetworkConditions', SLOW);
    await page.goto(server.url, { waitUntil: 'commit' });
    const cold = await titleAfterNavigation('on the first visit');
    const beforeTitle = wire();
    // The rest of the first visit: everything in the background, and the offline copy.
    await page.waitForFunction(() => window.EscapeAssets && window.EscapeAssets.timing.all, null, { polling: 100, timeout: 300_000 });
    const offlineReady = await page.evaluate(async () => {
      if (!navigator.serviceWorker) return false;
      const registration = await navigator.serviceWorker.getRegistration();
      if (!registration) return false;
      const until = Date.now() + 120_000;
      while (!registration.active && Date.now() < until) await new Promise((ok) => setTimeout(ok, 100));
      return !!registration.active;
    });
    const allMs = await page.evaluate(() => window.EscapeAssets.timing.all);
    const firstVisit = wire();
    console.log(`first visit: ${mb(firstVisit)} MB on the wire (${mb(beforeTitle)} MB before the title), ` +
      `everything in after ${(allMs / 1000).toFixed(1)} s on the slow network`);
    const timing = await page.evaluate(() => window.EscapeAssets.timing);
    console.log(`title, cold (1.6 Mbit/s down, 750 kbit/s up, 150 ms): ${cold.toFixed(0)} ms after navigation ` +
      `(its files in after ${timing.fetched.toFixed(0)} ms, engine started after ${timing.started.toFixed(0)} ms)`);

    // More first visits, each in a fresh profile, half of them in a Japanese phone's language
    // (the title's pictures differ by language): one load alone says little on a busy machine.
    const colds = [cold];
    for (const locale of ['ja-JP', 'en-US', 'ja-JP', 'en-US']) colds.push(await coldTitle(server, locale));
    colds.sort((a, b) => a - b);
    console.log(`title, cold, ${colds.length} first visits (ja-JP and en-US): median ${colds[colds.length >> 1].toFixed(0)} ms, ` +
      `range ${colds[0].toFixed(0)}-${colds[colds.length - 1].toFixed(0)} ms`);

    // Warm: the same profile, the same slow network.
    await page.reload({ waitUntil: 'commit' });
    const warm = await titleAfterNavigation('with a warm cache');
    console.log(`title, warm (same network): ${warm.toFixed(0)} ms`);

    // Offline: the network gone, the server too.
    if (offlineReady) {
      await context.setOffline(true);
      server.setOffline(true);
      await page.reload({ waitUntil: 'commit' }).catch(() => {});
      const offline = await titleAfterNavigation('offline').catch(() => null);
      console.log(`title, offline: ${offline === null ? 'not reached' : `${offline.toFixed(0)} ms`}`);
      server.setOffline(false);
      await context.setOffline(false);
    } else {
      console.log('title, offline: no service worker, not measured');
    }

    // Memory and frames, on a fast network, in a tab of its own (a renderer that has not held the
    // three loads before): New Game, the start cover's fade, every view.
    await cdp.send('Network.emulateNetworkConditions', FAST);
    await page.close();
    page = await context.newPage();
    await page.goto(server.url, { waitUntil: 'commit' });
    await titleAfterNavigation('in a new tab');
    const tapHandler = async (handler, timeout = 10_000) => {
      const until = Date.now() + timeout;
      let p;
      while (!(p = await page.evaluate((h) => window.escapeTest.tapPoint(h), handler))) {
        if (Date.now() > until) throw new Error(`${handler} never became tappable`);
        await sleep(50);
      }
      const box = await page.locator('#game').boundingBox();
      await page.touchscreen.tap(box.x + p.x, box.y + p.y);
    };
    const state = () => page.evaluate(() => window.escapeTest.state());
    // New Game once the start-up cover lets taps through (a tap under it is taken by the cover).
    await sleep(3000);
    await tapHandler('TitleManager.PushNewGame');
    await sleep(300);
    // Over a saved game New Game asks first.
    if (await page.evaluate(() => window.escapeTest.tapPoint('TitleManager.NewGameCheck_Yes'))) {
      await tapHandler('TitleManager.NewGameCheck_Yes');
    }
    await page.evaluate(() => window.escapeTest.frameTimes());
    await sleep(4000);  // the start cover fades to ink over 5 s
    const fade = await page.evaluate(() => window.escapeTest.frameTimes());
    for (const until = Date.now() + 30_000; (await state()).scene !== 'GameScene' || (await state()).ad; await sleep(100)) {
      if ((await state()).ad?.closable) await tapHandler('ad.close');
      if (Date.now() > until) {
        const st = await state();
        throw new Error(`New Game did not lead to the game scene (${JSON.stringify({ scene: st.scene, lastTap: st.lastTap, ad: st.ad, log: st.log.slice(-5) })})`);
      }
    }

    const views = await page.evaluate(() => window.escapeTest.views());
    const memory = [];
    for (const view of views) {
      if (!(await page.evaluate((v) => window.escapeTest.showView(v), view))) throw new Error(`cannot show ${view}`);
      // Shown once a few frames have run and none waits for pictures (a view that looks like the
      // one before is not drawn again).
      const frame = (await state()).frame;
      await page.waitForFunction((f) => window.escapeTest.state().frame > f + 2 &&
        !document.getElementById('waiting').classList.contains('on'), frame, { polling: 20, timeout: 30_000 });
      const kinds = processMemory(profile);
      if (!kinds.renderer) throw new Error(`no renderer among the browser's processes: ${JSON.stringify(kinds)}`);
      const renderer = kinds.renderer.reduce((a, b) => (b.rss > a.rss ? b : a));
      const pictures = await page.evaluate(() => window.EscapeAssets.pictures.bytes / 1e6);
      memory.push({ view, renderer: renderer.rss, own: renderer.own, pictures, all: Object.values(kinds).flat().reduce((n, p) => n + p.rss, 0) });
    }
    await page.evaluate(() => window.escapeTest.showView('WALL_FRONT'));
    await sleep(500);
    await page.evaluate(() => window.escapeTest.frameTimes());
    await sleep(3000);
    const still = await page.evaluate(() => window.escapeTest.frameTimes());

    const worst = memory.reduce((a, b) => (b.renderer > a.renderer ? b : a));
    const last = memory[memory.length - 1];
    console.log(`renderer memory (resident) over ${memory.length} views: highest ${worst.renderer.toFixed(0)} MB ` +
      `(after ${worst.view}; ${worst.own.toFixed(0)} MB of it its own, the rest the browser's shared code), ` +
      `after the last ${last.renderer.toFixed(0)} MB; decoded pictures at most ` +
      `${Math.max(...memory.map((m) => m.pictures)).toFixed(0)} MB; all browser processes at most ` +
      `${Math.max(...memory.map((m) => m.all)).toFixed(0)} MB`);
    console.log(`  after each view (MB): ${memory.map((m) => `${m.view} ${m.renderer.toFixed(0)}`).join(', ')}`);
    console.log(`frame work, still view: ${percentiles(still)}`);
    console.log(`frame work, during the start cover's fade: ${percentiles(fade)}`);
  } finally {
    await dispose();
    await server.close();
  }
}

try {
  await main();
  process.exit(0);
} catch (e) {
  console.error(`bench-web failed: ${e && e.stack ? e.stack : e}`);
  process.exit(1);
}
