#!/usr/bin/python3
"""Serves a folder (the web site) on the local machine the way a static host would.

    scripts/web/serve.py [FOLDER] [--port 8080] [--no-isolation-headers] [--log FILE]

FOLDER defaults to build/web/site. Every response carries the cross-origin isolation headers
(Cross-Origin-Opener-Policy, Cross-Origin-Embedder-Policy, Cross-Origin-Resource-Policy) unless
--no-isolation-headers asks for a host that cannot send them (the site's service worker then adds
them). Files are sent gzip-compressed to a client that accepts it, except those already
compressed (PNG, OGG); every response says `Cache-Control: no-cache` with an ETag, so a browser
asks again each time and a new build is never hidden behind a stale copy. --port 0 takes a free
port; the first line printed is the address. --log writes one JSON line per response (path,
status, bytes sent) for measuring what a visit transfers.
"""

import argparse
import email.utils
import gzip
import http.server
import json
import os
import sys
import threading
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".mjs": "text/javascript; charset=utf-8",
    ".css": "text/css; charset=utf-8",
    ".json": "application/json",
    ".webmanifest": "application/manifest+json",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
    ".png": "image/png",
    ".svg": "image/svg+xml",
    ".ico": "image/x-icon",
    ".ogg": "audio/ogg",
    ".wav": "audio/wav",
    ".ttf": "font/ttf",
    ".ttc": "font/collection",
    ".otf": "font/otf",
    ".txt": "text/plain; charset=utf-8",
}
# Already compressed: gzip gains nothing on them.
STORED = {".png", ".ogg", ".jpg", ".jpeg", ".webp", ".woff2", ".zip", ".gz", ".br"}
ISOLATION = {
    "Cross-Origin-Opener-Policy": "same-origin",
    "Cross-Origin-Embedder-Policy": "require-corp",
    "Cross-Origin-Resource-Policy": "same-origin",
}


class Compressed:
    """Gzip bodies, made once per file version."""

    def __init__(self):
        self.lock = threading.Lock()
        self.kept = {}

    def get(self, path, stamp, body):
        with self.lock:
            entry = self.kept.get(path)
            if entry and entry[0] == stamp:
                return entry[1]
        packed = gzip.compress(body, compresslevel=6, mtime=0)
        with self.lock:
            self.kept[path] = (stamp, packed)
        return packed


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "TidyShopServe"
    sys_version = ""

    def log_message(self, format, *args):
        pass

    def record(self, status, sent, encoding=None):
        log = self.server.log
        if log is None:
            return
        line = json.dumps({"path": self.path, "status": status, "bytes": sent, "encoding": encoding})
        with self.server.log_lock:
            log.write(line + "\n")
            log.flush()

    def common_headers(self):
        if self.server.isolation:
            for name, value in ISOLATION.items():
                self.send_header(name, value)
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")

    def reply(self, status, text, extra=()):
        body = (text + "\n").encode()
        self.send_response(status)
        self.common_headers()
        for name, value in extra:
            self.send_header(name, value)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)
        self.record(status, len(body))

    def resolve(self):
        """The file a request names, or None; never anything outside the served folder."""
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        parts = [p for p in path.split("/") if p]
        if any(p in (".", "..") or "\\" in p or "\0" in p for p in parts):
            return None, False
        target = os.path.join(self.server.root, *parts)
        real = os.path.realpath(target)
        if real != self.server.root and not real.startswith(self.server.root + os.sep):
            return None, False
        if os.path.isdir(real):
            if not path.endswith("/"):
                return real, True  # a folder named without its slash: redirect
            real = os.path.join(real, "index.html")
        return (real if os.path.isfile(real) else None), False

    def do_HEAD(self):
        self.do_GET()

    def do_GET(self):
        path, redirect = self.resolve()
        if redirect:
            location = urllib.parse.urlsplit(self.path).path + "/"
            return self.reply(301, "moved", [("Location", location)])
        if path is None:
            return self.reply(404, "not found")
        with open(path, "rb") as f:
            body = f.read()
        stat = os.stat(path)
        stamp = (stat.st_size, stat.st_mtime_ns)
        extension = os.path.splitext(path)[1].lower()
        accepts_gzip = "gzip" in self.headers.get("Accept-Encoding", "").lower()
        encoding = "gzip" if accepts_gzip and extension not in STORED and len(body) > 256 else None
        etag = f'"{stat.st_size:x}-{stat.st_mtime_ns:x}{"-gz" if encoding else ""}"'
        if etag in [t.strip() for t in self.headers.get("If-None-Match", "").split(",")]:
            self.send_response(304)
            self.common_headers()
            self.send_header("ETag", etag)
            self.send_header("Vary", "Accept-Encoding")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return self.record(304, 0)
        if encoding:
            body = self.server.compressed.get(path, stamp, body)
        self.send_response(200)
        self.common_headers()
        self.send_header("Content-Type", TYPES.get(extension, "application/octet-stream"))
        self.send_header("Content-Length", str(len(body)))
        self.send_header("ETag", etag)
        self.send_header("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True))
        self.send_header("Vary", "Accept-Encoding")
        if encoding:
            self.send_header("Content-Encoding", encoding)
        self.end_headers()
        if self.command != "HEAD":
            try:
                self.wfile.write(body)
            except ConnectionError:
                return
        self.record(200, len(body) if self.command != "HEAD" else 0, encoding)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        # A browser that closes a connection mid-reply (a tab closed, a reload) is no fault.
        if isinstance(sys.exc_info()[1], ConnectionError):
            return
        super().handle_error(request, client_address)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder", nargs="?", default="build/web/site")
    parser.add_argument("--port", type=int, default=8080, help="0 takes a free port")
    parser.add_argument("--bind", default="127.0.0.1")
    parser.add_argument("--no-isolation-headers", action="store_true",
                        help="leave out COOP/COEP/CORP, as a host that cannot send them")
    parser.add_argument("--log", help="a file to append one JSON line per response to")
    args = parser.parse_args()

    root = os.path.realpath(args.folder)
    if not os.path.isfile(os.path.join(root, "index.html")):
        sys.exit(f"serve: {args.folder} has no index.html (make web builds the site)")
    server = Server((args.bind, args.port), Handler)
    server.root = root
    server.isolation = not args.no_isolation_headers
    server.compressed = Compressed()
    server.log = open(args.log, "a", encoding="utf-8") if args.log else None
    server.log_lock = threading.Lock()
    host, port = server.server_address[:2]
    print(f"serving {args.folder} at http://{host}:{port}/", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
