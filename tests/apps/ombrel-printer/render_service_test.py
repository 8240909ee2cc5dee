#!/usr/bin/env python3
"""The render service (ombrel-printer --http) as its clients use it: a table of requests,
each with the status, headers and body it must be answered with, sent with Python's urllib
and with curl to a service on a free port of 127.0.0.1. Nothing here reaches beyond
loopback.

Usage: render_service_test.py OMBREL_PRINTER OMBREL_CLI
"""

import atexit
import json
import os
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.error
import urllib.request

PRINTER, CLI = sys.argv[1], sys.argv[2]
SCRATCH = tempfile.mkdtemp(prefix="render-service-")
atexit.register(shutil.rmtree, SCRATCH, True)
ENV = dict(os.environ, QT_QPA_PLATFORM="offscreen")
failures = []


class Service:
    """ombrel-printer --http 127.0.0.1:0 with extra options; its stderr is kept."""

    def __init__(self, *options):
        self.process = subprocess.Popen([PRINTER, "--http", "127.0.0.1:0", *options],
                                        stderr=subprocess.PIPE, env=ENV)
        atexit.register(self.process.kill)  # whatever happens to the test
        self.log = []
        deadline = time.time() + 60
        while time.time() < deadline:
            line = self.process.stderr.readline().decode()
            self.log.append(line)
            found = re.search(r"serving HTTP on http://127\.0\.0\.1:(\d+)/", line)
            if found:
                self.port = int(found.group(1))
                break
            if not line and self.process.poll() is not None:
                raise SystemExit("the service ended: " + "".join(self.log))
        threading.Thread(target=self._drain, daemon=True).start()

    def _drain(self):
        for line in self.process.stderr:
            self.log.append(line.decode())

    def url(self, path):
        return "http://127.0.0.1:%d%s" % (self.port, path)

    def stop(self):
        self.process.terminate()
        self.process.wait(30)


def run(*command, data=None):
    return subprocess.run(command, input=data, capture_output=True, env=ENV, timeout=120)


def write(name, data):
    path = os.path.join(SCRATCH, name)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())
    return path


def request(url, body=None, headers=None, method=None):
    """(status, headers, body) of one request with urllib."""
    r = urllib.request.Request(url, data=body, headers=headers or {}, method=method)
    try:
        with urllib.request.urlopen(r, timeout=120) as answer:
            return answer.status, answer.headers, answer.read()
    except urllib.error.HTTPError as error:
        return error.code, error.headers, error.read()


def curl(*arguments):
    """(status, headers, body) of one request with curl."""
    head = os.path.join(SCRATCH, "curl-head")
    out = os.path.join(SCRATCH, "curl-body")
    done = run("curl", "-s", "-D", head, "-o", out, *arguments)
    if done.returncode != 0:
        return 0, {}, done.stderr
    with open(head, "rb") as f:
        lines = f.read().decode().split("\r\n")
    headers = {}
    for line in lines[1:]:
        if ":" in line:
            name, value = line.split(":", 1)
            headers[name.strip()] = value.strip()
    with open(out, "rb") as f:
        body = f.read()
    return int(lines[0].split()[1]), CaseFree(headers), body


class CaseFree(dict):
    def get(self, name, default=None):
        for key, value in self.items():
            if key.lower() == name.lower():
                return value
        return default

    def __getitem__(self, name):
        return self.get(name)


def multipart(parts):
    """A multipart/form-data body of (name, file name or None, type, bytes) parts."""
    boundary = "ombrel-test-boundary"
    body = b""
    for name, file_name, kind, data in parts:
        disposition = 'form-data; name="%s"' % name
        if file_name:
            disposition += '; filename="%s"' % file_name
        body += ("--%s\r\nContent-Disposition: %s\r\nContent-Type: %s\r\n\r\n"
                 % (boundary, disposition, kind)).encode() + data + b"\r\n"
    body += ("--%s--\r\n" % boundary).encode()
    return body, {"Content-Type": "multipart/form-data; boundary=" + boundary}


def check(index, why, condition, detail=""):
    if not condition:
        failures.append("row %s (%s): %s" % (index, why, detail))


def error_of(body):
    try:
        return json.loads(body)["error"]
    except (ValueError, KeyError, TypeError):
        return None


def pdf_pages(data):
    path = write("answer.pdf", data)
    info = run("pdfinfo", path).stdout.decode()
    found = re.search(r"^Pages:\s+(\d+)", info, re.M)
    return int(found.group(1)) if found else -1


