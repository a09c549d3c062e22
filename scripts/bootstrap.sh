#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Tidy Shop needs.
# Safe to run again: it only touches apt when something is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config clang-format
  libsdl2-dev libsdl2-ttf-dev libsdl2-mixer-dev
  nlohmann-json3-dev libspdlog-dev libfmt-dev libcli11-dev libzip-dev zipcmp zipmerge ziptool
  librsvg2-dev libcairo2-dev libfreetype-dev libstb-dev libpng-dev liblz4-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  fonts-wqy-microhei fonts-noto-color-emoji
  xvfb xauth dpkg-dev
  clang-14 libclang-rt-14-dev xdotool imagemagick openbox x11-xserver-utils
  valgrind time linux-perf
  emscripten fonttools vorbis-tools strace
  chromium
)

missing=()
for pkg in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$pkg")
  fi
done
# The browser tests run on node and npm; a machine that has them from elsewhere keeps its own.
if ! command -v node >/dev/null 2>&1 || ! command -v npm >/dev/null 2>&1; then
  missing+=(nodejs npm)
fi

# The browser tests' npm packages (puppeteer-core), once apt has given node and npm.
install_npm_modules() {
  bash "$(dirname "$0")/../tests/web/install-modules.sh"
}

# The libraries the desktop game links statically, built once from their Debian source packages
# and cached under ~/.cache (a second run only checks); without them it links the shared ones.
build_desktop_libs() {
  if ! bash "$(dirname "$0")/build-desktop-libs.sh" >/dev/null; then
    echo "bootstrap: the static desktop libraries could not be built; the shared ones are linked" >&2
  fi
}

if [ ${#missing[@]} -eq 0 ]; then
  install_npm_modules
  build_desktop_libs
  exit 0
fi

echo "bootstrap: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "bootstrap: missing packages (${missing[*]}) and neither root nor sudo is available;" >&2
  echo "bootstrap: install them by hand with: apt-get install ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
install_npm_modules
build_desktop_libs
