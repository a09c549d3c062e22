#!/usr/bin/env bash
# Builds the libraries the game links (zlib, libpng, FreeType, HarfBuzz, SDL2, SDL2_ttf,
# SDL2_mixer, libzip) as static WebAssembly libraries from their Debian source packages, at the
# versions the desktop build uses, into one prefix:
#   ~/.cache/tidyshop/web-libs/<key>/{include,lib,lib/cmake,share}
# where <key> hashes the versions, the emcc version and this script. build/web/libs points at it.
# A second run with nothing changed only checks the key. The last line of stdout is the prefix.
#
#   scripts/web/build-libs.sh [-j N]      (N defaults to the cores, at most 8)
#
# Everything is compiled with -pthread (the game is a pthreads build: every object linked into
# it needs atomics and bulk memory) and -O2.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
self="${repo}/scripts/web/build-libs.sh"

jobs="$(nproc)"
while [ $# -gt 0 ]; do
  case "$1" in
    -j) jobs="$2"; shift 2 ;;
    -j*) jobs="${1#-j}"; shift ;;
    *) echo "build-libs: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ "${jobs}" -gt 8 ] && jobs=8

bash "${repo}/scripts/bootstrap.sh" >&2

# Emscripten's JS optimizer needs acorn, which Debian ships outside the machine's node's path.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:${NODE_PATH}}

cache="${XDG_CACHE_HOME:-${HOME}/.cache}/tidyshop"
src_cache="${cache}/web-src"
libs_cache="${cache}/web-libs"
mkdir -p "${src_cache}" "${libs_cache}"

# Desktop -dev package -> its Debian source package and version.
dev_packages=(zlib1g-dev libpng-dev libfreetype-dev libharfbuzz-dev libsdl2-dev libsdl2-ttf-dev
  libsdl2-mixer-dev libzip-dev)
declare -A src_of ver_of
versions=""
for dev in "${dev_packages[@]}"; do
  line="$(dpkg-query -W -f='${source:Package} ${source:Version}' "${dev}")"
  src="${line% *}"
  src_of[${dev}]="${src}"
  ver_of[${src}]="${line#* }"
  versions+="${src}=${ver_of[${src}]}"$'\n'
done

# sed reads the whole banner: head would close the pipe early and emcc fail on it (pipefail).
emcc_version="$(emcc --version | sed -n 1p)"
key="$(printf '%s\n%s\n%s\n' "${versions}" "${emcc_version}" "$(sha256sum <"${self}")" |
  sha256sum | cut -c1-16)"
prefix="${libs_cache}/${key}"

link_prefix() {
  mkdir -p "${repo}/build/web"
  ln -sfn "${prefix}" "${repo}/build/web/libs"
  echo "${prefix}"
}

if [ -f "${prefix}/.complete" ]; then
  link_prefix
  exit 0
fi

# One build of a key at a time (several worktrees may ask at once); the others wait and reuse it.
exec 9>"${libs_cache}/${key}.lock"
flock 9
if [ -f "${prefix}/.complete" ]; then
  link_prefix
  exit 0
fi

log="${libs_cache}/${key}.log"
: >"${log}"
echo "build-libs: building into ${prefix} (-j${jobs}), log ${log}" >&2

# ---- sources: apt-get source through a private apt configuration ---------------------------
apt_dir="${src_cache}/apt"
mkdir -p "${apt_dir}/sources" "${apt_dir}/lists/partial" "${apt_dir}/cache/archives/partial"

# The system's Debian archive entry (deb822 or one-line form): its URI and keyring.
system_uri=""
system_key=""
for f in /etc/apt/sources.list.d/*.sources; do
  [ -f "${f}" ] || continue
  read -r system_uri system_key < <(awk '
    BEGIN { RS = ""; FS = "\n" }
    {
      uri = ""; key = ""; suite = 0
      for (i = 1; i <= NF; i++) {
        if ($i ~ /^URIs:/) { uri = $i; sub(/^URIs:[ \t]*/, "", uri); sub(/[ \t].*/, "", uri) }
        if ($i ~ /^Signed-By:/) { key = $i; sub(/^Signed-By:[ \t]*/, "", key) }
        if ($i ~ /^Suites:/ && $i ~ /[ \t]bookworm([ \t]|$)/) suite = 1
      }
      if (suite && uri != "") { print uri, key; exit }
    }' "${f}") || true
  [ -n "${system_uri}" ] && break
