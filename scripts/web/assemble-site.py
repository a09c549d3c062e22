#!/usr/bin/python3
"""Assembles the static web site of the game.

    scripts/web/assemble-site.py --out build/web/site --icons build/release/web-icons INPUT...

Each INPUT is a file (placed at the site's top under its own name), a folder (its contents placed
at the site's top, sub-folders kept) or NAME=PATH (the file or folder placed at NAME inside the
site). One of them must give index.html. The script adds the site shell of web/shell (the service
worker sw.js, its start-up script boot-sw.js, the web app manifest), the icons (icon-192.png,
icon-512.png, icon-maskable-512.png from --icons, into icons/), and into index.html's head whatever
of the manifest link, theme colour, icons and boot-sw.js script the page does not name itself.

The build's version is a hash of every file of the site; version.json lists the files with their
sizes and SHA-256 hashes, and sw.js starts with the same list, so a new build is a new service
worker. The site is written into a folder beside --out and swapped in at once, so a server
never sees half a site.
"""

import argparse
import ctypes
import hashlib
import json
import os
import re
import shutil
import sys
import tempfile

SHELL_FILES = ("boot-sw.js", "manifest.webmanifest")
ICONS = ("icon-192.png", "icon-512.png", "icon-maskable-512.png")
GENERATED = ("sw.js", "version.json")


def fail(message):
    sys.exit(f"assemble-site: {message}")


