#!/usr/bin/env python3
"""The browser's data set, made from the native build's data folder.

    web_data.py NATIVE_DATA_DIR OUT_DIR

OUT_DIR/first/  what the game reads up to the sign-in card and the title menu
OUT_DIR/later/  what only later screens read (music, the other skins, most item pictures);
                laid over first/ it gives the whole data folder
OUT_DIR/sizes.json  raw and gzip -9 bytes of each part (each file compressed on its own, as a
                static host serves it)
OUT_DIR/font-chars.txt  the characters the font subset was asked to hold

Against the native folder it: leaves out what the game never opens (the previews, the sound
sources already in bundles, the whole-atlas pictures beside their per-picture files, the desktop's
stored pictures beside the PNGs), packs the
music and sound bundles with Ogg Vorbis clips of the same names instead of WAV, and keeps only the glyphs
of the UI font that the game's texts and typed account names need.
"""
import gzip
import json
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile
import zlib

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FONT = "Fonts/wqy-microhei.ttc"  # the name the engine opens; the subset is a plain TrueType inside
MUSIC_BUNDLE = "PackagedAssets/music"
SOUND_BUNDLE = "PackagedAssets/sound"
OGG_QUALITY = "3"  # about 110 kbit/s stereo: the synth's tracks sound the same, a tenth of the size

# Never opened by the game: the previews are for people, the sound sources are packed into the
# "music" and "sound" bundles, the UI templates into "ui", and sprites are read one file each.
DROPPED_FOLDERS = ["Generated/Preview", "Generated/Music", "Generated/Sound", "Generated/ui"]


def dropped(rel):
    if any(rel == d or rel.startswith(d + "/") for d in DROPPED_FOLDERS):
        return True
    # The desktop's stored pictures (X.tpx beside X.png): the browser's game reads the PNGs.
    if rel.endswith(".tpx"):
        return True
    parts = rel.split("/")
    # Generated/Atlases/Item1.png: the whole atlas; its pictures are Generated/Atlases/Item1/*.png.
    return len(parts) == 3 and parts[:2] == ["Generated", "Atlases"] and rel.endswith(".png")


def later(rel):
    """What the sign-in card and the title menu do not read."""
    if rel == MUSIC_BUNDLE:
        return True
    parts = rel.split("/")
    if parts[:2] == ["Generated", "Skins"]:
        # The game screen's template holds every skin's tiles and board; only the shop shows
        # the previews.
        return parts[-1].endswith("_preview.png")
    if parts[:2] == ["Generated", "Atlases"] and len(parts) == 4:
        # Item pictures: the title shows some of the first chapter's, whose boards come next.
        return not parts[3].startswith("1-")
    return False


def text_characters():
    """Every non-ASCII character in the game's texts: content/ and src/, plus printable ASCII."""
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for top in ("content", "src"):
        for folder, _, files in os.walk(os.path.join(REPO, top)):
            for name in files:
                if not name.endswith((".json", ".cpp", ".h", ".txt", ".svg")):
                    continue
                with open(os.path.join(folder, name), encoding="utf-8", errors="ignore") as f:
                    chars.update(c for c in f.read() if ord(c) > 0x7F and c.isprintable())
    return chars


