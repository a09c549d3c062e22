#!/usr/bin/env python3
"""Plays the screens a player meets, headless through the automation driver, against one data
folder: the sign-in card, the title menu, the shop, and the first level of every chapter.

    play_flow.py GAME DATA_ROOT [--shots DIR] [--trace FILE] [--first-only]

--shots writes a screenshot of each screen; --trace runs the game under strace and writes every
file the game opened below DATA_ROOT (relative paths, one a line), which is how the browser's
data set knows what it may leave out. Fails when the game logs an error or a driver command
fails. Prints the logged warnings.
"""
import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import tempfile

CHAPTERS = 7


class Game:
    def __init__(self, game, data_root, args, trace_file=None, player=None):
        self.persistent = tempfile.TemporaryDirectory(prefix="tidy-flow-")
        if player:
            with open(os.path.join(self.persistent.name, "PlayerData.json"), "w") as f:
                json.dump(player, f)
        env = dict(os.environ, TIDY_DATA_ROOT=data_root)
        command = [game, "--headless", "--driver", "--data-dir", self.persistent.name, "--seed", "1"]
        command += args
        if trace_file:
            command = ["strace", "-f", "-qq", "-e", "trace=open,openat", "-o", trace_file] + command
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, env=env, text=True)
        self.errors = []
        self.warnings = []
        self.next_log = 0

    def send(self, **command):
        self.process.stdin.write(json.dumps(command, ensure_ascii=False) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError(f"the game ended while answering {command}")
        reply = json.loads(line)
        if not reply.get("ok"):
            raise RuntimeError(f"{command} failed: {reply}")
        return reply

    def collect_logs(self):
        reply = self.send(cmd="logs", since=self.next_log)
        self.next_log = reply["next"]
        for entry in reply["lines"]:
            if entry["level"] == "error":
                self.errors.append(entry["text"])
            elif entry["level"] == "warning":
                self.warnings.append(entry["text"])

    def shot(self, shots, name):
        if shots:
            self.send(cmd="screenshot", file=os.path.join(os.path.abspath(shots), name + ".png"))

    def quit(self):
        self.collect_logs()
        self.send(cmd="quit")
        self.process.wait(timeout=60)
        self.persistent.cleanup()


def sign_in(game, shots, name=None):
    game.send(cmd="wait", seconds=1.0)
    if name:
        game.shot(shots, name)
    game.send(cmd="click", target="guestBtn")
    game.send(cmd="step", frames=2)
    game.send(cmd="wait", seconds=3.0)


def sign_in_and_title(game, shots):
    sign_in(game, shots, "signin")
    game.shot(shots, "title")


# A player who has seen the guide gets the chooser and the shop on the title menu.
def chooser_and_shop(game, shots):
    sign_in(game, shots)
    game.send(cmd="click", target="levelSelectBtn")
    game.send(cmd="wait", seconds=1.5)
    game.shot(shots, "chooser")
    game.send(cmd="click", target="Canvas/Middle/LevelSelectPanel/shopBtn")
    game.send(cmd="wait", seconds=1.5)
    game.shot(shots, "shop")


def first_level(game, shots, chapter):
    game.send(cmd="wait", seconds=3.0)
    game.shot(shots, f"level_{chapter}_1")


def opened_below(trace_file, data_root):
    root = os.path.realpath(data_root) + os.sep
    opened = set()
    pattern = re.compile(r'open(?:at)?\((?:[^,]*, )?"([^"]*)".*\) = \d+')
    with open(trace_file, encoding="utf-8", errors="replace") as f:
        for line in f:
            match = pattern.search(line)
            if not match:
                continue
            path = os.path.realpath(match.group(1))
            if path.startswith(root) and os.path.isfile(path):
                opened.add(os.path.relpath(path, root))
    return opened


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("game")
    parser.add_argument("data_root")
    parser.add_argument("--shots")
    parser.add_argument("--trace")
    parser.add_argument("--first-only", action="store_true",
                        help="only the sign-in card and the title menu")
    args = parser.parse_args()
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)

    runs = [([], sign_in_and_title, None), (["--unlock-all"], chooser_and_shop, {"GuideShown": True})]
    if args.first_only:
        runs = runs[:1]
    for chapter in range(1, CHAPTERS + 1 if not args.first_only else 1):
        runs.append((["--scene", "game", "--unlock-all", "--level", f"{chapter}-1"],
                     lambda game, shots, c=chapter: first_level(game, shots, c), None))

    opened = set()
    errors = []
    warnings = set()
    with tempfile.TemporaryDirectory(prefix="tidy-trace-") as traces:
        def play_one(index):
            extra, play, player = runs[index]
            trace_file = os.path.join(traces, f"{index}.trace") if args.trace else None
            game = Game(args.game, args.data_root, extra, trace_file, player)
            try:
                play(game, args.shots)
            finally:
                game.quit()
            return game, trace_file

        # The runs are separate games: side by side, a few at a time.
        with concurrent.futures.ThreadPoolExecutor(max_workers=min(len(runs), 6)) as pool:
            for game, trace_file in pool.map(play_one, range(len(runs))):
                errors += game.errors
                warnings.update(game.warnings)
                if trace_file:
                    opened |= opened_below(trace_file, args.data_root)
    for warning in sorted(warnings):
        print(f"warning: {warning}")
    if args.trace:
        with open(args.trace, "w", encoding="utf-8") as f:
            f.write("".join(path + "\n" for path in sorted(opened)))
    for error in errors:
        print(f"error: {error}", file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
