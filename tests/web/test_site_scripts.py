"""The web site's scripts: assemble-site.py (the site, its version and its swap) and serve.py (the
headers, compression and paths a static host would give)."""

import gzip
import http.client
import json
import os
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
ASSEMBLE = os.path.join(SOURCE, "scripts", "web", "assemble-site.py")
SERVE = os.path.join(SOURCE, "scripts", "web", "serve.py")
ICONS = os.environ.get("TIDY_WEB_ICONS", os.path.join(SOURCE, "build", "dev", "web-icons"))


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


class AssembleTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.game = os.path.join(self.work.name, "game")
        write(os.path.join(self.game, "index.html"), "<html><head><title>t</title></head><body><script src='g.js'></script></body></html>")
        write(os.path.join(self.game, "g.js"), "// game\n")
        write(os.path.join(self.work.name, "later", "music.ogg"), "ogg")
        self.site = os.path.join(self.work.name, "site")

    def tearDown(self):
        self.work.cleanup()

    def assemble(self, *inputs, check=True):
        run = subprocess.run([sys.executable, ASSEMBLE, "--out", self.site, "--icons", ICONS, *inputs],
                             capture_output=True, text=True)
        if check:
            self.assertEqual(run.returncode, 0, run.stderr)
        return run

    def version(self):
        return json.loads(read(os.path.join(self.site, "version.json")))

    def test_the_site_lists_every_file_and_its_version_follows_their_contents(self):
        self.assemble(self.game, "later=" + os.path.join(self.work.name, "later"))
        listed = self.version()
        paths = [f["path"] for f in listed["files"]]
        self.assertEqual(paths, sorted(paths))
        for name in ("index.html", "g.js", "later/music.ogg", "boot-sw.js", "manifest.webmanifest",
                     "icons/icon-192.png", "icons/icon-512.png", "icons/icon-maskable-512.png"):
            self.assertIn(name, paths)
        self.assertNotIn("sw.js", paths)
        worker = read(os.path.join(self.site, "sw.js"))
        site = json.loads(worker.split("\n", 1)[0].removeprefix("self.TIDYSHOP_SITE = ").removesuffix(";"))
        self.assertEqual(site["version"], listed["version"])
        self.assertEqual([f["path"] for f in site["files"]], paths + ["version.json"])

        self.assemble(self.game, "later=" + os.path.join(self.work.name, "later"))
        self.assertEqual(self.version()["version"], listed["version"], "the same files, the same build")
        write(os.path.join(self.game, "g.js"), "// game, changed\n")
        self.assemble(self.game)
        self.assertNotEqual(self.version()["version"], listed["version"])
        self.assertFalse(os.path.exists(os.path.join(self.site, "later")), "the old site is replaced whole")
        self.assertEqual([n for n in os.listdir(self.work.name) if n.startswith(".site")], [], "no temp folder left")

    def test_the_page_gets_the_shell_tags_it_lacks_once_before_its_first_script(self):
        write(os.path.join(self.game, "index.html"),
              '<html><head><link rel="manifest" href="my.webmanifest"></head><body>'
              '<script>/* boot-sw.js starts the worker */</script><script src="g.js"></script></body></html>')
        self.assemble(self.game)
        page = read(os.path.join(self.site, "index.html"))
        self.assertEqual(page.count('rel="manifest"'), 1)
        self.assertEqual(page.count('<script src="boot-sw.js">'), 1, "a comment naming it is no tag")
        self.assertLess(page.index('src="boot-sw.js"'), page.index("<script>/*"))
        self.assertIn('name="theme-color"', page)

    def test_bad_inputs_are_refused_and_leave_the_site_alone(self):
        self.assemble(self.game)
        before = self.version()
        write(os.path.join(self.work.name, "sw.js"), "// not ours\n")
        cases = [
            ([os.path.join(self.work.name, "later")], "no input gives index.html"),
            ([self.game, os.path.join(self.work.name, "sw.js")], "the shell's own"),
            ([self.game, "../x=" + os.path.join(self.game, "g.js")], "not a plain path"),
            ([self.game, os.path.join(self.work.name, "missing")], "no such file"),
        ]
        for inputs, message in cases:
            run = self.assemble(*inputs, check=False)
            self.assertNotEqual(run.returncode, 0, inputs)
            self.assertIn(message, run.stderr)
        self.assertEqual(self.version(), before)


class ServeTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = tempfile.TemporaryDirectory()
        cls.root = os.path.join(cls.work.name, "site")
        write(os.path.join(cls.root, "index.html"), "<html>" + "x" * 1000 + "</html>")
        write(os.path.join(cls.root, "game.wasm"), "\0asm" + "a" * 5000)
        write(os.path.join(cls.root, "icons", "icon.png"), "p" * 5000)
        write(os.path.join(cls.work.name, "secret.txt"), "secret")
        os.symlink(os.path.join(cls.work.name, "secret.txt"), os.path.join(cls.root, "link.txt"))
        cls.servers = {}
        for isolation in (True, False):
            args = [sys.executable, SERVE, cls.root, "--port", "0"] + ([] if isolation else ["--no-isolation-headers"])
            server = subprocess.Popen(args, stdout=subprocess.PIPE, text=True)
            port = int(server.stdout.readline().rsplit(":", 1)[1].strip("/\n"))
            cls.servers[isolation] = (server, port)

    @classmethod
    def tearDownClass(cls):
        for server, _ in cls.servers.values():
            server.terminate()
            server.wait()
        cls.work.cleanup()

    def get(self, path, headers=None, isolation=True):
        connection = http.client.HTTPConnection("127.0.0.1", self.servers[isolation][1], timeout=10)
        connection.request("GET", path, headers=headers or {})
        response = connection.getresponse()
        body = response.read()
        connection.close()
        return response, body

    def test_files_come_with_their_type_isolation_headers_and_no_caching_surprises(self):
        response, body = self.get("/game.wasm")
        self.assertEqual(response.status, 200)
        self.assertEqual(response.getheader("Content-Type"), "application/wasm")
        self.assertEqual(response.getheader("Cross-Origin-Opener-Policy"), "same-origin")
        self.assertEqual(response.getheader("Cross-Origin-Embedder-Policy"), "require-corp")
        self.assertEqual(response.getheader("Cross-Origin-Resource-Policy"), "same-origin")
        self.assertEqual(response.getheader("Cache-Control"), "no-cache")
        self.assertTrue(body.startswith(b"\0asm"))
        again, body = self.get("/game.wasm", {"If-None-Match": response.getheader("ETag")})
        self.assertEqual((again.status, body), (304, b""))
        response, _ = self.get("/", isolation=False)
        self.assertEqual(response.status, 200)
        self.assertIsNone(response.getheader("Cross-Origin-Embedder-Policy"))
        self.assertIsNone(response.getheader("Cross-Origin-Opener-Policy"))

    def test_gzip_goes_to_clients_that_take_it_except_on_compressed_files(self):
        response, body = self.get("/game.wasm", {"Accept-Encoding": "gzip, br"})
        self.assertEqual(response.getheader("Content-Encoding"), "gzip")
        self.assertEqual(gzip.decompress(body), b"\0asm" + b"a" * 5000)
        self.assertLess(len(body), 200)
        response, body = self.get("/icons/icon.png", {"Accept-Encoding": "gzip"})
        self.assertIsNone(response.getheader("Content-Encoding"))
        self.assertEqual(len(body), 5000)

    def test_nothing_outside_the_folder_is_served(self):
        for path in ("/../secret.txt", "/%2e%2e/secret.txt", "/icons/..%2f..%2fsecret.txt", "/link.txt", "/missing"):
            response, body = self.get(path)
            self.assertEqual(response.status, 404, path)
            self.assertNotIn(b"secret", body)
        response, _ = self.get("/icons")
        self.assertEqual((response.status, response.getheader("Location")), (301, "/icons/"))


if __name__ == "__main__":
    unittest.main()
