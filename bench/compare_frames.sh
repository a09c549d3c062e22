#!/usr/bin/env bash
# Whether two builds draw the same headless frames: every frame of every flow of flow_probe (as a
# digest of its pixels) and screenshots of the scenes at frames 1, 2, 3 and 33, compared to the byte.
# A speed change that should change nothing on the screen must leave both the same.
#
#   bench/compare_frames.sh BUILD_A BUILD_B [OUT]    (OUT keeps the digests and screenshots)
#
# Prints each differing flow frame and screenshot; exits 1 when any differ.
set -euo pipefail

A=${1:?the first build folder}
B=${2:?the second build folder}
OUT=${3:-$(mktemp -d)}
mkdir -p "$OUT"

SCENES=("--scene board --level 7-12" "--scene board --level 1-1" "--scene board --level 2-1"
    "--scene gallery" "--scene items" "--scene skins" "--scene game" "--scene login")

shots() {
    local build=$1 dir=$2 i=0
    mkdir -p "$dir"
    for scene in "${SCENES[@]}"; do
        i=$((i + 1))
        local data
        data=$(mktemp -d)
        {
            for f in 1 2 3 33; do
                local step=1
                [ "$f" = 33 ] && step=30
                echo "{\"cmd\":\"step\",\"frames\":$step}"
                echo "{\"cmd\":\"screenshot\",\"file\":\"$dir/scene$i-frame$f.png\"}"
            done
            echo '{"cmd":"quit"}'
        } | "$build/tidyshop" --headless --driver --seed 1 --data-dir "$data" $scene >/dev/null 2>&1 || true
        rm -rf "$data"
    done
}

different=0
for side in A B; do
    build=${!side}
    mkdir -p "$OUT/$side/flows"
    FLOW_PROBE_DIGESTS="$OUT/$side/flows" "$build/bench/flow_probe" >/dev/null 2>&1 || true
    shots "$build" "$OUT/$side/scenes"
done
for f in "$OUT"/A/flows/*.digests; do
    other="$OUT/B/flows/$(basename "$f")"
    if ! cmp -s "$f" "$other"; then
        different=1
        echo "flow $(basename "$f" .digests): frames differ"
        diff "$f" "$other" 2>/dev/null | grep '^[<>]' | head -10
    fi
done
for f in "$OUT"/A/scenes/*.png; do
    if ! cmp -s "$f" "$OUT/B/scenes/$(basename "$f")"; then
        different=1
        echo "screenshot $(basename "$f") differs"
    fi
done
count=$(ls "$OUT"/A/flows/*.digests "$OUT"/A/scenes/*.png 2>/dev/null | wc -l)
[ "$different" = 0 ] && echo "the same: $count flows and screenshots compared ($OUT)"
exit "$different"
