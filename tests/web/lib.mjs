// What the phone test needs besides the game's own steps: a static server for the built site, a
// headless Chromium dressed as a phone, a small PNG reader to compare parts of screenshots, and
// the map from button handlers to the scene objects that carry them.
import { execFileSync } from 'node:child_process';
import { createReadStream, existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { brotliCompressSync, gzipSync, inflateSync } from 'node:zlib';

const MIME = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.css': 'text/css; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.jpg': 'image/jpeg',
  '.webp': 'image/webp',
  '.ico': 'image/x-icon',
  '.wav': 'audio/wav',
  '.m4a': 'audio/mp4',
  '.ogg': 'audio/ogg',
  '.mp3': 'audio/mpeg',
  '.ttf': 'font/ttf',
  '.otf': 'font/otf',
  '.woff2': 'font/woff2',
  '.txt': 'text/plain; charset=utf-8',
  '.data': 'application/octet-stream',
  '.bin': 'application/octet-stream',
};

// What a static host compresses on the way (text and the engine; pictures and sounds are
// compressed already).
const COMPRESSED = new Set(['.html', '.js', '.mjs', '.wasm', '.json', '.webmanifest', '.css', '.svg', '.txt']);

// Serves `root` on 127.0.0.1 at a free port, as a static host would: Brotli or gzip where the
// browser accepts it, the hashed files under a/ cacheable for ever, everything else revalidated. Every
// request is recorded with the bytes it sent (the body on the wire), so a test can fail on files
// the page asked for and the build did not produce, and the benchmark can count the bytes.
export async function startServer(root) {
  const base = resolve(root);
  const requests = [];
  // Compressed once before serving, as a host precompresses its static files: compressing on
  // request would hold every response up behind it.
  const packed = new Map();  // encoding and file -> compressed bytes
  const pack = (dir) => {
    for (const e of readdirSync(dir, { withFileTypes: true })) {
      const file = join(dir, e.name);
      if (e.isDirectory()) pack(file);
      else if (COMPRESSED.has(extname(file).toLowerCase())) {
        const raw = readFileSync(file);
        packed.set(`br ${file}`, brotliCompressSync(raw));
        packed.set(`gzip ${file}`, gzipSync(raw, { level: 9 }));
      }
    }
  };
  pack(base);
  let offline = false;
  const holds = new Map();  // path -> promise the response waits for
  const replaced = new Map();  // path -> the bytes served instead of the file's
  const server = createServer(async (req, res) => {
    const url = new URL(req.url, 'http://localhost');
    let rel = decodeURIComponent(url.pathname);
    if (rel.endsWith('/')) rel += 'index.html';
    const file = normalize(join(base, rel));
    const entry = { method: req.method, path: url.pathname, status: 200, bytes: 0 };
    requests.push(entry);
    if (holds.has(url.pathname)) await holds.get(url.pathname);
    if (offline) {
      entry.status = 0;
      req.socket.destroy();
      return;
    }
    if (replaced.has(url.pathname)) {
      const bytes = replaced.get(url.pathname);
      entry.bytes = bytes.length;
      res.writeHead(200, { 'Content-Type': MIME[extname(file).toLowerCase()] || 'application/octet-stream',
        'Cache-Control': 'no-cache', 'Content-Length': bytes.length });
      res.end(req.method === 'HEAD' ? undefined : bytes);
      return;
    }
    if (file !== base && !file.startsWith(base + sep)) {
      entry.status = 403;
      res.writeHead(403).end();
      return;
    }
    let st;
    try {
      st = statSync(file);
    } catch {
      st = null;
    }
    if (!st || !st.isFile()) {
      entry.status = 404;
      res.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
      return;
    }
    const ext = extname(file).toLowerCase();
    const headers = {
      'Content-Type': MIME[ext] || 'application/octet-stream',
      'Cache-Control': url.pathname.startsWith('/a/') ? 'public, max-age=31536000, immutable' : 'no-cache',
    };
    let body = null;
    const accepts = req.headers['accept-encoding'] || '';
    const encoding = !COMPRESSED.has(ext) ? null : /\bbr\b/.test(accepts) ? 'br' : /\bgzip\b/.test(accepts) ? 'gzip' : null;
    if (encoding && packed.has(`${encoding} ${file}`)) {
      body = packed.get(`${encoding} ${file}`) || readFileSync(file);
      headers['Content-Encoding'] = encoding;
      headers.Vary = 'Accept-Encoding';
    }
    headers['Content-Length'] = body ? body.length : st.size;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    entry.bytes = headers['Content-Length'];
    if (body) res.end(body);
    else createReadStream(file).pipe(res);
  });
  await new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(0, '127.0.0.1', ok);
  });
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    requests,
    // `path` is served as `bytes` (as after a new version of the site went up) until the returned
    // function is called.
    replace: (path, bytes) => {
      replaced.set(path, Buffer.from(bytes));
      return () => replaced.delete(path);
    },
    // Requests for `path` wait until the returned function is called.
    hold: (path) => {
      let release;
      holds.set(path, new Promise((ok) => {
        release = ok;
      }));
      return () => {
        holds.delete(path);
        release();
      };
    },
    // With the server offline every request fails at once, as with no network.
    setOffline: (on) => {
      offline = on;
    },
    close: () => new Promise((ok) => {
      server.closeAllConnections();
      server.close(ok);
    }),
  };
}

