#!/usr/bin/env python3
"""HTTP fake for tests: listens on 127.0.0.1 on a free port, records every request, answers as scripted.

Usage: http_fake.py FOLDER [--tls] [--keep-bytes N] [--encoder PROGRAM]

Answers: FOLDER/answers.txt, read at each request, one line per answer "STATUS<TAB>HEX-BODY"; request i (from 0)
gets line i, or the last line when there are fewer; without the file every answer is 200 "[OK]".
Each request is recorded as NNNN.req, written whole, one item per line, tab-separated fields in hex (UTF-8):
  method M / path P / query Q / header NAME VALUE / body BYTES / field NAME VALUE / query-field NAME VALUE /
  file NAME FILENAME SIZE CONTENT
where the first word of each line stays plain. File contents larger than --keep-bytes (default 1 MiB) are left
out (CONTENT empty, SIZE kept). With --tls it serves HTTPS with a self-signed certificate (FOLDER/cert.pem).
With --encoder, each "@@K:HEX@@" of an answer becomes what PROGRAM prints for the request's form field "k" and the
text HEX stands for (the service data of a service-data page, encoded with the key of that request).
Once listening it prints "PORT <n>"; stops on SIGTERM.
"""
import argparse
import http.server
import os
import signal
import ssl
import subprocess
import sys
import threading
import re
import urllib.parse

OPTIONS = None
LOCK = threading.Lock()
COUNT = [0]


def hexed(value):
    if isinstance(value, str):
        value = value.encode("utf-8", "surrogateescape")
    return value.hex()


def line(kind, *fields):
    return kind + "".join("\t" + hexed(f) for f in fields)


def answer_for(index):
    path = os.path.join(OPTIONS.folder, "answers.txt")
    try:
        with open(path, "r", encoding="ascii") as source:
            lines = [l.rstrip("\n") for l in source if l.strip()]
    except OSError:
        lines = []
    if not lines:
        return 200, b"[OK]"
    status, _, body = lines[min(index, len(lines) - 1)].partition("\t")
    return int(status), bytes.fromhex(body)


def header_parameters(value):
    """The main value and the parameters of a header such as Content-Type or Content-Disposition."""
    parts = value.split(";")
    parameters = {}
    for part in parts[1:]:
        name, _, text = part.strip().partition("=")
        text = text.strip()
        if len(text) >= 2 and text[0] == '"' and text[-1] == '"':
            text = text[1:-1].replace('\\"', '"')
        parameters[name.strip().lower()] = text
    return parts[0].strip().lower(), parameters


def multipart(body, boundary):
    items = []
    delimiter = b"--" + boundary
    position = body.find(delimiter)
    while position >= 0:
        start = position + len(delimiter)
        if body[start:start + 2] == b"--":
            break
        start = body.find(b"\r\n", start) + 2
        end = body.find(b"\r\n" + delimiter, start)
        if end < 0:
            break
        head_end = body.find(b"\r\n\r\n", start, end)
        head = body[start:head_end].decode("utf-8", "replace")
        content = body[head_end + 4:end]
        name, filename = "", None
        for header in head.split("\r\n"):
            key, _, value = header.partition(":")
            if key.strip().lower() == "content-disposition":
                _, parameters = header_parameters(value)
                name = parameters.get("name", "")
                filename = parameters.get("filename")
        items.append((name, filename, content))
        position = end + 2
    return items


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    # Headers and body go out as two writes: without this a kept-alive connection waits for delayed ACKs.
    disable_nagle_algorithm = True

    def log_message(self, *args):
        pass

    def handle_any(self):
        with LOCK:
            index = COUNT[0]
            COUNT[0] += 1
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        url = urllib.parse.urlsplit(self.path)
        lines = [line("method", self.command), line("path", url.path), line("query", url.query)]
        for key, value in self.headers.items():
            lines.append(line("header", key.lower(), value))
        for key, value in urllib.parse.parse_qsl(url.query, keep_blank_values=True):
            lines.append(line("query-field", key, value))
        kind, parameters = header_parameters(self.headers.get("Content-Type", ""))
        if kind == "multipart/form-data" and "boundary" in parameters:
            for name, filename, content in multipart(body, parameters["boundary"].encode("latin-1")):
                if filename is None:
                    lines.append(line("field", name, content))
                else:
                    kept = content if len(content) <= OPTIONS.keep_bytes else b""
                    lines.append(line("file", name, filename, str(len(content)), kept))
        elif kind == "application/x-www-form-urlencoded":
            for key, value in urllib.parse.parse_qsl(body.decode("latin-1"), keep_blank_values=True,
                                                     encoding="utf-8"):
                lines.append(line("field", key, value))
        elif body:
            lines.append(line("body", body if len(body) <= OPTIONS.keep_bytes else b""))
        path = os.path.join(OPTIONS.folder, "%04d.req" % (index + 1))
        with open(path + ".tmp", "w", encoding="ascii") as out:
            out.write("\n".join(lines) + "\n")
        os.replace(path + ".tmp", path)
        status, answer = answer_for(index)
        if OPTIONS.encoder:
            key = ""
            for entry in lines:
                kind, *fields = entry.split("\t")
                if kind in ("field", "query-field") and bytes.fromhex(fields[0]) == b"k":
                    key = bytes.fromhex(fields[1]).decode("utf-8")

            def encode(match):
                done = subprocess.run([OPTIONS.encoder, key, bytes.fromhex(match.group(1).decode("ascii"))],
                                      check=True, stdout=subprocess.PIPE)
                return done.stdout.strip()

            answer = re.sub(rb"@@K:([0-9a-fA-F]*)@@", encode, answer)
        # A negative status promises more bytes than it sends, then closes: a download cut short.
        cut = status < 0
        self.send_response(-status if cut else status)
        self.send_header("Content-Type", "text/plain; charset=utf-8")
        self.send_header("Content-Length", str(len(answer) + (1000 if cut else 0)))
        self.end_headers()
        self.wfile.write(answer)
        if cut:
            self.wfile.flush()
            self.close_connection = True

    do_GET = handle_any
    do_POST = handle_any
    do_PATCH = handle_any
    do_PUT = handle_any
    do_DELETE = handle_any


def die_with_parent():
    """A test program that ends without stopping the fake takes it along."""
    try:
        import ctypes
        ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGTERM)
    except (OSError, AttributeError):
        pass


def main():
    global OPTIONS
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--tls", action="store_true")
    parser.add_argument("--keep-bytes", type=int, default=1 << 20)
    parser.add_argument("--encoder")
    OPTIONS = parser.parse_args()
    die_with_parent()
    os.makedirs(OPTIONS.folder, exist_ok=True)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    if OPTIONS.tls:
        cert = os.path.join(OPTIONS.folder, "cert.pem")
        key = os.path.join(OPTIONS.folder, "key.pem")
        subprocess.run(
            ["openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
             "-nodes", "-keyout", key, "-out", cert,
             "-days", "2", "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(cert, key)
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print("PORT %d" % server.server_address[1], flush=True)
    # Every record is already whole on disk: nothing is lost by leaving at once.
    signal.signal(signal.SIGTERM, lambda *args: os._exit(0))
    server.serve_forever()
    return 0


if __name__ == "__main__":
    sys.exit(main())
