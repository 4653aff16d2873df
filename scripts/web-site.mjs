// Packs the pictures, sounds, font, scenes and engine of the browser version into a site folder
// (called by scripts/build-web.sh). What a phone downloads is kept small:
//   - pictures become WebP (cwebp), at the size the native build renders them;
//   - sounds become AAC in MP4 (ffmpeg), which every current phone browser decodes; a looping clip
//     is padded with its own end before and its own start after, so it joins without a gap
//     whatever delay a decoder adds at the start (the loop points travel in the manifest);
//   - the font is cut down to the characters our texts use (pyftsubset, WOFF2);
//   - the scene files travel as one bundle.
// Every one of these files is named by a hash of its bytes (a/<hash>.<ext>), so a browser may
// keep it for ever; manifest.json names them all, in the order the game needs them.
// Usage: node scripts/web-site.mjs <site> <native asset dir> <web build dir> <font file>
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, mkdirSync, readdirSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';

const [site, assetDir, webBuild, fontFile] = process.argv.slice(2);
if (!fontFile) throw new Error('usage: web-site.mjs <site> <asset dir> <web build dir> <font file>');

// Encoder settings; a change of these makes every packed file again.
const WEBP_ARGS = ['-quiet', '-q', '82', '-alpha_q', '90', '-m', '5', '-metadata', 'none'];
const AAC_MUSIC_KBPS = 96;   // stereo music
const AAC_EFFECT_KBPS = 64;  // short effects
const LOOP_PAD_SECONDS = 0.25;
const packedDir = join(webBuild, 'packed');
mkdirSync(packedDir, { recursive: true });

const sha = (bytes) => createHash('sha256').update(bytes).digest('hex');

// Every file under dir whose name ends with ext, as sorted relative paths with forward slashes.
function walk(dir, ext, prefix = '') {
  const found = [];
  for (const entry of readdirSync(join(dir, prefix), { withFileTypes: true })) {
    const rel = prefix ? `${prefix}/${entry.name}` : entry.name;
    if (entry.isDirectory()) found.push(...walk(dir, ext, rel));
    else if (rel.endsWith(ext)) found.push(rel);
  }
  return found.sort();
}

// The output of `make` for these input bytes, made once and kept under build-web/packed/.
function packed(inputBytes, recipe, ext, make) {
  const key = sha(Buffer.concat([Buffer.from(JSON.stringify(recipe)), inputBytes])).slice(0, 32);
  const file = join(packedDir, `${key}${ext}`);
  if (!existsSync(file)) {
    const tmp = `${file}.tmp${ext}`;
    make(tmp);
    renameSync(tmp, file);
  }
  return readFileSync(file);
}

// Writes bytes under their hash; returns the address and size for the manifest.
function ship(bytes, ext) {
  const url = `a/${sha(bytes).slice(0, 16)}${ext}`;
  const target = join(site, url);
  mkdirSync(dirname(target), { recursive: true });
  writeFileSync(target, bytes);
  return { url, bytes: bytes.length };
}

