#!/usr/bin/env bash
# Builds the bare SDL page (bare_sdl.c, bare.html) into a folder, with the same Emscripten and
# threads as the game and SDL2 from the web libraries' prefix.
#   bench/web/build-bare.sh PREFIX OUT_DIR
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
prefix=$1
out=$2
mkdir -p "$out"
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
emcc -O2 -pthread -sUSE_SDL=0 -I"$prefix/include" -I"$prefix/include/SDL2" "$here/bare_sdl.c" \
  "$prefix/lib/libSDL2.a" -o "$out/bare_sdl.js"
cp "$here/bare.html" "$out/index.html"
