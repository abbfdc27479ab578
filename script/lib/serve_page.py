"""Serves the page's folder on 127.0.0.1 (script/web --serve), each file with the type the
browser needs: the app's manifest and the wasm by their own, whatever the system's table says.
Usage: python3 script/lib/serve_page.py PORT FOLDER"""
import functools
import http.server
import sys

TYPES = {
    ".html": "text/html",
    ".js": "text/javascript",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".bmp": "image/bmp",
}


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}


def main():
    port, folder = int(sys.argv[1]), sys.argv[2]
    handler = functools.partial(PageHandler, directory=folder)
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        server.serve_forever()


if __name__ == "__main__":
    main()
