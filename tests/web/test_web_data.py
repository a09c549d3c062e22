#!/usr/bin/env python3
"""The browser's data set, made from the dev build's data folder, checked against the game:

- the font subset holds every character of the game's texts and of GB2312 that the full font has
  (a missing glyph shows as a box);
- no file the set leaves out is one the game opens (strace of the native game's flow; where the
  native game opens a picture's stored form, the browser's opens its PNG);
- the game plays its flow on first/ + later/ without an error, and reaches the sign-in card and
  the title menu on first/ alone (only the later music bundle missing);
- the music and sound bundles hold the native clips (music all Ogg), each Ogg as long as its WAV.

    test_web_data.py GAME NATIVE_DATA_DIR WORK_DIR
"""
import os
import re
import shutil
import struct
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


def shown_texts():
    """The characters of every string literal of content/'s JSON files (comments allowed) and of
    src/, found apart from the data script's own scan."""
    chars = set()
    literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
    for top in ("content", "src"):
        for folder, _, files in os.walk(os.path.join(REPO, top)):
            for name in files:
                if not name.endswith((".json", ".cpp", ".h")):
                    continue
                with open(os.path.join(folder, name), encoding="utf-8") as f:
                    strings = literal.findall(f.read())
                for text in strings:
                    chars.update(c for c in text if ord(c) > 0x7F and c.isprintable())
    return chars


def gb2312():
    """Every character GB2312 can encode (its 6763 hanzi, symbols and full-width forms)."""
    chars = set()
    for code in range(0x80, 0x10000):
        try:
            chr(code).encode("gb2312")
            chars.add(chr(code))
        except UnicodeEncodeError:
            pass
    return chars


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
    for name, chars in (("the game's texts", shown_texts()), ("GB2312", gb2312())):
        missing = sorted(c for c in chars if ord(c) in full and ord(c) not in subset)
        check(not missing, f"the font subset lacks {len(missing)} characters of {name}: "
                           f"{''.join(missing[:40])}")
    check(all(ord(c) in subset for c in "杂货店整理游客登录"),
          "the font subset cannot draw the title")
    check(sum(1 for c in gb2312() if 0x4E00 <= ord(c) <= 0x9FFF) == 6763, "GB2312 is not what it was")

    # Music and effects: the same clips, the music all Ogg, each Ogg clip as long as its WAV to
    # the sample (or a looping track would skip or pause at the seam).
    for bundle, part, all_ogg in ((web_data.MUSIC_BUNDLE, "later", True),
                                  (web_data.SOUND_BUNDLE, "first", False)):
        with zipfile.ZipFile(os.path.join(native, bundle)) as source, \
                zipfile.ZipFile(os.path.join(out, part, bundle)) as z:
            native_clips = sorted(os.path.splitext(n)[0] for n in source.namelist())
            names = z.namelist()
            check(sorted(os.path.splitext(n)[0] for n in names) == native_clips,
                  f"{bundle}: the web clips {names} differ from the native {native_clips}")
            check(not all_ogg or all(n.endswith(".ogg") for n in names),
                  f"{bundle}: the web bundle holds other than Ogg files: {names}")
            for name in (n for n in names if n.endswith(".ogg")):
                ogg = z.read(name)
                check(ogg[:4] == b"OggS", f"{bundle}: {name} is no Ogg file")
                last = ogg.rfind(b"OggS")
                samples = struct.unpack("<q", ogg[last + 6:last + 14])[0]
                wav = source.read(name[:-len(".ogg")] + ".wav")
                channels, bits = struct.unpack("<H", wav[22:24])[0], struct.unpack("<H", wav[34:36])[0]
                data = wav.find(b"data")
                frames = struct.unpack("<I", wav[data + 4:data + 8])[0] // (channels * bits // 8)
                check(samples == frames, f"{bundle}: {name} lasts {samples} samples, its WAV {frames}")

    # Nothing left out is opened by the native game.
    opened_file = os.path.join(work, "opened.txt")
    check(not flow(game, native, "--trace", opened_file), "the flow logs errors on the native data")
    with open(opened_file) as f:
        opened = set(f.read().split())
    with open(os.path.join(out, "dropped.txt")) as f:
        dropped = set(f.read().split())
    check(opened, "the trace of the native flow shows no opened file")
    # The desktop game opens the stored form of a picture (X.tpx) where the browser's opens its PNG.
    opened = {name[:-len(".tpx")] + ".png" if name.endswith(".tpx") else name for name in opened}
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