// CHROMIUM=... wins; then chromium on PATH; then the Debian place.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      const found = execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
      if (found) return found;
    } catch {
      // not on PATH
    }
  }
  return '/usr/bin/chromium';
}

export const PHONE = {
  viewport: { width: 390, height: 844 },
  isMobile: true,
  hasTouch: true,
  deviceScaleFactor: 3,
};

// A persistent context in a fresh profile folder, so localStorage survives a reload of the page
// and nothing survives the run. Returns the context and a function that removes it all.
// `options` adds to or overrides the phone's context options (a locale, say).
export async function launchPhone(chromium, executablePath, options = {}) {
  if (!existsSync(executablePath)) {
    throw new Error(`no Chromium at ${executablePath} (install it, or set CHROMIUM=/path/to/chromium)`);
  }
  const profile = mkdtempSync(join(tmpdir(), 'escape-phone-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    args: [
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
    ...PHONE,
    ...options,
  });
  const dispose = async () => {
    await context.close().catch(() => {});
    rmSync(profile, { recursive: true, force: true });
  };
  return { context, dispose, profile };
}

// Reads an 8-bit, non-interlaced PNG (what Chromium's screenshots are) into RGBA pixels.
export function decodePng(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let off = 8;
  let width = 0;
  let height = 0;
  let colorType = 0;
  const idat = [];
  while (off < buf.length) {
    const len = buf.readUInt32BE(off);
    const type = buf.toString('latin1', off + 4, off + 8);
    const data = buf.subarray(off + 8, off + 8 + len);
    if (type === 'IHDR') {
      width = data.readUInt32BE(0);
      height = data.readUInt32BE(4);
      if (data[8] !== 8 || data[12] !== 0) throw new Error('only 8-bit non-interlaced PNGs are read');
      colorType = data[9];
    } else if (type === 'IDAT') {
      idat.push(data);
    } else if (type === 'IEND') {
      break;
    }
    off += 12 + len;
  }
  const channels = { 0: 1, 2: 3, 4: 2, 6: 4 }[colorType];
  if (!channels) throw new Error(`PNG colour type ${colorType} is not read`);
  const raw = inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const cur = Buffer.alloc(stride);
  const prev = Buffer.alloc(stride);
  const rgba = new Uint8Array(width * height * 4);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? cur[i - channels] : 0;
      const b = prev[i];
      const c = i >= channels ? prev[i - channels] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a);
        const pb = Math.abs(p - b);
        const pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      cur[i] = v & 0xff;
    }
    for (let x = 0; x < width; x++) {
      const s = x * channels;
      const d = (y * width + x) * 4;
      if (channels >= 3) {
        rgba[d] = cur[s];
        rgba[d + 1] = cur[s + 1];
        rgba[d + 2] = cur[s + 2];
        rgba[d + 3] = channels === 4 ? cur[s + 3] : 255;
      } else {
        rgba[d] = rgba[d + 1] = rgba[d + 2] = cur[s];
        rgba[d + 3] = channels === 2 ? cur[s + 1] : 255;
      }
    }
    cur.copy(prev);
  }
  return { width, height, rgba };
}

