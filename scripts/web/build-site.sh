#!/usr/bin/env bash
# Builds the web site into build/web/site (what `make web` runs):
#   the WebAssembly libraries (cached under ~/.cache/tidyshop), the native dev build's data folder
#   (when missing: the content targets only), the reduced web data (first and later screens),
#   the game for the browser (the web preset), its data packages, then the site with its service
#   worker, manifest and icons.
set -euo pipefail
repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "${repo}"
jobs="${JOBS:-8}"

bash scripts/web/build-libs.sh -j "${jobs}" >/dev/null

# The data and the icons come from the native dev build.
cmake --preset dev >/dev/null
cmake --build --preset dev -j "${jobs}" --target tidy_content tidy_ui_templates tidy_item_pictures \
  tidy_sounds tidy_art tidy_bundles
bash scripts/web/web-data.sh build/dev/data build/web/data >/dev/null

cmake --preset web >/dev/null
cmake --build --preset web -j "${jobs}"

packages=build/web/packages
python3 scripts/web/package-data.py --first build/web/data/first --later build/web/data/later --out "${packages}"

game=build/web/cmake
python3 scripts/web/assemble-site.py --out build/web/site --icons build/dev/web-icons \
  web/index.html "${game}/tidyshop.js" "${game}/tidyshop.wasm" "${game}/tidyshop.worker.js" \
  "${packages}/data-first.js" "${packages}/data-first.data" \
  "${packages}/data-later.json" "${packages}/data-later.data"
echo "web site: build/web/site ($(du -sh build/web/site | cut -f1))"