done
if [ -z "${system_uri}" ] && [ -f /etc/apt/sources.list ]; then
  system_uri="$(awk '$1 == "deb" && $0 ~ / bookworm / {
      for (i = 2; i <= NF; i++) if ($i ~ /^[a-z]+:\/\//) { print $i; exit } }' /etc/apt/sources.list)"
fi
if [ -z "${system_uri}" ]; then
  echo "build-libs: no Debian bookworm entry in the system's apt sources" >&2
  exit 1
fi
[ -n "${system_key}" ] || system_key=/usr/share/keyrings/debian-archive-keyring.gpg
cat >"${apt_dir}/sources/debian-src.sources" <<EOF
Types: deb-src
URIs: ${system_uri}
Suites: bookworm
Components: main
Signed-By: ${system_key}
EOF

apt_opts=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=${apt_dir}/sources"
  -o "Dir::State::Lists=${apt_dir}/lists" -o "Dir::Cache=${apt_dir}/cache"
  -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o APT::Sandbox::User="$(id -un)")
apt_updated=0
apt_update() {
  if [ "${apt_updated}" -eq 0 ]; then
    apt-get "${apt_opts[@]}" -qq update >>"${log}" 2>&1
    apt_updated=1
  fi
}

# The archive keeps only the newest Debian revision of a release; when the desktop's revision is
# gone, the newest revision of the same upstream version is taken (same code plus later fixes).
archive_versions() {
  apt-cache "${apt_opts[@]}" showsrc "$1" 2>/dev/null | awk -v p="$1" '
    /^Package:/ { cur = $2 } /^Version:/ && cur == p { print $2 }'
}

declare -A fetched_ver
fetch_source() {
  local src="$1" want="${ver_of[$1]}" ver
  ver="${want}"
  # A desktop revision the archive no longer had was resolved once: remember to which.
  local resolved="${src_cache}/${src}_${want#*:}.resolved"
  [ -f "${resolved}" ] && ver="$(cat "${resolved}")"
  if ! ls "${src_cache}/${src}_${ver#*:}.dsc" >/dev/null 2>&1; then
    apt_update
    if ! archive_versions "${src}" | grep -qxF "${want}"; then
      local upstream="${want%-*}"
      ver="$(archive_versions "${src}" | awk -v u="${upstream}" 'index($0, u "-") == 1' |
        sort -V | tail -n1)"
      if [ -z "${ver}" ]; then
        echo "build-libs: the archive has no ${src} ${upstream}" >&2
        exit 1
      fi
      echo "build-libs: ${src} ${want} is no longer in the archive; using ${ver}" >&2
      echo "${ver}" >"${resolved}"
    fi
    if ! ls "${src_cache}/${src}_${ver#*:}.dsc" >/dev/null 2>&1; then
      (cd "${src_cache}" && apt-get "${apt_opts[@]}" -qq source --download-only "${src}=${ver}") \
        >>"${log}" 2>&1 || { cat "${log}" >&2; exit 1; }
    fi
  fi
  fetched_ver[${src}]="${ver}"
}

for src in "${!ver_of[@]}"; do fetch_source "${src}"; done

work="${libs_cache}/${key}.work"
rm -rf "${work}" "${prefix}"
mkdir -p "${work}" "${prefix}"

# Runs in a subshell (its output is the folder); fetch_source has run for every source before.
unpack() {
  local src="$1" dir="${work}/src/$1"
  mkdir -p "${work}/src"
  dpkg-source --no-copy -x "${src_cache}/${src}_${fetched_ver[${src}]#*:}.dsc" "${dir}" \
    >>"${log}" 2>&1 || { cat "${log}" >&2; exit 1; }
  echo "${dir}"
}

# ---- building ---------------------------------------------------------------------------
flags="-O2 -pthread"
run_logged() {
  echo "== $*" >>"${log}"
  if ! "$@" >>"${log}" 2>&1; then
    echo "build-libs: failed: $*" >&2
    tail -n 80 "${log}" >&2
    echo "build-libs: whole log: ${log}" >&2
    exit 1
  fi
}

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

{
  echo "# Debian source packages built into this prefix (source=version)"
  for src in "${!fetched_ver[@]}"; do echo "${src}=${fetched_ver[${src}]}"; done | sort
  echo "# ${emcc_version}"
} >"${prefix}/VERSIONS"
rm -rf "${work}"
touch "${prefix}/.complete"
echo "build-libs: done" >&2
link_prefix
