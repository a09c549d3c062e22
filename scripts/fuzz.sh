#!/usr/bin/env bash
# Runs every fuzz program of build/fuzz for FUZZ_SECONDS seconds each, all at once, seeded from
# the shipped files; prints each one's executions and findings. Findings land in
# build/fuzz/findings/<target>/; exits non-zero when there is any.
set -uo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
targets=${FUZZ_TARGETS:-level saves template bundle driver player states}
build=$root/build/fuzz
data=$root/build/dev/data

seed() {  # seed <target> <files...>
    local dir=$build/corpus/$1
    shift
    mkdir -p "$dir"
    for f in "$@"; do [ -f "$f" ] && cp "$f" "$dir/seed-$(basename "$f")"; done
}

seed level "$root"/content/Resources/Levels/Level*.json "$root"/content/Resources/Levels/Target*.json \
    "$root"/content/Resources/BoardSamples/*.json
seed saves "$root"/tests/fuzz/seeds/saves/*.json "$root"/content/Resources/Levels/LevelGoldRewards.json
seed player "$root"/tests/fuzz/seeds/saves/PlayerData.json "$root"/tests/progress/fixtures/saves/PlayerData.json
seed states "$root"/tests/fuzz/seeds/saves/LevelStates.json "$root"/tests/progress/fixtures/saves/LevelStates*.json
seed template "$root"/content/Resources/{Board,Scenes,UI,Sound}/*.json "$root"/content/ui/*.json
seed bundle "$data"/PackagedAssets/Android "$data"/PackagedAssets/ui
python3 - "$build/corpus/bundle/seed-small.zip" <<'PY'
import io, sys, wave, zipfile
sound = io.BytesIO()
with wave.open(sound, "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(8000); w.writeframes(b"\0\0" * 16)
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr("note.txt", "hello")
    z.writestr("Panel.json", '{"name": "Panel", "components": [{"type": "Image"}]}')
    z.writestr("click.wav", sound.getvalue())
    z.writestr("AssetBundleManifest.json", '{"bundles": {"ui": {"dependencies": []}}}')
PY
mkdir -p "$build/corpus/driver"
grep -o '{"cmd".*}' "$root/docs/driver.md" | sed 's/`.*//' | awk -v dir="$build/corpus/driver" \
    '{ print > (dir "/seed-line-" NR); print > (dir "/seed-all") }'

pids=()
for t in $targets; do
    mkdir -p "$build/findings/$t" "$build/work/$t"
    TIDY_PERSISTENT_DIR="$build/work/$t" "$build/fuzz_$t" -max_total_time="$seconds" -timeout=20 \
        -rss_limit_mb=4096 -max_len=65536 -print_final_stats=1 -dict="$root/tests/fuzz/json.dict" \
        -artifact_prefix="$build/findings/$t/" "$build/corpus/$t" >"$build/$t.log" 2>&1 &
    pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid"; done

status=0
printf '%-10s %8s %14s %9s\n' target seconds executions findings
for t in $targets; do
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$build/$t.log" | grep -o '[0-9]*$' || true)
    took=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$build/$t.log" | grep -o 'in [0-9]*' | grep -o '[0-9]*' || true)
    found=$(find "$build/findings/$t" -type f | wc -l)
    printf '%-10s %8s %14s %9s\n' "$t" "${took:-?}" "${runs:-?}" "$found"
    [ "$found" -eq 0 ] || status=1
done
exit $status
