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

# The packers of the site: WebP, AAC, the font subset (fontTools with Brotli for WOFF2).
scripts/install-deps.sh webp ffmpeg fonttools python3-fonttools python3-brotli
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
# Workbox's precaching for the offline copy, from npm (tools/web/package-lock.json), only when
# missing or the lockfile changed.
if [ ! -f tools/web/node_modules/.package-lock.json ] ||
   [ tools/web/package-lock.json -nt tools/web/node_modules/.package-lock.json ]; then
    command -v npm >/dev/null || scripts/install-deps.sh npm
    npm ci --prefix tools/web --ignore-scripts --no-audit --no-fund
    touch tools/web/node_modules/.package-lock.json
fi
node scripts/web-site.mjs "$NEW" "$BUILD/assets" "$WEB_BUILD" "$FONT"

# The font is a subset of IPA Gothic, a derived font under the IPA Font License: the licence text
# travels with it (the ttf files' paragraph of the Debian copyright file, without the file
# format's indentation), with the way back to the original.
{ echo "The game's font (a/<hash>.woff2, named by manifest.json's \"font\") is a subset of IPA Gothic"
  echo "as shipped by Debian's fonts-ipafont-gothic (ipag.ttf), cut down to the characters of the"
  echo "game's texts with fontTools (scripts/web-font.py in the game's sources) and renamed"
  echo "\"Escape Gothic Subset\", as the licence asks of a derived font. To use the original instead,"
  echo "put ipag.ttf (fonts-ipafont-gothic, or https://moji.or.jp/ipafont/) in the site and point"
  echo "manifest.json's \"font\" at it. It is distributed under the IPA Font License Agreement v1.0:"
  echo
  awk '/^Files: \*\.ttf/ { keep = 1 }
     /^Files: debian/ { keep = 0 }
     /^License: IPA-1$/ && !keep { keep = 2 }
     /^License: / && keep == 2 && !/IPA-1/ { keep = 0 }
     keep { sub(/^ /, ""); if ($0 == ".") $0 = ""; print }' "$FONT_COPYRIGHT"
} > "$NEW/fonts/LICENSE.txt"
grep -q "^Article 5" "$NEW/fonts/LICENSE.txt" || { echo "build-web: the font licence text was not found" >&2; exit 1; }

rm -rf "$SITE"
mv "$NEW" "$SITE"
echo "build-web: site ready in $SITE (serve it with any static server)"
