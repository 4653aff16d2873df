// Preloads every picture, sound, scene file and the font listed in manifest.json, shows the
// progress by bytes, then starts the engine (escape.js) with everything already decoded.
'use strict';

(() => {
  // Enough requests in flight to keep the connection busy, few enough that a phone does not
  // stall on hundreds of open requests.
  const PARALLEL_FETCHES = 12;
  // If the engine never reports its first frame, do not leave the loading screen over it forever.
  const READY_FALLBACK_MS = 4000;

  const AudioContextClass = window.AudioContext || window.webkitAudioContext;
  if (!AudioContextClass || !window.FontFace || !window.WebAssembly) {
    document.getElementById('loading-label').textContent =
      'このブラウザでは遊べません / This browser cannot run the game (no Web Audio, FontFace or WebAssembly)';
    return;
  }
  const assets = {
    images: new Map(),   // sprite id ("views/tukue") -> loaded image element
    sounds: new Map(),   // clip id ("se/unlock") -> AudioBuffer
    audio: new AudioContextClass(),
    fontFamily: 'EscapeGothic',
    timing: {},          // milliseconds since navigation: fetched, decoded, started, title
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

  const canvas = document.getElementById('game');
  // A long press would open the image menu; a pinch on iOS Safari ignores user-scalable=no.
  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('gesturestart', (e) => e.preventDefault());

  const ui = {
    screen: document.getElementById('loading'),
    label: document.getElementById('loading-label'),
    bar: document.getElementById('loading-bar'),
    percent: document.getElementById('loading-percent'),
    error: document.getElementById('loading-error'),
    message: document.getElementById('loading-message'),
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

  function showProgress(done, total) {
    const fraction = total > 0 ? Math.min(done / total, 1) : 1;
    ui.bar.style.width = (fraction * 100).toFixed(1) + '%';
    ui.percent.textContent = Math.floor(fraction * 100) + '%';
  }

  class LoadError extends Error {}

  // The address without its version, for messages.
  const fileOf = (url) => url.split('?')[0];

  // Fetches a whole file, reporting each arrived chunk so the bar moves during big files too.
  async function fetchBytes(url, onBytes, cache) {
    let response;
    try {
      response = await fetch(url, cache ? { cache } : undefined);
    } catch (e) {
      throw new LoadError(`${fileOf(url)}: network error (${e.message})`);
    }
    if (!response.ok) throw new LoadError(`${fileOf(url)}: HTTP ${response.status} ${response.statusText}`);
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
        throw new LoadError(`${fileOf(url)}: connection lost (${e.message})`);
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

  function decodeAudio(buffer) {
    // Older Safari only knows the callback form; newer browsers return a promise as well.
    return new Promise((resolve, reject) => {
      const promise = assets.audio.decodeAudioData(buffer, resolve, reject);
      if (promise && promise.catch) promise.catch(reject);
    });
  }

  // Each kind of file: how it is decoded once its bytes are in.
  const decoders = {
    image: async (entry, buffer) => {
      // An image element, not an ImageBitmap: the browser decodes it when first drawn and may drop
      // the decoded pixels again under memory pressure. Every picture decoded up front would hold
      // about 600 MB, more than a phone's tab is given.
      const url = URL.createObjectURL(new Blob([buffer], { type: 'image/png' }));
      const image = new Image();
      await new Promise((resolve, reject) => {
        image.onload = resolve;
        image.onerror = () => reject(new Error('not a picture'));
        image.src = url;
      });
      assets.images.set(entry.id, image);
    },
    sound: async (entry, buffer) => {
      assets.sounds.set(entry.id, await decodeAudio(buffer));
    },
    scene: async (entry, buffer, loaded) => {
      loaded.scenes.push([entry.path, new Uint8Array(buffer)]);
    },
    font: async (entry, buffer) => {
      const face = new FontFace(assets.fontFamily, buffer);
      await face.load();
      document.fonts.add(face);
    },
    wasm: async (entry, buffer, loaded) => {
      loaded.wasm = await WebAssembly.compile(buffer);
    },
  };

  function tasksOf(manifest) {
    const tasks = [{ kind: 'wasm', ...manifest.wasm }, { kind: 'font', ...manifest.font }];
    const rest = [];
    for (const entry of manifest.images) rest.push({ kind: 'image', ...entry });
    for (const entry of manifest.sounds) rest.push({ kind: 'sound', ...entry });
    for (const entry of manifest.scenes) rest.push({ kind: 'scene', ...entry });
    // Largest first, so no big file is left starting alone at the end.
    rest.sort((a, b) => b.bytes - a.bytes);
    return tasks.concat(rest);
  }

  // Fetches with a bounded number of requests in flight; each file is decoded while the next
  // ones are still arriving. The first failure stops the rest and is shown on the page.
  async function preload(manifest) {
    const tasks = tasksOf(manifest);
    const total = tasks.reduce((sum, task) => sum + task.bytes, 0);
    const loaded = { scenes: [], wasm: null };
    const decodes = [];
    let arrived = 0;
    let next = 0;
    const worker = async () => {
      while (!failed && next < tasks.length) {
        const task = tasks[next++];
        let buffer;
        try {
          buffer = await fetchBytes(task.url, (n) => {
            arrived += n;
            showProgress(arrived, total);
          });
        } catch (e) {
          fail(e instanceof LoadError ? e.message : `${fileOf(task.url)}: ${e.message}`, e);
          return;
        }
        decodes.push(decoders[task.kind](task, buffer, loaded).catch((e) => {
          fail(`${fileOf(task.url)}: could not be decoded (${e.message || e})`, e);
        }));
      }
    };
    await Promise.all(Array.from({ length: Math.min(PARALLEL_FETCHES, tasks.length) }, worker));
    assets.timing.fetched = performance.now();
    await Promise.all(decodes);
    assets.timing.decoded = performance.now();
    return loaded;
  }

  function hideLoadingScreen() {
    if (failed || ui.screen.classList.contains('done')) return;
    assets.timing.title = performance.now();
    ui.screen.classList.add('done');
    canvas.focus({ preventScroll: true });
  }

  function waitForTitle() {
    const poll = () => {
      if (window.escapeTest && window.escapeTest.ready) {
        hideLoadingScreen();
      } else if (!failed) {
        requestAnimationFrame(poll);
      }
    };
    poll();
  }

  function startEngine(manifest, loaded) {
    ui.label.textContent = '起動中… Starting…';
    window.Module = {
      canvas,
      preRun: [() => {
        // FS is a global of a non-modularised build; Module.FS when it is exported.
        const fs = window.Module.FS || window.FS;
        for (const [path, data] of loaded.scenes) {
          const file = '/content/scenes/' + path;
          fs.mkdirTree(file.slice(0, file.lastIndexOf('/')));
          fs.writeFile(file, data);
        }
      }],
      // The module was compiled while the assets were still arriving; only instantiate it here.
      instantiateWasm: (imports, receiveInstance) => {
        WebAssembly.instantiate(loaded.wasm, imports)
          .then((instance) => receiveInstance(instance, loaded.wasm))
          .catch((e) => fail(`escape.wasm: could not be started (${e.message})`, e));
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
    script.onerror = () => fail(`${fileOf(manifest.engine.url)}: could not be loaded`);
    document.body.appendChild(script);
    waitForTitle();
  }

  async function main() {
    let manifest;
    try {
      // Always ask the server: the manifest names the current version of every other file.
      const text = new TextDecoder().decode(await fetchBytes('manifest.json', () => {}, 'no-cache'));
      manifest = JSON.parse(text);
    } catch (e) {
      fail(e instanceof LoadError ? e.message : `manifest.json: unreadable (${e.message})`, e);
      return;
    }
    const loaded = await preload(manifest);
    if (!failed) startEngine(manifest, loaded);
  }

  window.addEventListener('error', (e) => {
    // Errors inside the engine are reported by onAbort; this catches a broken escape.js.
    if (e.filename && /escape\.js/.test(e.filename)) fail(`escape.js: ${e.message}`, e.error);
  });

  main();
})();
