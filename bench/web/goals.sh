#!/usr/bin/env bash
# The web goals (bench/web/web_goals.mjs): builds the bare SDL page against the web libraries,
# then measures the site of `make web` next to it in headless Chromium.
#   bench/web/goals.sh        (RUNS sets the interleaved first-frame pairs, default 5)
set -euo pipefail
cd "$(dirname "$0")/../.."
prefix=$(bash scripts/web/build-libs.sh | tail -n1)
bash bench/web/build-bare.sh "$prefix" build/web/bench
bash tests/web/install-modules.sh
node bench/web/web_goals.mjs --site build/web/site --bare build/web/bench --runs "${RUNS:-5}"
