#!/usr/bin/env bash
# The speed and memory goals of the game, each measured against its floor in the same run and
# printed next to its goal. `make bench` runs it after the Google Benchmark programs.
#
#   bench/goals.sh [BUILD_DIR]      (default build/release)
#
# Needs valgrind, /usr/bin/time and xvfb-run (scripts/bootstrap.sh installs them). RUNS sets the
# number of interleaved runs of each start-up and steady-frame measurement (default 9), STEADY
# the frames a steady-frame run adds to its one-frame twin (default 600).
set -euo pipefail

BUILD=${1:-build/release}
RUNS=${RUNS:-9}
GAME=$BUILD/tidyshop
FLOOR=$BUILD/bench/floor_bare_sdl
LEVEL=(--scene board --level 7-12)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Nanoseconds one run of a command takes, its output thrown away.
nanos() {
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1 || true
    end=$(date +%s%N)
    echo $((end - start))
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# The game and the floor in turn, one warm-up each, then RUNS pairs, each timed with MEASURE (a
# function printing nanoseconds); prints the median of each and of the pairwise ratios.
paired_ratio() {
    local measure=$1 label=$2 goal=$3 game=$4 floor=$5
    $measure $game >/dev/null
    $measure $floor >/dev/null
    : >"$WORK/pairs"
    for _ in $(seq "$RUNS"); do
        local a b
        a=$($measure $game)
        b=$($measure $floor)
        echo "$a $b" >>"$WORK/pairs"
    done
    pairs_row "$label" "$goal" "$WORK/pairs" %.0f
}
start_ratio() { paired_ratio nanos "$@"; }

# A row from a file of "game floor" nanosecond pairs: the median of each, in milliseconds printed
# with the given format, and the median of the pairwise ratios.
pairs_row() {
    local label=$1 goal=$2 pairs=$3 format=$4
    local ms_a ms_b ratio
    ms_a=$(awk '{ print $1 / 1e6 }' "$pairs" | median)
    ms_b=$(awk '{ print $2 / 1e6 }' "$pairs" | median)
    ratio=$(awk '{ print $1 / $2 }' "$pairs" | median)
    row "$label" "$ratio" "$goal" \
        "$(printf "$format ms vs $format ms, median of %d interleaved pairs" "$ms_a" "$ms_b" "$RUNS")"
}

# Nanoseconds from the start of a command until it says its first frame is on the screen (the game
# logs "first frame presented", the floor prints "presented"), its output thrown away after.
first_present() {
    local start end
    start=$(date +%s%N)
    "$@" 2>&1 | grep -m1 -q -e "first frame presented" -e "^presented" || true
    end=$(date +%s%N)
    echo $((end - start))
}
present_ratio() { paired_ratio first_present "$@"; }

# Processor time at rest in the window: the game on level 7-12 and the bare SDL window waiting for
# events (--wait) each started, left 3 s to settle, then the processor time of all their threads
# (/proc/PID/task/*/schedstat, nanoseconds) over REST seconds; three pairs. Reading a running
# process leaves the start-up out, whose cost moved a whole-run measure by tenths of a point. (A
# command started in the background of a script ignores SIGINT: it is ended with SIGTERM.)
REST=${REST:-10}
threads_ns() {
    local total=0 ns _
    for f in /proc/"$1"/task/*/schedstat; do
        read -r ns _ <"$f" 2>/dev/null && total=$((total + ns))
    done
    echo "$total"
}
rest_percent() {
    "$@" >/dev/null 2>&1 &
    local pid=$! a b
    sleep 3
    a=$(threads_ns $pid)
    sleep "$REST"
    b=$(threads_ns $pid)
    kill -TERM $pid 2>/dev/null
    wait $pid 2>/dev/null || true
    awk -v a="$a" -v b="$b" -v r="$REST" 'BEGIN { print (b - a) / (r * 1e7) }'
}
rest_cpu_rows() {
    : >"$WORK/rest"
    for _ in 1 2 3; do
        echo "$(rest_percent $GAME ${LEVEL[*]} --data-dir $WORK/data) $(rest_percent "$FLOOR" --wait $((REST + 5)))" >>"$WORK/rest"
    done
    local game bare
    game=$(awk '{ print $1 }' "$WORK/rest" | median)
    bare=$(awk '{ print $2 }' "$WORK/rest" | median)
    row "processor at rest in a window, % less bare SDL" "$(awk -v a="$game" -v b="$bare" 'BEGIN { print a - b }')" 0.1 \
        "$(printf 'game %.3f%%, bare SDL window waiting for events %.3f%%; median of 3 pairs' "$game" "$bare")"
}

# A steady frame: a run of 1 + STEADY frames less a run of one frame, over STEADY, vsync off.
# Mesa's llvmpipe draws on one thread (LP_NUM_THREADS=0): with a thread a core it hides its cost
# on an idle machine and shows all of it on a busy one, where the figure would follow the load.
STEADY=${STEADY:-600}
# Nanoseconds one of STEADY more frames of a command takes: its run of 1 + STEADY frames less its
# run of one.
steady_frame() {
    local one more
    one=$(nanos "$@" --frames 1)
    more=$(nanos "$@" --frames $((STEADY + 1)))
    echo $(((more - one) / STEADY))
}

# A frame in motion: level 7-12 with a 4-column band held and moved every frame (motion_probe),
# in the window and headless in turn, RUNS times, next to the bare SDL window frame of the same
# turn; vsync off and llvmpipe on one thread, as for the steady frames.
motion_rows() {
    local -x SDL_RENDER_VSYNC=0 LP_NUM_THREADS=0
    : >"$WORK/motion"
    : >"$WORK/motion_floor"
    for _ in $(seq "$RUNS"); do
        local window headless
        window=$("$BUILD/bench/motion_probe" --window 2>/dev/null)
        headless=$("$BUILD/bench/motion_probe" 2>/dev/null)
        echo "$window $headless" >>"$WORK/motion"
        echo "$window $(steady_frame "$FLOOR")" >>"$WORK/motion_floor"
    done
    pairs_row "frame in motion in a window / bare SDL window frame" 2 "$WORK/motion_floor" %.2f
    pairs_row "frame in motion in a window / headless 1080x1920" 1 "$WORK/motion" %.2f
}

# The flows a player meets, one frame per driver command (flow_probe): a table per flow, then the
# worst flow against the goals. Headless the floor is one full-screen blended copy measured in
# the same process after each flow; in the window the bare SDL window frame measured just before.
transitions_headless() {
    "$BUILD/bench/flow_probe" 2>/dev/null | tee "$WORK/flows"
    local worst_p99 worst_max
    worst_p99=$(awk '/^worst/ { print $3 }' "$WORK/flows")
    worst_max=$(awk '/^worst/ { print $5 }' "$WORK/flows")
    row "transitions headless, slowest frame / copy" "${worst_max:-99}" 8 "the worst flow of the table above"
    row "transitions headless, 99th percentile / copy" "${worst_p99:-99}" 4 "the worst flow of the table above"
}
transitions_in_window() {
    local -x SDL_RENDER_VSYNC=0 LP_NUM_THREADS=0
    local floor_ms
    floor_ms=$(for _ in 1 2 3; do steady_frame "$FLOOR"; done | awk '{ print $1 / 1e6 }' | median)
    "$BUILD/bench/flow_probe" --window --window-floor-ms "$floor_ms" 2>/dev/null | tee "$WORK/flows_window"
    row "transitions in a window, slowest frame / bare" "$(awk '/^worst/ { print $5 }' "$WORK/flows_window")" 8 \
        "$(printf 'the worst flow above; bare SDL window frame %.2f ms' "$floor_ms")"
}

peak_mb() {
    /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F: '/Maximum resident set size/ { printf "%.1f", $2 / 1024 }'
}

row() {
    local verdict
    verdict=$(awk -v v="$2" -v g="$3" 'BEGIN { print (v <= g) ? "met" : "NOT met" }')
    printf '%-50s %8.2f   goal <= %-6s %-8s %s\n' "$1" "$2" "$3" "$verdict" "$4"
}

# Everything that needs a display runs inside one virtual screen.
if [ "${1:-}" = "--in-window" ]; then
    BUILD=$2
    GAME=$BUILD/tidyshop
    FLOOR=$BUILD/bench/floor_bare_sdl
    present_ratio "window start to first present / bare SDL" 1.5 \
        "$GAME --frames 1 ${LEVEL[*]} --data-dir $WORK/data" "$FLOOR"
    mb=$(peak_mb "$GAME" --frames 300 "${LEVEL[@]}" --data-dir "$WORK/data")
    floor_mb=$(peak_mb "$FLOOR")
    row "peak memory, 300 frames in a window / bare SDL" "$(awk -v a="$mb" -v b="$floor_mb" 'BEGIN { print a / b }')" 1.2 \
        "$mb MB vs the bare SDL window's $floor_mb MB"
    # Under Xvfb the only OpenGL is Mesa's llvmpipe, so the game draws its window in software
    # (docs/architecture.md); the floors keep SDL's first accelerated renderer. For comparison, the
    # game on that OpenGL (30 frames: its peak is its first frames) and the bare window on SDL's
    # software renderer without GL, one run each.
    gpu_mb=$(TIDYSHOP_WINDOW_DRAWING=gpu peak_mb "$GAME" --frames 30 "${LEVEL[@]}" --data-dir "$WORK/data")
    soft_mb=$(SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 peak_mb "$FLOOR")
    gpu_ms=$(TIDYSHOP_WINDOW_DRAWING=gpu first_present $GAME --frames 1 ${LEVEL[*]} --data-dir $WORK/data)
    soft_ms=$(SDL_RENDER_DRIVER=software SDL_FRAMEBUFFER_ACCELERATION=0 first_present $FLOOR)
    printf '%-50s %s\n' "  (for comparison, not goals)" \
        "$(printf 'the game on OpenGL: %s MB, first present %.0f ms; the bare window on SDL software, no GL: %s MB, %.0f ms' \
            "$gpu_mb" "$(awk -v n="$gpu_ms" 'BEGIN { print n / 1e6 }')" "$soft_mb" "$(awk -v n="$soft_ms" 'BEGIN { print n / 1e6 }')")"
    # The board at rest, level 7-12, in the 540x960 window: the window waits for input instead of
    # running frames, so what it costs at rest is processor time, not a frame's.
    rest_cpu_rows
    motion_rows
    transitions_in_window
    exit 0
fi

for tool in "$GAME" "$FLOOR" "$BUILD/bench/bench_frame" "$BUILD/bench/frame_probe" "$BUILD/bench/release_probe" \
    "$BUILD/bench/motion_probe" "$BUILD/bench/flow_probe"; do
    [ -x "$tool" ] || { echo "goals.sh: $tool is missing; build the benchmarks first" >&2; exit 1; }
done
export SDL_AUDIODRIVER=dummy

printf '%-50s %8s   %-14s %-8s %s\n' "measure" "figure" "goal" "" "floor and details"

# The headless floor does what the game's headless runs do: SDL's software renderer drawing into a
# 1080x1920 surface, no video driver and no GL.
start_ratio "cold start headless / bare SDL (1080x1920 surface)" 1.5 \
    "$GAME --headless --frames 1 ${LEVEL[*]} --data-dir $WORK/data" "$FLOOR --surface"

if command -v xvfb-run >/dev/null; then
    xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --in-window "$BUILD"
else
    echo "cold start and memory in a window: skipped (no xvfb-run)"
fi

"$BUILD/bench/bench_frame" --benchmark_format=csv --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>/dev/null >"$WORK/frame.csv"
frame_ms=$(awk -F, '/BM_HeaviestBoardFrame.*_median/ { print $3 }' "$WORK/frame.csv")
copy_ms=$(awk -F, '/BM_FloorScreenCopy.*_median/ { print $3 }' "$WORK/frame.csv")
row "heaviest frame / full-screen blended copy, time" \
    "$(awk -v a="$frame_ms" -v b="$copy_ms" 'BEGIN { print a / b }')" 2 \
    "$(printf '%.2f ms vs %.2f ms, medians of 5; level 7-12, 4-column band held' "$frame_ms" "$copy_ms")"

# A menu frame with the shop open and an advert over it: the whole screen under three
# translucent layers and two large panels. No goal of its own; watched against the same copy.
# Driver runs of 60 and 360 frames after the same clicks, the difference over 300, three pairs.
menu_run() {
    local dir="$WORK/menu$1"
    rm -rf "$dir" && mkdir -p "$dir" && echo '{"GuideShown":true}' >"$dir/PlayerData.json"
    printf '%s\n' '{"cmd":"wait","seconds":3}' '{"cmd":"click","target":"Canvas/Middle/MainPanel/shopBtn"}' \
        '{"cmd":"wait","seconds":3}' '{"cmd":"click","target":"Item2Cost"}' \
        "{\"cmd\":\"step\",\"frames\":$1}" '{"cmd":"quit"}' >"$WORK/menu$1.script"
    nanos sh -c "\"$GAME\" --headless --driver --scene game --data-dir \"$dir\" <\"$WORK/menu$1.script\""
}
menu_ms=$(for _ in 1 2 3; do
    short=$(menu_run 60)
    long=$(menu_run 360)
    awk -v a="$short" -v b="$long" 'BEGIN { print (b - a) / 300 / 1e6 }'
done | median)
printf '%-50s %8.2f   %-14s %-8s %s\n' "menu frame, shop and advert open / the same copy" \
    "$(awk -v a="$menu_ms" -v b="$copy_ms" 'BEGIN { print a / b }')" "no goal" "watched" \
    "$(printf '%.2f ms vs %.2f ms, median of 3 pairs of driver runs' "$menu_ms" "$copy_ms")"

transitions_headless

# Instructions do not move with the machine's load; both counted in one probe run each.
count() {
    valgrind --tool=callgrind --callgrind-out-file="$WORK/$1.cg" --collect-atstart=no \
        --toggle-collect="*$1*" "$2" 2>&1 | awk '/Collected :/ { print $NF }'
}
frame_ir=$(count MeasuredFrame "$BUILD/bench/frame_probe")
copy_ir=$(count MeasuredCopy "$BUILD/bench/frame_probe")
row "heaviest frame / full-screen blended copy, instr." \
    "$(awk -v a="$frame_ir" -v b="$copy_ir" 'BEGIN { print a / b }')" 2 \
    "$(awk -v a="$frame_ir" -v b="$copy_ir" 'BEGIN { printf "%.1f M vs %.1f M instructions; callgrind", a / 1e6, b / 1e6 }')"

instructions=$(count MeasuredRelease "$BUILD/bench/release_probe")
row "one release on a full 6x6 board, M instructions" "$(awk -v n="$instructions" 'BEGIN { print n / 1e6 }')" 5 \
    "36 tiles, 288 copies; callgrind"

mb=$(peak_mb "$GAME" --headless --frames 300 "${LEVEL[@]}" --data-dir "$WORK/data")
floor_mb=$(peak_mb "$FLOOR" --surface)
row "peak memory, 300 frames headless, MB" "$mb" 60 "(bare SDL on a 1080x1920 surface: $floor_mb MB)"

# The gallery through the driver, frame by frame, three times: the same pictures every run.
for run in 1 2 3; do
    {
        for f in 1 2 3 4 5; do
            echo '{"cmd":"step","frames":1}'
            echo "{\"cmd\":\"screenshot\",\"file\":\"$WORK/g$run-$f.png\"}"
        done
        echo '{"cmd":"quit"}'
    } | "$GAME" --headless --driver --scene gallery --seed 1 --data-dir "$WORK/data" >/dev/null 2>&1
    for f in 1 2 3 4 5; do sha256sum <"$WORK/g$run-$f.png" | cut -c1-16; done | tr '\n' ' ' >"$WORK/g$run"
done
shown=$(for f in 2 3 4 5; do
    cmp -s "$WORK/g1-1.png" "$WORK/g1-$f.png" || { echo "$f"; break; }
done)
if cmp -s "$WORK/g1" "$WORK/g2" && cmp -s "$WORK/g1" "$WORK/g3"; then same=1; else same=0; fi
row "headless gallery frames differing between runs" "$((1 - same))" 0 \
    "content first on frame ${shown:-?}, frames 1-5 of 3 runs with --seed 1"