// A coarse picture of an image: the mean colour of each cell of an n x n grid. Two pictures of
// the same thing a pixel apart stay close; a different sprite does not.
export function signature(png, n = 8) {
  const { width, height, rgba } = decodePng(png);
  const cells = new Float64Array(n * n * 3);
  const counts = new Float64Array(n * n);
  for (let y = 0; y < height; y++) {
    const cy = Math.min(n - 1, Math.floor((y * n) / height));
    for (let x = 0; x < width; x++) {
      const cx = Math.min(n - 1, Math.floor((x * n) / width));
      const cell = cy * n + cx;
      const p = (y * width + x) * 4;
      cells[cell * 3] += rgba[p];
      cells[cell * 3 + 1] += rgba[p + 1];
      cells[cell * 3 + 2] += rgba[p + 2];
      counts[cell]++;
    }
  }
  for (let i = 0; i < n * n; i++) for (let k = 0; k < 3; k++) cells[i * 3 + k] /= counts[i] || 1;
  return cells;
}

// Mean absolute difference of two signatures, 0 to 255.
export function distance(a, b) {
  let sum = 0;
  for (let i = 0; i < a.length; i++) sum += Math.abs(a[i] - b[i]);
  return sum / a.length;
}

// handler ("Class.Handler") -> names of the scene objects whose button calls it, from the scene
// files, so the test expects the objects the scenes really bind rather than names typed twice.
export function buttonBindings(scenesDir) {
  const map = new Map();
  const visit = (node) => {
    if (Array.isArray(node)) {
      node.forEach(visit);
      return;
    }
    if (!node || typeof node !== 'object') return;
    const clicks = node.button && node.button.onClick;
    if (typeof node.name === 'string' && Array.isArray(clicks)) {
      for (const h of clicks) {
        if (!map.has(h)) map.set(h, new Set());
        map.get(h).add(node.name);
      }
    }
    for (const v of Object.values(node)) if (v && typeof v === 'object') visit(v);
  };
  const walk = (dir) => {
    for (const e of readdirSync(dir, { withFileTypes: true })) {
      const p = join(dir, e.name);
      if (e.isDirectory()) walk(p);
      else if (e.name.endsWith('.json')) visit(JSON.parse(readFileSync(p, 'utf8')));
    }
  };
  walk(scenesDir);
  return map;
}

// lastTap.hit names an object, possibly by its path ("Parent/Child"): the last part is its name.
export function hitName(hit) {
  if (hit == null) return null;
  return String(hit).split('/').pop();
}

// Resident memory (MB) of the browser processes of this profile (the browser started with it and
// everything it started) by kind ("renderer", "gpu-process", "browser", ...), from /proc: `rss`
// all of it, `own` without the program's own code and data files (shared by every process).
export function processMemory(profile) {
  const procs = new Map();
  for (const pid of readdirSync('/proc').filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'latin1');
      const ppid = stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1];
      const cmdline = readFileSync(`/proc/${pid}/cmdline`, 'latin1').split('\0');
      const status = readFileSync(`/proc/${pid}/status`, 'latin1');
      const kb = (field) => Number((new RegExp(`${field}:\\s+(\\d+) kB`).exec(status) || [0, 0])[1]) / 1024;
      procs.set(pid, { ppid, cmdline, rss: kb('VmRSS'), anon: kb('RssAnon'), shmem: kb('RssShmem') });
    } catch {
      // gone meanwhile
    }
  }
  const ours = new Set([...procs].filter(([, p]) => p.cmdline.some((a) => a.includes(profile))).map(([pid]) => pid));
  for (let grown = true; grown; ) {
    grown = false;
    for (const [pid, p] of procs) {
      if (!ours.has(pid) && ours.has(p.ppid)) {
        ours.add(pid);
        grown = true;
      }
    }
  }
  const byKind = {};
  for (const pid of ours) {
    const p = procs.get(pid);
    // Chromium rewrites its processes' command lines into one string: read the kind from the text.
    const text = p.cmdline.join(' ');
    if (!/chrom/.test(text)) continue;
    const type = (/--type=(\S+)/.exec(text) || [null, 'browser'])[1];
    (byKind[type] ||= []).push({ rss: p.rss, own: p.anon + p.shmem });
  }
  return byKind;
}
