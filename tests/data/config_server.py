#!/usr/bin/env python3
"""Configuration server for the download tests: the first path segment picks the behaviour.

/good/...   the document given as argv[1] (a file path)
/missing/... 404 with a JSON error body
/bad/...    200 with text that is not JSON
/hang/...   accepts the request and never answers
Prints the port it listens on (127.0.0.1 only), then serves until killed.
"""
import http.server
import socketserver
import sys
import threading
import time

DOCUMENT = open(sys.argv[1], "rb").read()


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        kind = self.path.strip("/").split("/")[0]
        if kind == "hang":
            time.sleep(60)
            return
        if kind == "good":
            self.reply(200, DOCUMENT)
        elif kind == "bad":
            self.reply(200, b"{ this is not json")
        else:
            self.reply(404, b'{"error": "not found"}')

    def reply(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
print(server.server_address[1], flush=True)
# Stop on our own after a while so a crashed test never leaves the server behind.
threading.Timer(120, server.shutdown).start()
server.serve_forever()
