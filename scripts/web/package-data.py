#!/usr/bin/env python3
"""Packs the game's data for the browser.

    package-data.py --first DIR [--later DIR] --out OUT

DIR's files appear under /data in the browser's file system.
- OUT/data-first.data + data-first.js: Emscripten's file packager; the page loads data-first.js
  before the game, which starts once these files are in place (the first screen's files).
- OUT/data-later.data + data-later.json: the files of the later screens, one after another, and
  their index ({"files":[{"path","start","end"}]}); the page fetches them after the first frame.
  Without --later both are empty: the first package holds everything.
Every file is written beside its final name and renamed, so an interrupted run leaves the old set.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile

FILE_PACKAGER = "/usr/share/emscripten/tools/file_packager.py"
MOUNT = "/data"


def files_under(folder):
    found = []
    for root, dirs, names in os.walk(folder):
        dirs.sort()
        for name in sorted(names):
            full = os.path.join(root, name)
            found.append((os.path.relpath(full, folder).replace(os.sep, "/"), full))
    return found


def replace(temp, final):
    os.replace(temp, final)


def pack_first(folder, out):
    with tempfile.TemporaryDirectory(dir=out) as work:
        data = os.path.join(work, "data-first.data")
        js = os.path.join(work, "data-first.js")
        # Run from inside the work folder: the loader names the .data file as the packager was told.
        subprocess.run([sys.executable, FILE_PACKAGER, "data-first.data", "--preload",
                        os.path.abspath(folder) + "@" + MOUNT, "--js-output=data-first.js", "--no-force"],
                       cwd=work, check=True, stdout=subprocess.DEVNULL)
        replace(data, os.path.join(out, "data-first.data"))
        replace(js, os.path.join(out, "data-first.js"))


def pack_later(folder, out):
    """`folder` None: an empty package."""
    index = {"files": []}
    temp_data = os.path.join(out, ".data-later.data.tmp")
    offset = 0
    with open(temp_data, "wb") as sink:
        for relative, full in files_under(folder) if folder else []:
            with open(full, "rb") as source:
                bytes_ = source.read()
            sink.write(bytes_)
            index["files"].append({"path": MOUNT + "/" + relative, "start": offset, "end": offset + len(bytes_)})
            offset += len(bytes_)
        sink.flush()
        os.fsync(sink.fileno())
    temp_index = os.path.join(out, ".data-later.json.tmp")
    with open(temp_index, "w", encoding="utf-8") as sink:
        json.dump(index, sink, ensure_ascii=False, separators=(",", ":"))
    replace(temp_data, os.path.join(out, "data-later.data"))
    replace(temp_index, os.path.join(out, "data-later.json"))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--first", required=True)
    parser.add_argument("--later")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    pack_first(args.first, args.out)
    pack_later(args.later, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
