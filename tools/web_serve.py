#!/usr/bin/env python3
"""Serves the built page (build-web/page) on 127.0.0.1: a static server with the wasm's MIME
type, no caching (a rebuilt page is never mixed with an old one), and only local connections.

usage: web_serve.py FOLDER [PORT]   (port 0, the default, takes a free one; the address is
printed on the first line of stdout)
"""
import functools
import http.server
import sys


class PageHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".webmanifest": "application/manifest+json",
        ".data": "application/octet-stream",
    }

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        pass  # the page's own console is the log worth reading


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    handler = functools.partial(PageHandler, directory=sys.argv[1])
    port = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    with http.server.ThreadingHTTPServer(("127.0.0.1", port), handler) as server:
        print(f"http://127.0.0.1:{server.server_address[1]}/", flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
