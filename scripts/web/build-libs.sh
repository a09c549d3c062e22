#!/usr/bin/env bash
# Builds the libraries the game links (zlib, libpng, FreeType, HarfBuzz, SDL2, SDL2_ttf,
# SDL2_mixer, libzip) as static WebAssembly libraries from their Debian source packages, at the
# versions the desktop build uses, into one prefix:
#   ~/.cache/tidyshop/web-libs/<key>/{include,lib,lib/cmake,share}
# where <key> hashes the versions, the emcc version, this script and scripts/debian-libs.sh.
# build/web/libs points at it.
# A second run with nothing changed only checks the key. The last line of stdout is the prefix.
#
#   scripts/web/build-libs.sh [-j N]      (N defaults to the cores, at most 8)
#
# Everything is compiled with -pthread (the game is a pthreads build: every object linked into
# it needs atomics and bulk memory) and -O2.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
self="${repo}/scripts/web/build-libs.sh"

libs_tag=build-libs
# shellcheck source=../debian-libs.sh
source "${repo}/scripts/debian-libs.sh"
libs_jobs "$@"

bash "${repo}/scripts/bootstrap.sh" >&2

# Emscripten's JS optimizer needs acorn, which Debian ships outside the machine's node's path.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:${NODE_PATH}}

libs_versions zlib1g-dev libpng-dev libfreetype-dev libharfbuzz-dev libsdl2-dev libsdl2-ttf-dev \
  libsdl2-mixer-dev libzip-dev

# sed reads the whole banner: head would close the pipe early and emcc fail on it (pipefail).
emcc_version="$(emcc --version | sed -n 1p)"
libs_open_prefix web-libs "${repo}/build/web/libs" "${emcc_version}"
libs_fetch_sources

# ---- building ---------------------------------------------------------------------------
flags="-O2 -pthread"

cmake_lib() {
  local name="$1" srcdir="$2"
  shift 2
  echo "build-libs: ${name}" >&2
  local bdir="${work}/build/${name}"
  run_logged emcmake cmake -S "${srcdir}" -B "${bdir}" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS="-pthread" -DCMAKE_CXX_FLAGS="-pthread" \
    -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DCMAKE_INSTALL_PREFIX="${prefix}" -DCMAKE_INSTALL_LIBDIR=lib \
    -DCMAKE_PREFIX_PATH="${prefix}" -DCMAKE_FIND_ROOT_PATH="${prefix}" \
    -DBUILD_SHARED_LIBS=OFF "$@"
  run_logged cmake --build "${bdir}" -j "${jobs}"
  run_logged cmake --install "${bdir}"
}

zlib_args=(-DZLIB_INCLUDE_DIR="${prefix}/include" -DZLIB_LIBRARY="${prefix}/lib/libz.a")
png_args=(-DPNG_PNG_INCLUDE_DIR="${prefix}/include" -DPNG_LIBRARY="${prefix}/lib/libpng16.a")

# zlib: its CMake file fails on the Debian source; its own configure works under emconfigure.
echo "build-libs: zlib" >&2
zdir="$(unpack zlib)"
(
  cd "${zdir}"
  run_logged env CFLAGS="${flags}" emconfigure ./configure --static --prefix="${prefix}"
  run_logged emmake make -j "${jobs}" libz.a
  run_logged emmake make install
)

cmake_lib libpng "$(unpack libpng1.6)" "${zlib_args[@]}" \
  -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_FRAMEWORK=OFF \
  -DSKIP_INSTALL_PROGRAMS=ON

freetype_common=("${zlib_args[@]}" "${png_args[@]}" -DFT_REQUIRE_ZLIB=ON -DFT_REQUIRE_PNG=ON
  -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_BROTLI=ON)
cmake_lib freetype "$(unpack freetype)" "${freetype_common[@]}" -DFT_DISABLE_HARFBUZZ=ON

cmake_lib harfbuzz "$(unpack harfbuzz)" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF \
  -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_CAIRO=OFF -DHB_HAVE_GRAPHITE2=OFF \
  -DHB_BUILD_UTILS=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_TESTS=OFF \
  -DFREETYPE_INCLUDE_DIR_ft2build="${prefix}/include/freetype2" \
  -DFREETYPE_INCLUDE_DIR_freetype2="${prefix}/include/freetype2" \
  -DFREETYPE_LIBRARY="${prefix}/lib/libfreetype.a"

cmake_lib sdl2 "$(unpack libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_THREADS=ON \
  -DSDL_TEST=OFF -DSDL2_DISABLE_SDL2MAIN=ON

cmake_lib sdl2-ttf "$(unpack libsdl2-ttf)" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON \
  -DSDL2TTF_SAMPLES=OFF -DSDL2_DIR="${prefix}/lib/cmake/SDL2" \
  -Dfreetype_DIR="${prefix}/lib/cmake/freetype" -Dharfbuzz_DIR="${prefix}/lib/cmake/harfbuzz"

cmake_lib sdl2-mixer "$(unpack libsdl2-mixer)" -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF \
  -DSDL2_DIR="${prefix}/lib/cmake/SDL2" \
  -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_FLAC=OFF \
  -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_CMD=OFF

cmake_lib libzip "$(unpack libzip)" "${zlib_args[@]}" \
  -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 \
  -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
  -DENABLE_WINDOWS_CRYPTO=OFF -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
  -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF

# The static builds name their targets SDL2_ttf::SDL2_ttf-static and SDL2_mixer::SDL2_mixer-static;
# give them the plain names too, as SDL2's own config does for SDL2::SDL2, so the game's CMake
# files link the same names on every platform.
for lib in SDL2_ttf SDL2_mixer; do
  cat >>"${prefix}/lib/cmake/${lib}/${lib}Config.cmake" <<CMAKE

if(TARGET ${lib}::${lib}-static AND NOT TARGET ${lib}::${lib})
  add_library(${lib}::${lib} INTERFACE IMPORTED)
  set_target_properties(${lib}::${lib} PROPERTIES INTERFACE_LINK_LIBRARIES ${lib}::${lib}-static)
endif()
CMAKE
done
# HarfBuzz's exported target links Threads::Threads without finding it.
sed -i '1i if(NOT TARGET Threads::Threads)\n  find_package(Threads REQUIRED)\nendif()' \
  "${prefix}/lib/cmake/harfbuzz/harfbuzzConfig.cmake"

libs_finish
