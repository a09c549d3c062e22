#!/usr/bin/env bash
# Links a small program against the WebAssembly libraries (through the same find_package calls
# as the game) and runs it under node: every library links into a pthreads build and starts.
#   scripts/web/check-libs.sh [PREFIX]      (default: build/web/libs)
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
prefix="$(cd "${1:-${repo}/build/web/libs}" && pwd -P)"
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:${NODE_PATH}}
out="${repo}/build/web/check-libs"
log="${out}.log"
rm -rf "${out}"
mkdir -p "${out}"
if ! {
  emcmake cmake -S "${repo}/scripts/web/check-libs" -B "${out}" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_FLAGS=-pthread -DCMAKE_CXX_FLAGS=-pthread \
    -DCMAKE_PREFIX_PATH="${prefix}" -DCMAKE_FIND_ROOT_PATH="${prefix}" &&
    cmake --build "${out}" --verbose
} >"${log}" 2>&1; then
  cat "${log}" >&2
  echo "check-libs: the libraries in ${prefix} do not link" >&2
  exit 1
fi
# This Emscripten's loader takes node's fetch for a browser's; node reads the file itself without it.
if ! node --no-experimental-fetch "${out}/web_libs_check.js" >"${out}/run.log" 2>&1; then
  tail -c 2000 "${out}/run.log" >&2
  echo "check-libs: the program linked against ${prefix} does not run" >&2
  exit 1
fi
cat "${out}/run.log"