def gb2312_characters():
    """Every character of GB2312: its symbols and full-width forms (rows 1-9) and its 6763 hanzi
    (rows 16-87), the set a typed account name is drawn from."""
    chars = set()
    for row in list(range(0xA1, 0xAA)) + list(range(0xB0, 0xF8)):
        for cell in range(0xA1, 0xFF):
            try:
                chars.add(bytes([row, cell]).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    return chars


def font_characters():
    return text_characters() | gb2312_characters() | {"\u3000"}


def subset_font(source, target, chars_file):
    subprocess.run(["pyftsubset", source, "--font-number=0", f"--text-file={chars_file}",
                    f"--output-file={target}", "--layout-features=*", "--no-hinting",
                    "--desubroutinize", "--name-IDs=*", "--name-languages=*",
                    "--drop-tables+=FFTM"],
                   check=True, stdout=subprocess.DEVNULL)


def Entry(name, method):
    """A bundle entry dated like the packer's, so the same data gives the same bundle."""
    info = zipfile.ZipInfo(name, date_time=(1980, 1, 1, 0, 0, 0))
    info.compress_type = method
    return info


def ogg_bundle(native_bundle, target, only_smaller):
    """The bundle again, each WAV entry as an Ogg Vorbis entry of the same clip name (with
    only_smaller, where that is smaller: the shortest effects are smaller as WAV)."""
    with tempfile.TemporaryDirectory(prefix="tidy-ogg-") as work, \
            zipfile.ZipFile(native_bundle) as source, \
            zipfile.ZipFile(target + ".tmp", "w", zipfile.ZIP_DEFLATED, compresslevel=9) as out:
        for entry in source.namelist():
            data = source.read(entry)
            if not entry.endswith(".wav"):
                out.writestr(Entry(entry, zipfile.ZIP_DEFLATED), data)
                continue
            wav = os.path.join(work, "clip.wav")
            ogg = os.path.join(work, "clip.ogg")
            with open(wav, "wb") as f:
                f.write(data)
            subprocess.run(["oggenc", "-Q", "-q", OGG_QUALITY, "--serial", "1", "-o", ogg, wav], check=True)
            with open(ogg, "rb") as f:
                encoded = f.read()
            if only_smaller and len(encoded) >= len(zlib.compress(data, 9)):
                out.writestr(Entry(entry, zipfile.ZIP_DEFLATED), data)
            else:
                # Ogg is compressed already: stored, so the loader reads it straight.
                out.writestr(Entry(entry[:-len(".wav")] + ".ogg", zipfile.ZIP_STORED), encoded)
    os.replace(target + ".tmp", target)


def part_sizes(root):
    raw = compressed = files = 0
    for folder, _, names in os.walk(root):
        for name in names:
            with open(os.path.join(folder, name), "rb") as f:
                data = f.read()
            raw += len(data)
            compressed += len(gzip.compress(data, compresslevel=9, mtime=0))
            files += 1
    return {"files": files, "bytes": raw, "gzip9": compressed}


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    native, out = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if not os.path.isfile(os.path.join(native, FONT)):
        print(f"web_data: {native} is not a data folder of the game (no {FONT})", file=sys.stderr)
        return 1
    staging = out + ".tmp"
    shutil.rmtree(staging, ignore_errors=True)
    for part in ("first", "later"):
        os.makedirs(os.path.join(staging, part))

    dropped_files = []
    for folder, _, names in os.walk(native):
        for name in sorted(names):
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, native).replace(os.sep, "/")
            if dropped(rel):
                dropped_files.append(rel)
                continue
            target = os.path.join(staging, "later" if later(rel) else "first", rel)
            os.makedirs(os.path.dirname(target), exist_ok=True)
            if rel == FONT:
                chars_file = os.path.join(staging, "font-chars.txt")
                with open(chars_file, "w", encoding="utf-8") as f:
                    f.write("".join(sorted(font_characters())))
                subset_font(path, target, chars_file)
            elif rel in (MUSIC_BUNDLE, SOUND_BUNDLE):
                ogg_bundle(path, target, only_smaller=rel == SOUND_BUNDLE)
            else:
                shutil.copyfile(path, target)

    sizes = {part: part_sizes(os.path.join(staging, part)) for part in ("first", "later")}
    sizes["font"] = {"bytes": os.path.getsize(os.path.join(staging, "first", FONT)),
                     "native_bytes": os.path.getsize(os.path.join(native, FONT))}
    sizes["music"] = {"bytes": os.path.getsize(os.path.join(staging, "later", MUSIC_BUNDLE)),
                      "native_bytes": os.path.getsize(os.path.join(native, MUSIC_BUNDLE))}
    sizes["sound"] = {"bytes": os.path.getsize(os.path.join(staging, "first", SOUND_BUNDLE)),
                      "native_bytes": os.path.getsize(os.path.join(native, SOUND_BUNDLE))}
    sizes["native"] = part_sizes(native)
    with open(os.path.join(staging, "sizes.json"), "w") as f:
        json.dump(sizes, f, indent=2)
    with open(os.path.join(staging, "dropped.txt"), "w") as f:
        f.write("".join(rel + "\n" for rel in dropped_files))

    shutil.rmtree(out, ignore_errors=True)
    os.replace(staging, out)
    print(json.dumps(sizes))
    return 0


if __name__ == "__main__":
    sys.exit(main())
