#!/usr/bin/env bash
# The browser's data set from the native build's data folder: scripts/web/web_data.py says what.
#   scripts/web/web-data.sh NATIVE_DATA_DIR OUT_DIR
set -euo pipefail
exec python3 "$(dirname "${BASH_SOURCE[0]}")/web_data.py" "$@"
