#!/usr/bin/env python3
"""Where the headless cold start goes: the game's one-frame start of level 7-12 and the fair floor
(`floor_bare_sdl --surface`) in turns, RUNS times each (default 20); prints the median of each
whole run and of each stage the game marks (TIDYSHOP_START_MARKS: "mark <stage> <ms>" on standard
error). "main-entered" counts from the start of the process, which includes loading its libraries;
"exit" from the last mark to the process's end. Every figure includes the cost of starting a process
from Python (a millisecond or two), the floor's too: `bench/goals.sh` gives the start's ratio.

    python3 bench/start_stages.py [BUILD_DIR] [RUNS]      (default build/release, 20)
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time


def now_ms():
    return time.clock_gettime(time.CLOCK_MONOTONIC) * 1000  # the steady clock the marks read


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", TIDYSHOP_START_MARKS="1")
    floor = [os.path.join(build, "bench", "floor_bare_sdl"), "--surface"]
    stages, whole, floor_ms = {}, [], []
    with tempfile.TemporaryDirectory() as data:
        game = [os.path.join(build, "tidyshop"), "--headless", "--frames", "1", "--scene", "board",
                "--level", "7-12", "--data-dir", data]
        for _ in range(runs + 1):  # the first pair warms the page cache
            start = now_ms()
            run = subprocess.run(game, env=env, capture_output=True, text=True, check=True)
            end = now_ms()
            subprocess.run(floor, env=env, capture_output=True, check=True)
            floor_ms.append(now_ms() - end)
            before = start
            for line in run.stderr.splitlines():
                fields = line.split()
                if len(fields) == 3 and fields[0] == "mark":
                    stages.setdefault(fields[1], []).append(float(fields[2]) - before)
                    before = float(fields[2])
            stages.setdefault("exit", []).append(end - before)
            whole.append(end - start)
    for name, times in stages.items():
        print(f"{name:14} {statistics.median(times[1:]):7.2f} ms")
    game_ms, bare_ms = statistics.median(whole[1:]), statistics.median(floor_ms[1:])
    print(f"{'whole start':14} {game_ms:7.2f} ms (the floor {bare_ms:.2f} ms)")


if __name__ == "__main__":
    main()