// --- pictures ---------------------------------------------------------------------------------
function pngSize(bytes) {
  if (bytes.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  return [bytes.readUInt32BE(16), bytes.readUInt32BE(20)];
}

const images = walk('content/art', '.svg').map((rel) => {
  const id = rel.slice(0, -4);
  const png = join(assetDir, 'art', `${id}.png`);
  if (!existsSync(png)) throw new Error(`missing ${png} (made from content/art/${rel})`);
  const source = readFileSync(png);
  const webp = packed(source, WEBP_ARGS, '.webp', (out) => execFileSync('cwebp', [...WEBP_ARGS, png, '-o', out]));
  const [w, h] = pngSize(source);
  return { id, ...ship(webp, '.webp'), w, h };
});

// --- sounds -----------------------------------------------------------------------------------
function readWav(bytes) {
  if (bytes.toString('latin1', 0, 4) !== 'RIFF' || bytes.toString('latin1', 8, 12) !== 'WAVE') throw new Error('not a WAV');
  let fmt = null;
  let data = null;
  for (let off = 12; off + 8 <= bytes.length; ) {
    const type = bytes.toString('latin1', off, off + 4);
    const len = bytes.readUInt32LE(off + 4);
    if (type === 'fmt ') fmt = bytes.subarray(off + 8, off + 8 + len);
    if (type === 'data') data = bytes.subarray(off + 8, off + 8 + len);
    off += 8 + len + (len & 1);
  }
  if (!fmt || !data) throw new Error('a WAV without fmt or data');
  return { fmt, data, rate: fmt.readUInt32LE(4), channels: fmt.readUInt16LE(2), frameBytes: fmt.readUInt16LE(12) };
}

function writeWav(fmt, data) {
  const head = Buffer.alloc(12 + 8 + fmt.length + 8);
  head.write('RIFF', 0, 'latin1');
  head.writeUInt32LE(head.length - 8 + data.length, 4);
  head.write('WAVE', 8, 'latin1');
  head.write('fmt ', 12, 'latin1');
  head.writeUInt32LE(fmt.length, 16);
  fmt.copy(head, 20);
  head.write('data', 20 + fmt.length, 'latin1');
  head.writeUInt32LE(data.length, 24 + fmt.length);
  return Buffer.concat([head, data]);
}

const sounds = walk('content/sound', '.synth').map((rel) => {
  const id = rel.slice(0, -6);
  const wavFile = join(assetDir, 'sound', `${id}.wav`);
  if (!existsSync(wavFile)) throw new Error(`missing ${wavFile} (made from content/sound/${rel})`);
  const wav = readWav(readFileSync(wavFile));
  const loops = /^\s*loop\s*$/m.test(readFileSync(join('content/sound', rel), 'utf8'));
  const kbps = wav.channels > 1 ? AAC_MUSIC_KBPS : AAC_EFFECT_KBPS;
  let input = writeWav(wav.fmt, wav.data);
  let loop;
  if (loops) {
    const frames = wav.data.length / wav.frameBytes;
    const pad = Math.min(Math.round(LOOP_PAD_SECONDS * wav.rate), frames) * wav.frameBytes;
    input = writeWav(wav.fmt, Buffer.concat([wav.data.subarray(wav.data.length - pad), wav.data, wav.data.subarray(0, pad)]));
    const start = pad / wav.frameBytes / wav.rate;
    loop = { start, end: start + frames / wav.rate };
  }
  const recipe = ['aac', kbps];
  const m4a = packed(input, recipe, '.m4a', (out) => {
    const tmpWav = `${out}.wav`;
    writeFileSync(tmpWav, input);
    execFileSync('ffmpeg', ['-v', 'error', '-y', '-i', tmpWav, '-map_metadata', '-1', '-fflags', '+bitexact',
      '-flags:a', '+bitexact', '-c:a', 'aac', '-b:a', `${kbps}k`, '-f', 'mp4', out]);
    rmSync(tmpWav);
  });
  return { id, ...ship(m4a, '.m4a'), ...(loop ? { loop } : {}) };
});

// --- font: only the characters of our texts -----------------------------------------------------
function textCharacters() {
  const chars = new Set();
  for (let c = 0x20; c < 0x7f; c++) chars.add(String.fromCharCode(c));
  const textFile = /\.(json|cpp|h|txt|tsv|csv|md)$/;
  for (const root of ['content', 'src']) {
    for (const rel of walk(root, '')) {
      if (!textFile.test(rel)) continue;
      for (const ch of readFileSync(join(root, rel), 'utf8')) if (ch.codePointAt(0) >= 0x20) chars.add(ch);
    }
  }
  return [...chars].sort().join('');
}
const characters = textCharacters();
const fontBytes = readFileSync(fontFile);
const fontScript = readFileSync('scripts/web-font.py');
const font = packed(Buffer.concat([fontBytes, fontScript, Buffer.from(characters)]), ['woff2'], '.woff2', (out) => {
  const list = `${out}.txt`;
  writeFileSync(list, characters);
  // Debian's Python, which has fontTools, whatever python3 comes first on PATH.
  execFileSync('/usr/bin/python3', ['scripts/web-font.py', fontFile, list, out]);
  rmSync(list);
});

// --- scenes, engine ---------------------------------------------------------------------------
const sceneFiles = {};
for (const rel of walk('content/scenes', '.json')) sceneFiles[rel] = readFileSync(join('content/scenes', rel), 'utf8');

// As the scene loader finds an included file: from the scenes folder, else beside the includer.
function includedFile(from, file) {
  if (file in sceneFiles) return file;
  const beside = join(dirname(from), file);
  if (beside in sceneFiles) return beside;
  throw new Error(`${from} includes ${file}, which is not among the scene files`);
}

// The asset ids a scene names, in the order its files and objects name them. `first` files are
// walked before the scene, `later` ones after the rest of it; `done(file, found)` hears of every
// file walked.
function namedIn(sceneFile, known, { seen = new Set(), found = [], first = [], later = [], done = () => {} } = {}) {
  const deferred = [];
  const walkFile = (file) => {
    const visit = (node) => {
      if (typeof node === 'string') {
        if (known.has(node) && !seen.has(node)) {
          seen.add(node);
          found.push(node);
        }
      } else if (Array.isArray(node)) {
        node.forEach(visit);
      } else if (node && typeof node === 'object') {
        if (typeof node.include === 'string') {
          const included = includedFile(file, node.include);
          if (later.includes(included)) deferred.push(included);
          else walkFile(included);
        }
        for (const v of Object.values(node)) visit(v);
      }
    };
    visit(JSON.parse(sceneFiles[file]));
    done(file, found);
  };
  first.forEach(walkFile);
  walkFile(sceneFile);
  deferred.forEach(walkFile);
  return found;
}

// The title's pictures come before the title is shown, the font and its clips first after it; the rest
// follows in the background in the order the game meets it: the game scene's frame (bar, buttons, covers)
// and first view, then the music and effects, then the other views in the order of the view
// table. The second half's stage comes last; hint pages are opened on request, and the
// controllers name every sprite list at once, so those files count last too.
const FRAME = ['game/nav.json', 'game/topbar.json', 'game/inventory.json', 'game/fades.json', 'game/cover.json',
  'game/views/WALL_FRONT.json'];
const LATER = ['game/stage.json', 'game/stage_frame.json', 'game/hints.json', 'game/controllers.json'];
const imageIds = new Set(images.map((e) => e.id));
const soundIds = new Set(sounds.map((e) => e.id));
// The pictures a language draws instead of others (its strings table's "picture:SPRITE = OTHER"),
// by language: the page fetches the title's pictures of the language the game starts in.
const swaps = {};
for (const table of walk('content/strings', '.txt')) {
  const language = table.replace(/\.txt$/, '');
  for (const line of readFileSync(join('content/strings', table), 'utf8').split('\n')) {
    const swap = /^picture:(\S+)\s*=\s*(\S+)\s*$/.exec(line);
    if (swap && imageIds.has(swap[2])) (swaps[language] ||= {})[swap[1]] = swap[2];
  }
}
const swapped = new Set(Object.values(swaps).flatMap((table) => Object.keys(table)));
// The house advertisement's banner shows over the title from its first moments.
const houseAds = JSON.parse(sceneFiles['ads/house.json'] || '{}');
const title = [...namedIn('TitleScene.json', new Set([...imageIds, ...soundIds])),
  ...[houseAds.banner && houseAds.banner.picture].filter((id) => imageIds.has(id))];
let firstViewEnd = 0;
const gamePictures = namedIn('GameScene.json', imageIds, {
  seen: new Set(title),
  first: FRAME,
  later: LATER,
  done: (file, found) => {
    if (file === FRAME[FRAME.length - 1] && !firstViewEnd) firstViewEnd = found.length;
  },
});
const gameSounds = namedIn('GameScene.json', soundIds, { seen: new Set(title) });
// What another language draws instead of a picture (named by its strings table, not by a scene)
// follows it; the title's come first after the title, so that a player in English waits the least.
const othersOf = (id) => Object.values(swaps).map((table) => table[id]).filter(Boolean);
const withOthers = (ids) => ids.flatMap((id) => [id, ...othersOf(id)]);
const order = [...title, ...title.flatMap(othersOf), ...withOthers(gamePictures.slice(0, firstViewEnd)), ...gameSounds,
  ...withOthers(gamePictures.slice(firstViewEnd))];
for (const id of [...imageIds, ...soundIds].sort()) if (!order.includes(id)) order.push(id);
const rank = new Map(order.map((id, i) => [id, i]));
images.sort((a, b) => rank.get(a.id) - rank.get(b.id));
sounds.sort((a, b) => rank.get(a.id) - rank.get(b.id));

const manifest = {
  engine: ship(readFileSync(join(webBuild, 'escape.js')), '.js'),
  wasm: ship(readFileSync(join(webBuild, 'escape.wasm')), '.wasm'),
  font: ship(font, '.woff2'),
  scenes: ship(Buffer.from(JSON.stringify(sceneFiles)), '.json'),
  title,
  swaps,
  order,
  images,
  sounds,
};
manifest.version = sha(Buffer.from(JSON.stringify(manifest))).slice(0, 16);
writeFileSync(join(site, 'manifest.json'), JSON.stringify(manifest) + '\n');

// The browser fetches what the title needs as soon as it reads the page, not only once the loader
// has read the manifest: two round trips fewer on a slow network. A picture that a language draws
// otherwise waits for the loader, which knows the language.
const titleIds = new Set(title);
const early = [manifest.wasm, manifest.scenes, ...images.filter((e) => titleIds.has(e.id) && !swapped.has(e.id))];
const page = readFileSync(join(site, 'index.html'), 'utf8');
const marker = '<!-- the title\'s files, named at build time -->';
if (!page.includes(marker)) throw new Error(`web/index.html lacks the line ${marker}`);
writeFileSync(join(site, 'index.html'), page.replace(marker, [
  `<link rel="preload" href="${manifest.engine.url}" as="script">`,
  ...early.map((e) => `<link rel="preload" href="${e.url}" as="fetch" crossorigin>`),
].join('\n')));

// --- installable and offline ------------------------------------------------------------------
// The icons: the daruma of the DARUMA view, cut square, at the sizes the app manifest, iOS's home
// screen and the tab want.
const ICON_SOURCE = 'content/art/views/daruma.svg';
const ICON_VIEWBOX = '-160 -207 320 320';
function icon(size) {
  const svg = readFileSync(ICON_SOURCE, 'utf8').replace(/<svg\b[^>]*>/, (tag) => tag
    .replace(/\swidth="[^"]*"/, ` width="${size}"`)
    .replace(/\sheight="[^"]*"/, ` height="${size}"`)
    .replace(/\sviewBox="[^"]*"/, ` viewBox="${ICON_VIEWBOX}"`));
  return packed(Buffer.from(svg), ['icon'], '.png', (out) => {
    writeFileSync(`${out}.svg`, svg);
    execFileSync('rsvg-convert', ['--format=png', '--output', out, `${out}.svg`]);
    rmSync(`${out}.svg`);
  });
}
// An .ico file may hold a PNG as it is: a six-byte header and one sixteen-byte directory entry.
function ico(png, size) {
  const head = Buffer.alloc(22);
  head.writeUInt16LE(1, 2);  // an icon
  head.writeUInt16LE(1, 4);  // one image
  head[6] = size;
  head[7] = size;
  head.writeUInt16LE(1, 10);  // colour planes
  head.writeUInt16LE(32, 12);  // bits a pixel
  head.writeUInt32LE(png.length, 14);
  head.writeUInt32LE(22, 18);
  return Buffer.concat([head, png]);
}
writeFileSync(join(site, 'icon-192.png'), icon(192));
writeFileSync(join(site, 'icon-512.png'), icon(512));
writeFileSync(join(site, 'apple-touch-icon.png'), icon(180));
writeFileSync(join(site, 'favicon.ico'), ico(icon(32), 32));

// The offline copy: Workbox's precaching (from tools/web/node_modules) and the list of every file
// of the site with its hash. Hashed files are their own revision (and may come from the HTTP
// cache); the others are named with a hash of their bytes.
const workbox = 'tools/web/node_modules';
mkdirSync(join(site, 'wb'), { recursive: true });
for (const [pkg, file] of [['workbox-sw', 'workbox-sw.js'], ['workbox-core', 'workbox-core.prod.js'],
  ['workbox-routing', 'workbox-routing.prod.js'], ['workbox-strategies', 'workbox-strategies.prod.js'],
  ['workbox-precaching', 'workbox-precaching.prod.js']]) {
  const code = readFileSync(join(workbox, pkg, 'build', file), 'utf8').replace(/\n\/\/# sourceMappingURL=.*\s*$/, '\n');
  writeFileSync(join(site, 'wb', file), code);
}
// Each entry carries the integrity of its bytes: a site replaced by a new version while a first
// visit copies it fails that copy (to be made again on a later visit) instead of keeping files of
// two versions, for the files without a hash in their names (the page, the loader, manifest.json)
// would otherwise be taken from the new one.
const integrity = (bytes) => `sha256-${createHash('sha256').update(bytes).digest('base64')}`;
const precache = walk(site, '').filter((rel) => rel !== 'sw.js').map((rel) => {
  const bytes = readFileSync(join(site, rel));
  return { url: rel, revision: rel.startsWith('a/') ? null : sha(bytes).slice(0, 16), integrity: integrity(bytes) };
});
const worker = readFileSync(join(site, 'sw.js'), 'utf8');
if (!worker.includes('self.__WB_MANIFEST')) throw new Error('web/sw.js lacks self.__WB_MANIFEST');
writeFileSync(join(site, 'sw.js'), worker.replace('self.__WB_MANIFEST', JSON.stringify(precache)));

const sum = (list) => list.reduce((n, e) => n + e.bytes, 0);
const titleBytes = sum([manifest.engine, manifest.wasm, manifest.scenes, ...images.filter((e) => titleIds.has(e.id))]);
const mb = (n) => (n / 1e6).toFixed(2);
console.log(`build-web: ${images.length} pictures ${mb(sum(images))} MB, ${sounds.length} clips ${mb(sum(sounds))} MB, ` +
  `font ${mb(font.length)} MB (${characters.length} characters), engine ${mb(manifest.wasm.bytes)} MB; ` +
  `${mb(titleBytes)} MB before the title`);
