#!/usr/bin/env python3
"""Saving under kill -9: the saved files stay whole.

Each trial runs the game headless under the automation driver with --unlock-all, feeding it
pause/resume loops (every pause writes PlayerData.json and LevelStates.json), and kills it with
SIGKILL at a random moment. Afterwards every save file in the data folder must parse and hold the
values of a save that was completed. A few trials in a row share one data folder, so that each
start also reads what the kill before it left; after the last trial of a folder a clean run must
read both files without a fault and leave no temp file behind.

Prints the counts and exits non-zero when any trial left a save that is not whole.
"""

import argparse
import concurrent.futures
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

SAVES = ("PlayerData.json", "LevelStates.json")
TEMP_FILE = re.compile(r"^\..+\.tmp-\d+-\d+$")
READ_FAULTS = ("Json解析失败", "读取文件失败", "无法加载关卡状态", "字段无法读取", "存档保持原样")


def driver_input(loops):
    lines = ['{"cmd":"state","what":"level"}', '{"cmd":"step","frames":2}']
    lines += ['{"cmd":"pause"}', '{"cmd":"resume"}'] * loops
    return "\n".join(lines) + "\n"


def run_game(game, data, script, kill_after=None):
    """Runs one trial; True when the kill came before the game finished."""
    with tempfile.TemporaryFile() as stdin:
        stdin.write(script.encode())
        stdin.seek(0)
        process = subprocess.Popen(
            [game, "--headless", "--driver", "--unlock-all", "--data-dir", str(data)],
            stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        if kill_after is None:
            process.wait()
            return False
        try:
            process.wait(timeout=kill_after)
            return False
        except subprocess.TimeoutExpired:
            process.send_signal(signal.SIGKILL)
            process.wait()
            return True


def completed_saves(reference):
    """Every value a completed save of each file can hold, from a run that was not killed."""
    player = json.loads((reference / "PlayerData.json").read_text(encoding="utf-8"))
    passed = json.loads((reference / "LevelStates.json").read_text(encoding="utf-8"))
    keys = [entry["levelKey"] for entry in passed["states"]]
    first = [{"levelKey": "1-1", "state": 1, "bestStep": -1}]
    # The first run writes 1-1 alone, then every level; the unlock then passes them all.
    fresh = first + [{"levelKey": k, "state": 0, "bestStep": -1} for k in keys if k != "1-1"]
    unlocked = [{"levelKey": k, "state": 3, "bestStep": 10} for k in keys]
    if passed["states"] != unlocked:
        raise SystemExit("crashtest: the reference run did not end with every level passed")
    # The title screen picks one of the three music tracks at random and saves the choice.
    players = [dict(player, lastBGMIndex=track) for track in range(3)]
    return {"PlayerData.json": players,
            "LevelStates.json": [{"states": first}, {"states": fresh}, {"states": unlocked}]}


class Counts:
    def __init__(self):
        self.lock = threading.Lock()
        self.values = dict.fromkeys(
            ["trials", "killed", "finished", "checked", "parsed", "whole", "missing", "temp_left",
             "temp_after_restart", "copies", "restart_faults", "folders"], 0)
        self.failures = []

    def add(self, **counts):
        with self.lock:
            for key, value in counts.items():
                self.values[key] += value

    def fail(self, text):
        with self.lock:
            self.failures.append(text)


def check_saves(data, expected, counts, label):
    for name in SAVES:
        path = data / name
        if not path.exists():
            counts.add(missing=1)
            continue
        counts.add(checked=1)
        try:
            value = json.loads(path.read_bytes().decode("utf-8"))
        except (UnicodeDecodeError, json.JSONDecodeError) as error:
            counts.fail(f"{label}: {name} does not parse: {error}")
            continue
        counts.add(parsed=1)
        if value in expected[name]:
            counts.add(whole=1)
        else:
            counts.fail(f"{label}: {name} holds no completed save: {path.read_text()[:200]}")


def leftovers(data):
    names = os.listdir(data) if data.exists() else []  # a kill may come before the folder is made
    temps = [n for n in names if TEMP_FILE.match(n)]
    copies = [n for n in names if n.endswith((".pending", ".merged")) or ".broken" in n]  # .broken-<time>
    return temps, copies


def kill_moment(rng, window):
    """A quarter of the kills during the start, the rest while the pause/resume loops save."""
    start, end = window
    return rng.uniform(0, start) if rng.random() < 0.25 else rng.uniform(start, end)


def run_folder(args, folder, trials, seed, script, window, expected, counts):
    rng = random.Random(seed)
    data = Path(args.work) / f"data-{folder}"
    for trial in range(trials):
        label = f"folder {folder} trial {trial}"
        killed = run_game(args.game, data, script, kill_moment(rng, window))
        counts.add(trials=1, killed=int(killed), finished=int(not killed))
        check_saves(data, expected, counts, label)
        temps, copies = leftovers(data)
        counts.add(temp_left=len(temps), copies=len(copies))
        if copies:
            counts.fail(f"{label}: copies made of saves that did not read: {copies}")

    # A clean start reads both files without a fault and clears what the kills left.
    result = subprocess.run(
        [args.game, "--headless", "--frames", "1", "--data-dir", str(data)],
        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=60)
    log = result.stderr.decode("utf-8", "replace")
    faults = [line for line in log.splitlines() if any(fault in line for fault in READ_FAULTS)]
    temps, _ = leftovers(data)
    counts.add(folders=1, temp_after_restart=len(temps), restart_faults=len(faults))
    if result.returncode != 0 or faults or temps:
        counts.fail(f"folder {folder}: restart status {result.returncode}, temp files {temps}, "
                    f"faults {faults[:3]}")
    check_saves(data, expected, counts, f"folder {folder} restart")
    shutil.rmtree(data, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default="build/release/tidyshop")
    parser.add_argument("--trials", type=int, default=1000)
    parser.add_argument("--per-folder", type=int, default=4, help="trials that share a data folder")
    parser.add_argument("--loops", type=int, default=60, help="pause/resume loops a run is given")
    parser.add_argument("--jobs", type=int, default=max(1, min(6, (os.cpu_count() or 2) // 2)))
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--work", default=None, help="scratch folder (default: a temp folder)")
    args = parser.parse_args()

    own_work = args.work is None
    args.work = args.work or tempfile.mkdtemp(prefix="tidyshop-crashtest-")
    script = driver_input(args.loops)

    # How long the start takes (the first-run saves) and a whole run; kills land in both.
    started = time.monotonic()
    run_game(args.game, Path(args.work) / "start", driver_input(0))
    start_seconds = time.monotonic() - started
    # Whole runs as many at once as the trials run, so the window fits the machine's load; the
    # shortest one bounds it.
    def timed_run(index):
        started = time.monotonic()
        run_game(args.game, Path(args.work) / f"reference-{index}", script)
        return time.monotonic() - started

    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        run_seconds = min(pool.map(timed_run, range(args.jobs)))
    expected = completed_saves(Path(args.work) / "reference-0")
    window = (start_seconds, start_seconds + 0.9 * (run_seconds - start_seconds))

    counts = Counts()
    folders = (args.trials + args.per_folder - 1) // args.per_folder
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        jobs = [pool.submit(run_folder, args, folder,
                            min(args.per_folder, args.trials - folder * args.per_folder),
                            args.seed * 100003 + folder, script, window, expected, counts)
                for folder in range(folders)]
        for job in jobs:
            job.result()
    if own_work:
        shutil.rmtree(args.work, ignore_errors=True)

    v = counts.values
    print(f"crash test: {v['trials']} trials in {v['folders']} data folders; a start takes {start_seconds:.2f} s, "
          f"a whole run of {args.loops} pause/resume loops {run_seconds:.2f} s; kill -9 at a random moment, "
          f"a quarter within the start, the rest within {window[0]:.2f}-{window[1]:.2f} s")
    print(f"  killed while running:             {v['killed']}")
    print(f"  finished before the kill:         {v['finished']}")
    print(f"  save files checked:               {v['checked']}")
    print(f"    parsed:                         {v['parsed']}")
    print(f"    held a completed save:          {v['whole']}")
    print(f"  no save yet (killed before one):  {v['missing']}")
    print(f"  temp files left by kills:         {v['temp_left']}")
    print(f"  temp files after the next start:  {v['temp_after_restart']}")
    print(f"  broken or pending copies made:    {v['copies']}")
    print(f"  read faults logged on restart:    {v['restart_faults']}")
    for failure in counts.failures[:20]:
        print("  FAIL " + failure)
    print("result: " + ("PASS" if not counts.failures else f"FAIL ({len(counts.failures)} faults)"))
    return 1 if counts.failures else 0


if __name__ == "__main__":
    sys.exit(main())