def sha256_of(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for chunk in iter(lambda: f.read(1 << 20), b""):
            digest.update(chunk)
    return digest.hexdigest()


def safe_relative(name):
    parts = name.replace("\\", "/").split("/")
    if not name or name.startswith("/") or any(p in ("", ".", "..") for p in parts):
        fail(f"'{name}' is not a plain path inside the site")
    return "/".join(parts)


def planned_files(inputs):
    """Maps each site path to the file it is copied from."""
    plan = {}

    def add(site_path, source):
        site_path = safe_relative(site_path)
        if site_path in plan and os.path.realpath(plan[site_path]) != os.path.realpath(source):
            fail(f"two inputs give {site_path}: {plan[site_path]} and {source}")
        if site_path in GENERATED + SHELL_FILES or site_path.startswith("icons/"):
            fail(f"{site_path} is the shell's own; {source} cannot give it")
        plan[site_path] = source

    def add_tree(prefix, folder):
        for root, dirs, files in os.walk(folder):
            dirs.sort()
            for name in sorted(files):
                source = os.path.join(root, name)
                relative = os.path.relpath(source, folder).replace(os.sep, "/")
                add(f"{prefix}/{relative}" if prefix else relative, source)

    for entry in inputs:
        name, sep, path = entry.partition("=")
        if not sep:
            name, path = "", entry
        if os.path.isdir(path):
            add_tree(name.strip("/"), path)
        elif os.path.isfile(path):
            add(name or os.path.basename(path), path)
        else:
            fail(f"no such file or folder: {path}")
    return plan


def head_additions(page, theme_colour):
    """The shell's tags the page lacks; a tag counts only as a tag, not as words in a comment."""
    # The start-up script first: a new build takes over before the page fetches anything else.
    wanted = [
        (r"<script[^>]*\ssrc=[\"']?boot-sw\.js", '<script src="boot-sw.js"></script>'),
        (r"<link[^>]*\srel=[\"']?manifest", '<link rel="manifest" href="manifest.webmanifest">'),
        (r"<meta[^>]*\sname=[\"']?theme-color", f'<meta name="theme-color" content="{theme_colour}">'),
        (r"<link[^>]*\srel=[\"']?icon", '<link rel="icon" type="image/png" sizes="192x192" href="icons/icon-192.png">'),
        (r"<link[^>]*\srel=[\"']?apple-touch-icon", '<link rel="apple-touch-icon" href="icons/icon-192.png">'),
    ]
    return [tag for pattern, tag in wanted if not re.search(pattern, page, re.IGNORECASE)]


def with_shell_tags(page, theme_colour):
    """The page with the shell's tags put before its first script, or at the end of its head."""
    tags = head_additions(page, theme_colour)
    if not tags:
        return page
    lower = page.lower()
    at = min((i for i in (lower.find("<script"), lower.find("</head>")) if i >= 0), default=-1)
    if at < 0:
        fail("index.html has neither a <script> nor a </head> to put the shell's tags before")
    return page[:at] + "\n".join(tags) + "\n" + page[at:]


def write_json(path, value, compact=False):
    with open(path, "w", encoding="utf-8") as f:
        if compact:
            json.dump(value, f, ensure_ascii=False, separators=(",", ":"))
        else:
            json.dump(value, f, ensure_ascii=False, indent=2)
        f.write("\n")


def build_into(folder, plan, shell_dir, icons_dir):
    for site_path, source in plan.items():
        target = os.path.join(folder, site_path)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(source, target)
    for name in SHELL_FILES:
        shutil.copyfile(os.path.join(shell_dir, name), os.path.join(folder, name))
    os.makedirs(os.path.join(folder, "icons"), exist_ok=True)
    for name in ICONS:
        source = os.path.join(icons_dir, name)
        if not os.path.isfile(source):
            fail(f"no icon {source} (the host build renders them: the tidy_art target)")
        shutil.copyfile(source, os.path.join(folder, "icons", name))

    with open(os.path.join(shell_dir, "manifest.webmanifest"), encoding="utf-8") as f:
        theme_colour = json.load(f)["theme_color"]
    index = os.path.join(folder, "index.html")
    with open(index, encoding="utf-8") as f:
        page = f.read()
    with open(index, "w", encoding="utf-8") as f:
        f.write(with_shell_tags(page, theme_colour))

    files = []
    for root, dirs, names in os.walk(folder):
        dirs.sort()
        for name in sorted(names):
            path = os.path.join(root, name)
            relative = os.path.relpath(path, folder).replace(os.sep, "/")
            files.append({"path": relative, "size": os.path.getsize(path), "sha256": sha256_of(path)})
    files.sort(key=lambda f: f["path"])
    version = hashlib.sha256("".join(f"{f['path']}\0{f['sha256']}\n" for f in files).encode()).hexdigest()[:16]

    version_path = os.path.join(folder, "version.json")
    write_json(version_path, {"version": version, "files": files})
    kept = [{"path": f["path"], "sha256": f["sha256"]} for f in files]
    kept.append({"path": "version.json", "sha256": sha256_of(version_path)})
    with open(os.path.join(shell_dir, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    header = "self.TIDYSHOP_SITE = " + json.dumps({"version": version, "files": kept}, separators=(",", ":")) + ";\n"
    with open(os.path.join(folder, "sw.js"), "w", encoding="utf-8") as f:
        f.write(header + worker)
    return version


def exchange(a, b):
    """Swaps two paths in one step (Linux renameat2 RENAME_EXCHANGE); False where unsupported."""
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        renameat2 = libc.renameat2
    except (OSError, AttributeError):
        return False
    at_fdcwd, rename_exchange = -100, 2
    return renameat2(at_fdcwd, os.fsencode(a), at_fdcwd, os.fsencode(b), rename_exchange) == 0


def swap_in(fresh, out):
    if not os.path.lexists(out):
        os.rename(fresh, out)
        return
    if exchange(fresh, out):
        shutil.rmtree(fresh)
        return
    old = fresh + ".old"
    os.rename(out, old)
    os.rename(fresh, out)
    shutil.rmtree(old)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", required=True, help="the site folder to write (build/web/site)")
    parser.add_argument("--icons", required=True, help="folder of the rendered icons (build/<preset>/web-icons)")
    parser.add_argument("--shell", default=os.path.join(here, "..", "..", "web", "shell"), help="the shell's sources")
    parser.add_argument("inputs", nargs="+", help="FILE, FOLDER or NAME=PATH")
    args = parser.parse_args()

    plan = planned_files(args.inputs)
    if "index.html" not in plan:
        fail("no input gives index.html")
    out = os.path.abspath(args.out)
    parent = os.path.dirname(out)
    os.makedirs(parent, exist_ok=True)
    fresh = tempfile.mkdtemp(prefix="." + os.path.basename(out) + "-", dir=parent)
    try:
        version = build_into(fresh, plan, args.shell, args.icons)
        os.chmod(fresh, 0o755)
        swap_in(fresh, out)
    except BaseException:
        shutil.rmtree(fresh, ignore_errors=True)
        raise
    print(f"assemble-site: {out} version {version}")


if __name__ == "__main__":
    main()
