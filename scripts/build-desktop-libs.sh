#!/usr/bin/env bash
# Builds, for the desktop game, static libzip (zlib's deflate only: the bundles are neither
# encrypted nor compressed otherwise), HarfBuzz (FreeType only, without GLib and Graphite2) and
# SDL2_ttf from their Debian source packages, at the versions of the machine's -dev packages, into
#   ~/.cache/tidyshop/desktop-libs/<key>/{include,lib,lib/cmake}
# where <key> hashes the versions, the compiler and the build's recipe; build/desktop-libs points
# at it, and CMake links these three from there (CMakeLists.txt). The shared libzip pulled in
# libcrypto and libbz2, Debian's HarfBuzz GLib, PCRE2 and Graphite2: loading them was part of every
# start. A second run with nothing changed only checks the key. The last line of stdout is the
# prefix. scripts/bootstrap.sh runs it; without it the build links the shared libraries.
#
#   scripts/build-desktop-libs.sh [-j N]      (N defaults to the cores, at most 8)
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
self="${repo}/scripts/build-desktop-libs.sh"

libs_tag=desktop-libs
# shellcheck source=debian-libs.sh
source "${repo}/scripts/debian-libs.sh"
libs_jobs "$@"
libs_versions libharfbuzz-dev libsdl2-ttf-dev libzip-dev libfreetype-dev zlib1g-dev libsdl2-dev

libs_open_prefix desktop-libs "${repo}/build/desktop-libs" \
  "$(cc --version | sed -n 1p); $(cmake --version | sed -n 1p)"
libs_fetch_sources

cmake_lib() {
  local name="$1" srcdir="$2"
  shift 2
  echo "desktop-libs: ${name}" >&2
  local bdir="${work}/build/${name}"
  run_logged cmake -S "${srcdir}" -B "${bdir}" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_POSITION_INDEPENDENT_CODE=ON -DBUILD_SHARED_LIBS=OFF \
    -DCMAKE_INSTALL_PREFIX="${prefix}" -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_PREFIX_PATH="${prefix}" "$@"
  run_logged cmake --build "${bdir}" -j "${jobs}"
  run_logged cmake --install "${bdir}"
}

cmake_lib libzip "$(unpack libzip)" \
  -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
  -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF

cmake_lib harfbuzz "$(unpack harfbuzz)" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF \
  -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_CAIRO=OFF -DHB_HAVE_GRAPHITE2=OFF \
  -DHB_BUILD_UTILS=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_TESTS=OFF

cmake_lib sdl2-ttf "$(unpack libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON \
  -DSDL2TTF_SAMPLES=OFF -Dharfbuzz_DIR="${prefix}/lib/cmake/harfbuzz"

# HarfBuzz's exported target links Threads::Threads without finding it.
sed -i '1i if(NOT TARGET Threads::Threads)\n  find_package(Threads REQUIRED)\nendif()' \
  "${prefix}/lib/cmake/harfbuzz/harfbuzzConfig.cmake"

libs_finish
