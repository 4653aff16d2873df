#!/bin/sh
# Builds the browser version and assembles it into build-web/site/, ready for any static server.
# Usage: scripts/build-web.sh [--site-only]
#   --site-only  only assemble the site again from what is already built (for work on web/)
# Environment: BUILD (native build folder, default build), JOBS, CMAKE_FLAGS as for make;
# WEB_BUILD (the emscripten build folder, default build-web).
set -e
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build}
JOBS=${JOBS:-$(nproc)}
CMAKE_FLAGS=${CMAKE_FLAGS:--DCMAKE_BUILD_TYPE=RelWithDebInfo}
WEB_BUILD=${WEB_BUILD:-build-web}
FONT=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
FONT_COPYRIGHT=/usr/share/doc/fonts-ipafont-gothic/copyright
# Debian's emscripten needs its bundled node modules for optimised builds.
export NODE_PATH=/usr/share/nodejs

if [ "$1" != "--site-only" ]; then
    scripts/install-deps.sh emscripten

    # Pictures and sounds are made by the native tools (rsvg-convert, escape-synth).
    if [ ! -f "$BUILD/CMakeCache.txt" ]; then
        # shellcheck disable=SC2086
        cmake -S . -B "$BUILD" $CMAKE_FLAGS >/dev/null
    fi
    cmake --build "$BUILD" --target art sounds -j "$JOBS"

    emcmake cmake -S . -B "$WEB_BUILD" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_CROSSCOMPILING_EMULATOR="/usr/bin/node;--no-experimental-fetch"
    cmake --build "$WEB_BUILD" -j "$JOBS"
fi

for f in "$WEB_BUILD/escape.js" "$WEB_BUILD/escape.wasm" "$FONT" "$FONT_COPYRIGHT"; do
    [ -f "$f" ] || { echo "build-web: missing $f" >&2; exit 1; }
done

# Assemble beside the old site and swap at the end, so no stale file survives and a server
# running meanwhile never sees half a site.
SITE="$WEB_BUILD/site"
NEW="$WEB_BUILD/site.new"
rm -rf "$NEW"
mkdir -p "$NEW/fonts"
cp -R web/. "$NEW/"
cp "$WEB_BUILD/escape.js" "$WEB_BUILD/escape.wasm" "$NEW/"
cp "$FONT" "$NEW/fonts/ipag.ttf"
# The IPA font licence asks for its text to travel with every copy of the font: the ttf files'
# paragraph of the Debian copyright file, without the file format's indentation.
{ echo "IPA Gothic (fonts/ipag.ttf), as shipped by Debian's fonts-ipafont-gothic, is distributed"
  echo "under the IPA Font License Agreement v1.0:"
  echo
  awk '/^Files: \*\.ttf/ { keep = 1 }
     /^Files: debian/ { keep = 0 }
     /^License: IPA-1$/ && !keep { keep = 2 }
     /^License: / && keep == 2 && !/IPA-1/ { keep = 0 }
     keep { sub(/^ /, ""); if ($0 == ".") $0 = ""; print }' "$FONT_COPYRIGHT"
} > "$NEW/fonts/LICENSE.txt"
grep -q "^Article 5" "$NEW/fonts/LICENSE.txt" || { echo "build-web: the font licence text was not found" >&2; exit 1; }

# Copies the pictures, clips and scene files (only those that have a source, so a leftover in
# the native build folder is never shipped) and writes manifest.json for the loader.
node - "$NEW" "$BUILD/assets" <<'EOF'
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');
const [site, assetDir] = process.argv.slice(2);

// Every file under dir whose name ends with ext, as relative paths with forward slashes.
function walk(dir, ext, prefix = '') {
  const found = [];
  for (const entry of fs.readdirSync(path.join(dir, prefix), { withFileTypes: true })) {
    const rel = prefix ? `${prefix}/${entry.name}` : entry.name;
    if (entry.isDirectory()) found.push(...walk(dir, ext, rel));
    else if (rel.endsWith(ext)) found.push(rel);
  }
  return found.sort();
}

// A file of the site, with a version in its address so a browser never mixes old and new files.
function ship(from, to) {
  const target = path.join(site, to);
  fs.mkdirSync(path.dirname(target), { recursive: true });
  if (from) fs.copyFileSync(from, target);
  const bytes = fs.readFileSync(target);
  const version = crypto.createHash('sha256').update(bytes).digest('hex').slice(0, 12);
  return { url: `${to}?v=${version}`, bytes: bytes.length };
}

function assets(sourceDir, sourceExt, builtDir, builtExt) {
  return walk(sourceDir, sourceExt).map((rel) => {
    const id = rel.slice(0, -sourceExt.length);
    const built = path.join(builtDir, id + builtExt);
    if (!fs.existsSync(built)) throw new Error(`missing ${built} (made from ${sourceDir}/${rel})`);
    return { id, ...ship(built, path.join('assets', path.basename(builtDir), id + builtExt)) };
  });
}

const manifest = {
  engine: ship(null, 'escape.js'),
  wasm: ship(null, 'escape.wasm'),
  font: ship(null, 'fonts/ipag.ttf'),
  images: assets('content/art', '.svg', path.join(assetDir, 'art'), '.png'),
  sounds: assets('content/sound', '.synth', path.join(assetDir, 'sound'), '.wav'),
  scenes: walk('content/scenes', '').map((rel) =>
    ({ path: rel, ...ship(path.join('content/scenes', rel), path.join('scenes', rel)) })),
};
delete manifest.engine.bytes;  // a script tag loads it, outside the progress bar
fs.writeFileSync(path.join(site, 'manifest.json'), JSON.stringify(manifest, null, 1) + '\n');
const total = [manifest.wasm, manifest.font, ...manifest.images, ...manifest.sounds, ...manifest.scenes]
  .reduce((sum, entry) => sum + entry.bytes, 0);
console.log(`build-web: ${manifest.images.length} pictures, ${manifest.sounds.length} clips, ` +
  `${manifest.scenes.length} scene files, ${(total / 1e6).toFixed(1)} MB preloaded`);
EOF

rm -rf "$SITE"
mv "$NEW" "$SITE"
echo "build-web: site ready in $SITE (serve it with any static server)"
