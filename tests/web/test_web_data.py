#!/usr/bin/env python3
"""The browser's data set, made from the dev build's data folder, checked against the game:

- the font subset holds every character of the game's texts and of GB2312 that the full font has
  (a missing glyph shows as a box);
- no file the set leaves out is one the game opens (strace of the native game's flow);
- the game plays its flow on first/ + later/ without an error, and reaches the sign-in card and
  the title menu on first/ alone (only the later music bundle missing);
- the music bundle holds Ogg tracks under the native clip names.

    test_web_data.py GAME NATIVE_DATA_DIR WORK_DIR
"""
import os
import shutil
import subprocess
import sys
import zipfile

from fontTools.ttLib import TTFont

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(REPO, "scripts", "web"))
import web_data  # noqa: E402

FLOW = os.path.join(REPO, "scripts", "web", "play_flow.py")
failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def flow(game, data_root, *extra):
    result = subprocess.run([sys.executable, FLOW, game, data_root, *extra],
                            capture_output=True, text=True)
    errors = [line[len("error: "):] for line in result.stderr.splitlines() if line.startswith("error: ")]
    if result.returncode != 0 and not errors:
        failures.append(f"the flow on {data_root} failed: {result.stderr[-2000:]}")
    return errors


def main():
    game, native, work = (os.path.abspath(a) for a in sys.argv[1:4])
    out = os.path.join(work, "web-data")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    subprocess.run([os.path.join(REPO, "scripts", "web", "web-data.sh"), native, out], check=True,
                   stdout=subprocess.DEVNULL)

    # Font: what the full font can draw, the subset must draw too.
    full = TTFont(os.path.join(native, web_data.FONT), fontNumber=0).getBestCmap()
    subset = TTFont(os.path.join(out, "first", web_data.FONT)).getBestCmap()
    for name, chars in (("the game's texts", web_data.text_characters()),
                        ("GB2312", web_data.gb2312_characters())):
        missing = sorted(c for c in chars if ord(c) in full and ord(c) not in subset)
        check(not missing, f"the font subset lacks {len(missing)} characters of {name}: "
                           f"{''.join(missing[:40])}")
    check(all(ord(c) in subset for c in "杂货店整理游客登录"),
          "the font subset cannot draw the title")

    # Music: the same clips, as Ogg.
    with zipfile.ZipFile(os.path.join(native, web_data.MUSIC_BUNDLE)) as z:
        native_clips = sorted(os.path.splitext(n)[0] for n in z.namelist())
    with zipfile.ZipFile(os.path.join(out, "later", web_data.MUSIC_BUNDLE)) as z:
        names = z.namelist()
        check(all(n.endswith(".ogg") and z.read(n)[:4] == b"OggS" for n in names),
              f"the web music bundle holds other than Ogg files: {names}")
        check(sorted(os.path.splitext(n)[0] for n in names) == native_clips,
              f"the web music bundle's clips {names} differ from the native {native_clips}")

    # Nothing left out is opened by the native game.
    opened_file = os.path.join(work, "opened.txt")
    check(not flow(game, native, "--trace", opened_file), "the flow logs errors on the native data")
    with open(opened_file) as f:
        opened = set(f.read().split())
    with open(os.path.join(out, "dropped.txt")) as f:
        dropped = set(f.read().split())
    check(opened, "the trace of the native flow shows no opened file")
    check(not (opened & dropped), f"the web data leaves out files the game opens: {sorted(opened & dropped)}")

    # The whole set plays; first/ alone shows the sign-in card and the title menu.
    whole = os.path.join(work, "whole")
    shutil.copytree(os.path.join(out, "first"), whole)
    shutil.copytree(os.path.join(out, "later"), whole, dirs_exist_ok=True)
    errors = flow(game, whole)
    check(not errors, f"the game logs errors on the web data: {errors}")
    errors = [e for e in flow(game, os.path.join(out, "first"), "--first-only")
              if web_data.MUSIC_BUNDLE not in e]
    check(not errors, f"the game logs errors on first/ alone: {errors}")

    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
