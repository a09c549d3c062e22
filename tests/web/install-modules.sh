#!/usr/bin/env bash
# Installs the browser tests' npm packages (package-lock.json) into tests/web/node_modules unless
# that lock file is installed already. npm keeps its downloads in ~/.npm, so later installs need
# no network.
set -euo pipefail
cd "$(dirname "$0")"
stamp=node_modules/.installed-package-lock.json
if cmp -s package-lock.json "$stamp"; then
  exit 0
fi
npm ci --prefer-offline --no-audit --no-fund --loglevel=error
cp package-lock.json "$stamp"