# The inputs: a layout whose codes take a seat from the data (the example concert.ombrel
# with its ticket number made ${seat}), its data and its job.
layout_text = open(os.path.join(os.path.dirname(__file__), "seat_layout.ombrel"), "rb").read()
layout = write("seats.ombrel", layout_text)
csv = write("seats.csv", "seat\nA1\nB22\nC333\n")
bad_csv = write("bad.csv", "seat\nA1\nB<22>\n")
job_bytes = run(CLI, "job", layout, "--data", csv).stdout
job = write("seats.job", job_bytes)
tickets_dir = os.path.join(SCRATCH, "tickets")
run(PRINTER, "--render", job, "--out", tickets_dir)
tickets_300 = os.path.join(SCRATCH, "tickets-300")
run(PRINTER, "--render", job, "--out", tickets_300, "--dpi", "300")


def ticket_png(folder, number):
    with open(os.path.join(folder, "ticket-%06d.png" % number), "rb") as f:
        return f.read()


cli_refusal = run(CLI, "job", layout, "--data", bad_csv).stderr.decode().strip()
cli_refusal = cli_refusal.split(": ", 1)[1].replace(bad_csv, "bad.csv")
version = run(PRINTER, "--version").stdout.decode().split()[-1]
bad_job = b"<RC5,5><F2>loose text<ZZ9>unfinished"
oversize = b"<" * ((32 << 20) + 1)
# Just under 32 MB of tickets of 200 warnings each: a report of some 600 MB.
warned_ticket = b"<ZZ>" * 200 + b"<p>"
warned_job = warned_ticket * ((32 << 20) // len(warned_ticket))

service = Service()
S = service.url
form, form_headers = multipart([("layout", "seats.ombrel", "application/octet-stream", layout_text),
                                ("data", "seats.csv", "text/csv", open(csv, "rb").read())])
json_form, json_headers = multipart([
    ("layout", "seats.ombrel", "application/octet-stream", layout_text),
    ("records", None, "application/json", b'[{"seat": "A1"}, {"seat": 22}, {"seat": "C333"}]')])
refused_form, refused_headers = multipart([
    ("layout", "seats.ombrel", "application/octet-stream", layout_text),
    ("data", "bad.csv", "text/csv", open(bad_csv, "rb").read())])
no_layout, no_layout_headers = multipart([("data", "seats.csv", "text/csv", b"seat\nA1\n")])
octet = {"Content-Type": "application/octet-stream"}

# Each row: why, the request (a function giving status, headers, body), the status, the
# X-Ticket-Count, the Content-Type's beginning and what the body must satisfy.
rows = [
    ("health", lambda: request(S("/v1/health")), 200, "0", "application/json",
     lambda b: json.loads(b) == {"status": "ok", "version": version}),
    ("the first ticket as PNG: the simulator's file, byte for byte",
     lambda: request(S("/v1/render"), job_bytes, dict(octet, Accept="image/png")), 200, "3",
     "image/png", lambda b: b == ticket_png(tickets_dir, 1)),
    ("no Accept is a PNG", lambda: request(S("/v1/render"), job_bytes, octet), 200, "3",
     "image/png", lambda b: b == ticket_png(tickets_dir, 1)),
    ("one ticket by its number",
     lambda: request(S("/v1/render?ticket=3"), job_bytes, dict(octet, Accept="image/png")),
     200, "3", "image/png", lambda b: b == ticket_png(tickets_dir, 3)),
    ("the printer's paper from the query",
     lambda: request(S("/v1/render?dpi=300&ticket=2"), job_bytes, octet), 200, "3",
     "image/png", lambda b: b == ticket_png(tickets_300, 2)),
    ("a ticket the job does not have",
     lambda: request(S("/v1/render?ticket=4"), job_bytes, octet), 404, "3", "application/json",
     lambda b: error_of(b) == "the job prints 3 tickets; there is no ticket 4"),
    ("every ticket as PDF pages",
     lambda: request(S("/v1/render"), job_bytes, dict(octet, Accept="application/pdf")), 200,
     "3", "application/pdf", lambda b: pdf_pages(b) == 3),
    ("the report: codes with the data the printer drew",
     lambda: request(S("/v1/render"), job_bytes, dict(octet, Accept="application/json")), 200,
     "3", "application/json",
     lambda b: [[(c["kind"], c["data"]) for c in t["codes"]] for t in json.loads(b)["tickets"]]
     == [[("code128", s), ("QR6", "https://tickets.example.org/check/" + s)]
         for s in ("A1", "B22", "C333")]),
    ("a bad job: its warnings with their byte offsets",
     lambda: request(S("/v1/render"), bad_job, dict(octet, Accept="application/json")), 200,
     "1", "application/json",
     lambda b: json.loads(b)["tickets"][0]["printed"] is False
     and all(isinstance(w["offset"], int) and w["reason"]
             for w in json.loads(b)["tickets"][0]["warnings"])
     and len(json.loads(b)["tickets"][0]["warnings"]) >= 2),
    ("an empty body", lambda: request(S("/v1/render"), b"", octet), 400, "0",
     "application/json", lambda b: error_of(b).startswith("the body holds no job")),
    ("a paper the simulator has not", lambda: request(S("/v1/render?dpi=250"), job_bytes, octet),
     400, "0", "application/json", lambda b: error_of(b) == "dpi takes 200 or 300, not '250'"),
    ("a form it cannot answer in",
     lambda: request(S("/v1/render"), job_bytes, dict(octet, Accept="text/html")), 406, "0",
     "application/json", lambda b: "image/png" in error_of(b)),
    ("render takes POST", lambda: request(S("/v1/render")), 405, "0", "application/json",
     lambda b: error_of(b) == "/v1/render takes POST"),
    ("nothing there", lambda: request(S("/v2/render")), 404, "0", "application/json",
     lambda b: error_of(b) == "there is nothing at /v2/render"),
    ("a body larger than a job may be (urllib)",
     lambda: request(S("/v1/render"), oversize, octet), 413, "0", "application/json",
     lambda b: "32 MB" in error_of(b)),
    ("a body larger than a job may be (curl)",
     lambda: curl("--data-binary", "@" + write("oversize", oversize), S("/v1/render")), 413,
     "0", "application/json", lambda b: "32 MB" in error_of(b)),
    ("an answer larger than the service keeps",
     lambda: request(S("/v1/render"), warned_job, dict(octet, Accept="application/json")), 413,
     str(len(warned_job) // len(warned_ticket)), "application/json",
     lambda b: error_of(b).startswith("the answer would be larger than 64 MB")),
    ("a layout with CSV data: the command line's job",
     lambda: request(S("/v1/tickets"), form, form_headers), 200, "3",
     "application/octet-stream", lambda b: b == job_bytes),
    ("a layout with CSV data through curl's form",
     lambda: curl("-F", "layout=@" + layout, "-F", "data=@" + csv, "-H", "Accept: image/png",
                  S("/v1/tickets?ticket=2")), 200, "3", "image/png",
     lambda b: b == ticket_png(tickets_dir, 2)),
    ("a layout with JSON records as PDF",
     lambda: request(S("/v1/tickets"), json_form, dict(json_headers, Accept="application/pdf")),
     200, "3", "application/pdf", lambda b: pdf_pages(b) == 3),
    ("a value that would change the job: the command line's words",
     lambda: request(S("/v1/tickets"), refused_form, refused_headers), 422, "0",
     "application/json", lambda b: error_of(b) == cli_refusal),
    ("a form without its layout",
     lambda: request(S("/v1/tickets"), no_layout, no_layout_headers), 400, "0",
     "application/json", lambda b: "layout" in error_of(b)),
    ("a body that is no form", lambda: request(S("/v1/tickets"), b"hello", octet), 400, "0",
     "application/json", lambda b: "multipart/form-data" in error_of(b)),
]

for index, (why, send, status, count, kind, body_ok) in enumerate(rows):
    got_status, headers, body = send()
    check(index, why, got_status == status, "status %s, not %s: %r" % (got_status, status, body[:200]))
    check(index, why, headers.get("X-Ticket-Count") == count,
          "X-Ticket-Count %r, not %s" % (headers.get("X-Ticket-Count"), count))
    check(index, why, (headers.get("Content-Type") or "").startswith(kind),
          "Content-Type %r" % headers.get("Content-Type"))
    try:
        ok = body_ok(body)
    except Exception as error:  # a body that is not what it should be at all
        ok = False
        body = b"%r: %r" % (error, body[:200])
    check(index, why, ok, "body %r" % body[:300])
service.stop()


def raw_request(port, text):
    connection = socket.create_connection(("127.0.0.1", port), timeout=60)
    connection.sendall(text)
    return connection


def raw_answer(connection):
    """The answer on a connection: read to its Content-Length, or until the service ends
    the connection (within the connection's time bound)."""
    data = b""
    while True:
        head, found, body = data.partition(b"\r\n\r\n")
        length = re.search(rb"(?im)^content-length: *(\d+)", head)
        if found and length and len(body) >= int(length.group(1)):
            break
        try:
            piece = connection.recv(65536)
        except socket.timeout:
            break
        if not piece:
            break
        data += piece
    head, _, body = data.partition(b"\r\n\r\n")
    if not head:
        return 0, CaseFree(), body
    lines = head.decode().split("\r\n")
    headers = CaseFree(line.split(": ", 1) for line in lines[1:] if ": " in line)
    return int(lines[0].split()[1]), headers, body


# A client that waits to be told to send its body (as curl does for a large one) is told.
patient = Service()
connection = raw_request(patient.port, b"POST /v1/render HTTP/1.1\r\nHost: t\r\nContent-Length: %d"
                         b"\r\nExpect: 100-continue\r\n\r\n" % len(job_bytes))
check("expect", "100 Continue before the body", connection.recv(100).startswith(b"HTTP/1.1 100 Continue\r\n\r\n"))
connection.sendall(job_bytes)
status, headers, body = raw_answer(connection)
check("expect", "the body then taken", status == 200 and headers.get("X-Ticket-Count") == "3",
      "status %s, %s" % (status, headers))
patient.stop()

# Too many at once, and a sender too slow: two requests that have begun and hold their
# place, then a third.
busy = Service("--http-requests", "2")
started = time.time()
begun = [raw_request(busy.port, b"POST /v1/render HTTP/1.1\r\nHost: t\r\nContent-Length: 100\r\n\r\n<")
         for _ in range(2)]
time.sleep(1)
status, headers, body = raw_answer(raw_request(busy.port, b"GET /v1/health HTTP/1.1\r\nHost: t\r\n\r\n"))
check("busy", "a third request while two are received", status == 503, "status %s" % status)
check("busy", "Retry-After", headers.get("Retry-After") == "1", str(headers))
check("busy", "X-Ticket-Count", headers.get("X-Ticket-Count") == "0", str(headers))
check("busy", "error", error_of(body) == "2 requests are being received; try again shortly",
      body)
status, headers, body = raw_answer(begun[0])
check("slow", "a sender of a byte in 10 seconds is ended", status == 408, "status %s" % status)
check("slow", "its error", "less than 1024 bytes in 10 seconds" in (error_of(body) or ""), body)
check("slow", "ended within a bound", time.time() - started < 30,
      "after %.0f s" % (time.time() - started))
status, headers, body = raw_answer(raw_request(busy.port, b"GET /v1/health HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n"))
check("slow", "a place is free again after them", status == 200, "status %s" % status)
busy.stop()

# The token: asked for on every request, never said back.
secret = "s3cret-token-%d" % os.getpid()
token_file = write("token", secret + "\n")
guarded = Service("--token", token_file)
token_rows = [
    ("no Authorization", {}, 401),
    ("another token", {"Authorization": "Bearer s3cret-token-0"}, 401),
    ("the token as a password", {"Authorization": "Basic " + secret}, 401),
    ("the token", {"Authorization": "Bearer " + secret}, 200),
]
for why, headers, want in token_rows:
    for path in ("/v1/health", "/"):
        status, answer_headers, body = request(guarded.url(path), headers=headers)
        check("token " + path, why, status == want, "status %s" % status)
        check("token " + path, why, answer_headers.get("X-Ticket-Count") == "0", "no X-Ticket-Count")
        check("token " + path, why, secret.encode() not in body, "the token is echoed")
        if want == 401:
            check("token " + path, why, answer_headers.get("WWW-Authenticate") == "Bearer",
                  str(answer_headers))
guarded.stop()
check("token", "never logged", all(secret not in line for line in guarded.log), "".join(guarded.log))

# Beyond loopback only with a token (refused before any address is had).
command_rows = [
    (["--http", "0.0.0.0:0"], 2, "needs --token FILE"),
    (["--http", "[::]:0"], 2, "needs --token FILE"),
    (["--token", token_file], 2, "--token and --http-requests go with --http"),
    (["--http", "127.0.0.1:0", "--http-requests", "0"], 2, "--http-requests takes a number"),
    (["--http", "127.0.0.1:0", "--token", os.path.join(SCRATCH, "none")], 1,
     "cannot read the token file"),
    (["--render", job, "--out", SCRATCH, "--http", "127.0.0.1:0"], 2, "--render takes no --http"),
]
for index, (arguments, status, says) in enumerate(command_rows):
    done = run(PRINTER, *arguments)
    check("command %d" % index, " ".join(arguments), done.returncode == status,
          "exit %d: %s" % (done.returncode, done.stderr.decode()))
    check("command %d" % index, " ".join(arguments), says in done.stderr.decode(),
          done.stderr.decode())

for failure in failures:
    print("FAIL:", failure)
print("%d failures" % len(failures))
sys.exit(1 if failures else 0)
