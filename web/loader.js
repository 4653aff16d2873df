// Loads what the title needs (the engine, the scenes, the title's pictures) behind a progress bar,
// starts the engine, then fetches the rest in the background in the order the game meets it
// (manifest.json lists it so), the font first: the title's first frame has no text, and a frame
// with text waits for the font as one with a picture still on its way waits for the picture.
// Pictures are kept as compressed bytes and decoded when first drawn; decoded pictures are held
// under a byte budget, the least recently drawn released first. A picture asked for before its
// bytes are in jumps the queue.
'use strict';

(() => {
  // Enough requests in flight to keep the connection busy, few enough that the ones the game
  // waits for are not stuck behind many others.
  const PARALLEL_FETCHES = 6;
  // If the engine never reports its first frame, do not leave the loading screen over it forever.
  const READY_FALLBACK_MS = 4000;
  // Decoded pictures (4 bytes a pixel) held at most: a full view at its drawn size is about 5 MB,
  // the game's frame (bar, buttons, covers) about 7 MB, so this keeps the last several views; a
  // phone's tab is given a few hundred MB in all.
  const PICTURE_BUDGET_BYTES = 40 * 1024 * 1024;

  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextClass || !window.FontFace || !window.WebAssembly) {
    document.getElementById('loading-label').textContent =
      'このブラウザでは遊べません / This browser cannot run the game (no Web Audio, FontFace or WebAssembly)';
    return;
  }

  const canvas = document.getElementById('game');
  const ui = {
    screen: document.getElementById('loading'),
    label: document.getElementById('loading-label'),
    bar: document.getElementById('loading-bar'),
    percent: document.getElementById('loading-percent'),
    error: document.getElementById('loading-error'),
    message: document.getElementById('loading-message'),
    waiting: document.getElementById('waiting'),
  };
  document.getElementById('loading-retry').addEventListener('click', () => location.reload());

  let failed = false;
  function fail(message, cause) {
    if (cause) console.error(message, cause); else console.error(message);
    if (failed) return;
    failed = true;
    ui.label.textContent = '読み込みに失敗しました / Loading failed';
    ui.message.textContent = message;
    ui.error.hidden = false;
    ui.screen.classList.remove('done');
  }

  class LoadError extends Error {}

  // Fetches a whole file, reporting each arrived chunk so the bar moves during big files too.
  async function fetchBytes(url, onBytes = () => {}) {
    let response;
    try {
      response = await fetch(url);
    } catch (e) {
      throw new LoadError(`${url}: network error (${e.message})`);
    }
    if (!response.ok) throw new LoadError(`${url}: HTTP ${response.status} ${response.statusText}`);
    if (!response.body || !response.body.getReader) {
      const buffer = await response.arrayBuffer();
      onBytes(buffer.byteLength);
      return buffer;
    }
    const reader = response.body.getReader();
    const chunks = [];
    let size = 0;
    for (;;) {
      let part;
      try {
        part = await reader.read();
      } catch (e) {
        throw new LoadError(`${url}: connection lost (${e.message})`);
      }
      if (part.done) break;
      chunks.push(part.value);
      size += part.value.length;
      onBytes(part.value.length);
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes.buffer;
  }

  // --- one tab at a time writes the save -------------------------------------------------------
  // The tab holding the Web Lock "escape.save" plays and saves. A tab opened meanwhile waits with a
  // notice; "continue here" asks the holder (over a BroadcastChannel) to let go: it commits its
  // save, stops and releases the lock, and only then does the new tab start, reading that save.
  // Without Web Locks (older browsers) every tab plays as before.
  const SAVE_LOCK = 'escape.save';
  const channel = window.BroadcastChannel ? new BroadcastChannel('escape.save') : null;
  const elsewhere = {
    box: document.getElementById('elsewhere'),
    message: document.getElementById('elsewhere-message'),
    button: document.getElementById('elsewhere-continue'),
  };
  const ELSEWHERE_TEXT = {
    open: 'このゲームは別のタブで開いています。\nここで続けると、あちらのタブは保存して止まります。\nThe game is open in another tab. Continue here, and that tab saves and stops.',
    waiting: '別のタブが保存を終えるのを待っています…\nWaiting for the other tab to save and let go…',
    moved: 'このゲームは別のタブで続いています。\nThe game goes on in another tab.',
  };
  function showElsewhere(state, onContinue) {
    elsewhere.message.innerText = ELSEWHERE_TEXT[state];
    elsewhere.button.hidden = !onContinue;
    elsewhere.button.onclick = onContinue || null;
    elsewhere.box.dataset.state = state;
    elsewhere.box.hidden = false;
  }

  // Holds the lock until another tab asks for the game.
  function holdSave() {
    return new Promise((release) => {
      if (!channel) return;
      channel.onmessage = (e) => {
        if (e.data !== 'take-over') return;
        assets.handedOver = true;
        if (window.Module && window.Module._escape_web_hand_over) window.Module._escape_web_hand_over();
        channel.onmessage = null;
        release();
        showElsewhere('moved', () => location.reload());
      };
    });
  }

  // Resolves once this tab may write the save.
  function claimSave() {
    if (!navigator.locks || !navigator.locks.request) return Promise.resolve();
    return new Promise((resolve) => {
      navigator.locks.request(SAVE_LOCK, { ifAvailable: true }, (lock) => {
        if (lock) {
          resolve();
          return holdSave();
        }
        showElsewhere('open', () => {
          showElsewhere('waiting');
          navigator.locks.request(SAVE_LOCK, () => {
            elsewhere.box.hidden = true;
            resolve();
            return holdSave();
          });
          if (channel) channel.postMessage('take-over');
        });
        return null;
      }).catch(() => resolve());
    });
  }

  // --- pictures: compressed bytes in memory, decoded on demand under a budget -------------------
  class Pictures {
    constructor(entries, onChange) {
      this.entries = entries;                  // manifest entries, by index
      this.index = new Map(entries.map((e, i) => [e.id, i]));
      this.blobs = new Array(entries.length).fill(null);
      this.decoded = new Array(entries.length).fill(null);  // what the painter draws
      this.decoding = new Set();
      this.lastUsed = new Float64Array(entries.length);
      this.bytes = 0;
      this.frame = 0;
      this.onChange = onChange;                // (index, decodedNow) for the engine
      this.wanted = () => {};                  // set by the fetch queue: fetch this one next
      this.askedEarly = new Set();             // pictures drawn before their bytes were in
    }

    sizeOf(i) {
      return this.entries[i].w * this.entries[i].h * 4;
    }

    arrived(i, blob) {
      this.blobs[i] = blob;
      if (this.lastUsed[i] > 0 && !this.decoded[i]) this.decode(i);  // asked for while on its way
    }

    // The engine's frame uses these pictures: true when every one can be drawn now. The others are
    // decoded (or fetched first), and the frame is not shown until they are.
    want(indices) {
      this.frame += 1;
      let all = true;
      for (const i of indices) {
        this.lastUsed[i] = this.frame;
        if (this.decoded[i]) continue;
        all = false;
        if (this.blobs[i]) {
          this.decode(i);
        } else {
          this.askedEarly.add(i);
          this.wanted(this.entries[i].url);
        }
      }
      return all;
    }

    async decode(i) {
      if (this.decoding.has(i) || this.decoded[i]) return;
      this.decoding.add(i);
      try {
        const picture = window.createImageBitmap ? await createImageBitmap(this.blobs[i]) : await this.element(i);
        this.decoded[i] = picture;
        this.bytes += this.sizeOf(i);
        this.onChange(i, true);
        this.release();
      } catch (e) {
        fail(`${this.entries[i].url}: could not be decoded (${e.message || e})`, e);
      } finally {
        this.decoding.delete(i);
      }
    }

    element(i) {
      return new Promise((resolve, reject) => {
        const image = new Image();
        const url = URL.createObjectURL(this.blobs[i]);
        image.onload = () => {
          URL.revokeObjectURL(url);
          resolve(image);
        };
        image.onerror = () => reject(new Error('not a picture'));
        image.src = url;
      });
    }

    // Over budget: the least recently drawn go first, never one drawn in the last two frames.
    release() {
      if (this.bytes <= PICTURE_BUDGET_BYTES) return;
      const held = [];
      this.decoded.forEach((p, i) => {
        if (p && this.lastUsed[i] < this.frame - 1) held.push(i);
      });
      held.sort((a, b) => this.lastUsed[a] - this.lastUsed[b]);
      for (const i of held) {
        if (this.bytes <= PICTURE_BUDGET_BYTES) break;
        if (this.decoded[i].close) this.decoded[i].close();
        this.decoded[i] = null;
        this.bytes -= this.sizeOf(i);
        this.onChange(i, false);
      }
    }
  }

  // The language the game will start in, so that the title's pictures of that language come first:
  // the one it last played in (the game tells the page, below), else the browser's first choice
  // read as the game reads it on a first start (Japanese, or English for any other). A wrong guess
  // costs only time: the game asks for whatever picture it draws.
  const LANGUAGE_ITEM = 'escape.language';
  function startLanguage() {
    try {
      const told = window.localStorage.getItem(LANGUAGE_ITEM);
      if (told) return told;
    } catch (e) {
      // no localStorage: the browser's choice, as the game makes it
    }
    const first = (navigator.languages && navigator.languages[0]) || navigator.language || 'ja';
    return /^ja([-_]|$)/i.test(first) ? 'ja' : 'en';
  }

  const assets = {
    pictures: null,      // Pictures, once the manifest is read
    sizes: new Map(),    // sprite id -> [width, height], of every picture of the site
    sounds: new Map(),   // clip id -> AudioBuffer, as they arrive
    soundIds: new Set(), // every clip of the site
    audio: new AudioContextClass(),
    fontFamily: 'EscapeGothic',
    fontReady: false,    // the painter lays out no text before the game's own font is in
    timing: {},          // milliseconds since navigation: title set fetched, started, title, all
    showWaiting: (on) => { ui.waiting.classList.toggle('on', !!on); },
    // The game's language, told by the engine whenever it changes: the next visit's guess.
    tellLanguage: (code) => {
      try {
        if (window.localStorage.getItem(LANGUAGE_ITEM) !== code) window.localStorage.setItem(LANGUAGE_ITEM, code);
      } catch (e) {
        // storage refused: the next visit guesses from the browser's choice
      }
    },
  };
  window.EscapeAssets = assets;

  // Browsers keep audio suspended until the player touches the page. Listen for good: iOS can
  // suspend the context again after a call or when the tab was in the background.
  const resumeAudio = () => {
    if (assets.audio.state !== 'running') assets.audio.resume().catch(() => {});
  };
  for (const type of ['pointerdown', 'touchstart', 'touchend', 'keydown']) {
    window.addEventListener(type, resumeAudio, { capture: true, passive: true });
  }
  // A long press would open the image menu; a pinch on iOS Safari ignores user-scalable=no.
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('gesturestart', (e) => e.preventDefault());

  function decodeAudio(buffer) {
    // Older Safari only knows the callback form; newer browsers return a promise as well.
    return new Promise((resolve, reject) => {
      const promise = assets.audio.decodeAudioData(buffer, resolve, reject);
      if (promise && promise.catch) promise.catch(reject);
    });
  }

  // What each kind of file becomes once its bytes are in.
  const arrive = {
    picture: async (entry, buffer) => {
      assets.pictures.arrived(assets.pictures.index.get(entry.id), new Blob([buffer], { type: 'image/webp' }));
    },
    sound: async (entry, buffer) => {
      const decoded = await decodeAudio(buffer);
      // A looping clip carries a little of its other end on both sides: it loops between these.
      if (entry.loop) decoded.escapeLoop = entry.loop;
      assets.sounds.set(entry.id, decoded);
      window.dispatchEvent(new CustomEvent('escape-sound', { detail: entry.id }));
    },
    font: async (entry, buffer) => {
      const face = new FontFace(assets.fontFamily, buffer);
      await face.load();
      document.fonts.add(face);
      assets.fontReady = true;
    },
  };

  // Fetches tasks with a bounded number in flight; `first(url)` moves a task to the front. With
  // `retry`, a file that cannot be had now (the network lost while playing) is asked for again a
  // little later instead of stopping the page.
  const RETRY_MS = 3000;
  function fetchQueue(tasks, onBytes, retry = false) {
    const waiting = tasks.slice();
    const byUrl = new Map(tasks.map((t) => [t.url, t]));
    const decodes = [];
    const run = async () => {
      while (!failed && waiting.length) {
        const task = waiting.shift();
        let buffer;
        try {
          buffer = await fetchBytes(task.url, onBytes);
        } catch (e) {
          if (!retry || !(e instanceof LoadError)) throw e;
          console.warn(`${e.message}; asking again in ${RETRY_MS / 1000} s`);
          await new Promise((ok) => setTimeout(ok, RETRY_MS));
          waiting.push(task);
          continue;
        }
        decodes.push(task.then(buffer));
      }
    };
    const done = Promise.all(Array.from({ length: Math.min(PARALLEL_FETCHES, tasks.length) }, run))
      .then(() => Promise.all(decodes));
    return {
      done,
      first: (url) => {
        const at = waiting.indexOf(byUrl.get(url));
        if (at > 0) waiting.unshift(...waiting.splice(at, 1));
      },
    };
  }

  function taskFor(kind, entry) {
    return { url: entry.url, bytes: entry.bytes, then: (buffer) => arrive[kind](entry, buffer) };
  }

  function hideLoadingScreen() {
    if (failed || ui.screen.classList.contains('done')) return;
    assets.timing.title = performance.now();
    ui.screen.classList.add('done');
    canvas.focus({ preventScroll: true });
  }

  function waitForTitle() {
    const poll = () => {
      if (window.escapeTest && window.escapeTest.ready) hideLoadingScreen();
      else if (!failed) requestAnimationFrame(poll);
    };
    poll();
  }

  function startEngine(manifest, wasm, scenes) {
    ui.label.textContent = '起動中… Starting…';
    window.Module = {
      canvas,
      preRun: [() => {
        // FS is a global of a non-modularised build; Module.FS when it is exported.
        const fs = window.Module.FS || window.FS;
        for (const [path, text] of Object.entries(scenes)) {
          const file = '/content/scenes/' + path;
          fs.mkdirTree(file.slice(0, file.lastIndexOf('/')));
          fs.writeFile(file, text);
        }
      }],
      // The module was compiled while the rest was still arriving; only instantiate it here.
      instantiateWasm: (imports, receiveInstance) => {
        WebAssembly.instantiate(wasm, imports)
          .then((instance) => receiveInstance(instance, wasm))
          .catch((e) => fail(`${manifest.wasm.url}: could not be started (${e.message})`, e));
        return {};
      },
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
      onRuntimeInitialized: () => {
        assets.timing.started = performance.now();
        setTimeout(hideLoadingScreen, READY_FALLBACK_MS);
      },
      onAbort: (what) => fail(`The game stopped with an error: ${what}`),
    };
    const script = document.createElement('script');
    script.src = manifest.engine.url;
    script.onerror = () => fail(`${manifest.engine.url}: could not be loaded`);
    document.body.appendChild(script);
    waitForTitle();
  }

  async function main() {
    const claimed = claimSave();
    // Served for revalidation every time: the manifest names the current version of every other file.
    const manifest = JSON.parse(new TextDecoder().decode(await fetchBytes('manifest.json')));
    assets.version = manifest.version;
    for (const e of manifest.images) assets.sizes.set(e.id, [e.w, e.h]);
    for (const e of manifest.sounds) assets.soundIds.add(e.id);
    assets.pictures = new Pictures(manifest.images, (i, now) => {
      if (window.Module && window.Module._escape_web_picture_changed) window.Module._escape_web_picture_changed(i, now ? 1 : 0);
    });

    // Before the title: the engine, the scenes, the title's pictures in the language it starts in.
    const swaps = (manifest.swaps && manifest.swaps[startLanguage()]) || {};
    const titleIds = new Set(manifest.title.map((id) => swaps[id] || id));
    let wasm = null;
    let scenes = null;
    const first = [
      { url: manifest.wasm.url, bytes: manifest.wasm.bytes, then: async (b) => { wasm = await WebAssembly.compile(b); } },
      { url: manifest.scenes.url, bytes: manifest.scenes.bytes, then: async (b) => { scenes = JSON.parse(new TextDecoder().decode(b)); } },
      ...manifest.images.filter((e) => titleIds.has(e.id)).map((e) => taskFor('picture', e)),
    ];
    const total = first.reduce((n, t) => n + t.bytes, 0);
    let arrived = 0;
    await fetchQueue(first, (n) => {
      arrived += n;
      const fraction = total > 0 ? Math.min(arrived / total, 1) : 1;
      ui.bar.style.width = (fraction * 100).toFixed(1) + '%';
      ui.percent.textContent = Math.floor(fraction * 100) + '%';
    }).done;
    // The title's pictures are decoded before its first frame, so it never waits for them.
    await Promise.all([...titleIds].filter((id) => assets.pictures.index.has(id))
      .map((id) => assets.pictures.decode(assets.pictures.index.get(id))));
    assets.timing.fetched = performance.now();
    await claimed;
    if (failed || assets.handedOver) return;
    startEngine(manifest, wasm, scenes);

    // The rest, in the game's order.
    const rank = new Map(manifest.order.map((id, i) => [id, i]));
    const rest = [
      { ...taskFor('font', manifest.font), id: null },
      ...manifest.images.filter((e) => !titleIds.has(e.id)).map((e) => ({ ...taskFor('picture', e), id: e.id })),
      // The title's clips too: none plays before a tap, and the start-up cover lasts 2.5 s.
      ...manifest.sounds.map((e) => ({ ...taskFor('sound', e), id: e.id })),
    ].sort((a, b) => (a.id === null ? -1 : b.id === null ? 1 : rank.get(a.id) - rank.get(b.id)));
    const queue = fetchQueue(rest, () => {}, true);
    assets.pictures.wanted = queue.first;
    await queue.done;
    assets.timing.all = performance.now();
    // Everything is in (and in the HTTP cache): the offline copy can be made from it without
    // fetching the site again. A page opened from the offline copy asks for its update here too.
    if (navigator.serviceWorker && window.isSecureContext) {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn(`no offline copy: ${e.message || e}`));
    }
  }

  window.addEventListener('error', (e) => {
    // Errors inside the engine are reported by onAbort; this catches a broken engine script.
    if (e.filename && /\/a\/[0-9a-f]+\.js$/.test(e.filename)) fail(`${e.filename}: ${e.message}`, e.error);
  });

  main().catch((e) => fail(e instanceof LoadError ? e.message : `${e.message || e}`, e));
})();
