"""Serves the page's folder on 127.0.0.1 (script/web --serve) as a host should serve it:
- each file with the type the browser needs (the manifest and the wasm by their own, whatever the
  system's table says);
- compressed with brotli, or gzip, where the browser accepts it (Vary: Accept-Encoding), each
  file compressed once for as long as its bytes stay the same; PNGs, deflated already, as they are;
- an ETag from the bytes sent, and 304 Not Modified for a browser that has them already;
- Cache-Control by kind: a part the page names with its hash (NAME?v=HASH, stamp_worker.cmake)
  is kept for a year, immutable, since that name never holds other bytes; everything else (the
  page, the manifest, the worker, the icons) is revalidated before each use, so that a rebuilt
  page is seen at once.
With --log FILE, one line a response: the method, the path as asked, the status and every byte
sent for it, headers included. Prints the address it serves on once it listens (PORT 0 takes a
free one).
Usage: /usr/bin/python3 script/lib/serve_page.py PORT FOLDER [--log FILE]   (Debian's Python,
which has python3-brotli, as the tests run theirs)"""
import gzip
import hashlib
import http.server
import os
import sys
import threading
import urllib.parse

import brotli

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".bmp": "image/bmp",
}
ALREADY_COMPRESSED = {".png"}
# Preferred first, where the browser takes both.
ENCODINGS = {
    "br": lambda data: brotli.compress(data, quality=11),
    "gzip": lambda data: gzip.compress(data, compresslevel=9, mtime=0),
}
HASH_DIGITS = 16  # as many as stamp_worker.cmake puts in a name
KEPT = "public, max-age=31536000, immutable"
REVALIDATED = "no-cache"


def accepted(header):
    """The codings an Accept-Encoding header takes (q=0 refuses one)."""
    taken = set()
    for item in header.split(","):
        name, _, params = item.strip().partition(";")
        quality = params.strip().removeprefix("q=")
        try:
            if params and float(quality) == 0:
                continue
        except ValueError:
            continue
        taken.add(name.strip().lower())
    return taken


class Compressed:
    """Each file's encodings, made once for each content hash."""

    def __init__(self):
        self._lock = threading.Lock()
        self._made = {}

    def get(self, digest, coding, data):
        with self._lock:
            key = (digest, coding)
            if key not in self._made:
                self._made[key] = ENCODINGS[coding](data)
            return self._made[key]


class Counting:
    """The socket's writer, counting what goes through it."""

    def __init__(self, writer):
        self.writer = writer
        self.count = 0

    def write(self, data):
        self.count += len(data)
        return self.writer.write(data)

    def flush(self):
        self.writer.flush()

    def __getattr__(self, name):
        return getattr(self.writer, name)


class PageHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    folder = "."
    compressed = Compressed()
    log = None
    log_lock = threading.Lock()

    def setup(self):
        super().setup()
        self.wfile = Counting(self.wfile)

    def do_HEAD(self):
        self.respond(body=False)

    def do_GET(self):
        self.respond(body=True)

    def file_for(self, path):
        parts = [part for part in urllib.parse.unquote(path).split("/") if part not in ("", ".")]
        if ".." in parts:
            return None
        file = os.path.join(self.folder, *parts)
        if os.path.isdir(file):
            file = os.path.join(file, "index.html")
        return file if os.path.isfile(file) else None

    def respond(self, body):
        start = self.wfile.count
        url = urllib.parse.urlsplit(self.path)
        file = self.file_for(url.path)
        if file is None:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            self.note(404, start)
            return
        with open(file, "rb") as source:
            data = source.read()
        digest = hashlib.sha256(data).hexdigest()[:HASH_DIGITS]
        extension = os.path.splitext(file)[1]

        coding = None
        if extension not in ALREADY_COMPRESSED:
            taken = accepted(self.headers.get("Accept-Encoding", ""))
            coding = next((name for name in ENCODINGS if name in taken), None)
        if coding is not None:
            sent = self.compressed.get(digest, coding, data)
            if len(sent) >= len(data):
                coding, sent = None, data
        else:
            sent = data
        etag = f'"{digest}-{coding}"' if coding else f'"{digest}"'
        stamp = urllib.parse.parse_qs(url.query).get("v", [None])[0]

        asked = self.headers.get("If-None-Match", "")
        known = {tag.strip().removeprefix("W/") for tag in asked.split(",")}
        status = 304 if etag in known or "*" in known else 200
        self.send_response(status)
        self.send_header("Content-Type", TYPES.get(extension, "application/octet-stream"))
        self.send_header("ETag", etag)
        self.send_header("Cache-Control", KEPT if stamp == digest else REVALIDATED)
        self.send_header("Vary", "Accept-Encoding")
        if coding:
            self.send_header("Content-Encoding", coding)
        if status == 200:
            self.send_header("Content-Length", str(len(sent)))
        self.end_headers()
        if status == 200 and body:
            self.wfile.write(sent)
        self.note(status, start)

    def note(self, status, start):
        self.wfile.flush()
        if self.log is None:
            return
        with self.log_lock:
            self.log.write(f"{self.command} {self.path} {status} {self.wfile.count - start}\n")
            self.log.flush()

    def log_message(self, format, *args):
        pass  # the log above, or nothing: a page load would fill the terminal


def main():
    args = sys.argv[1:]
    log = None
    if "--log" in args:
        at = args.index("--log")
        log = open(args[at + 1], "a", encoding="utf-8")
        del args[at:at + 2]
    port, folder = int(args[0]), args[1]
    PageHandler.folder = os.path.abspath(folder)
    PageHandler.log = log
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), PageHandler) as server:
        print(f"serving http://127.0.0.1:{server.server_address[1]}/", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
