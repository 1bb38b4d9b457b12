#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A pass-through between the program and the private print server that fails the
server on a chosen request.

    print_proxy.py LISTEN_SOCKET SERVER_SOCKET CONTROL_DIR

Listens on LISTEN_SOCKET (the program's CUPS_SERVER) and carries every connection to
SERVER_SOCKET (cupsd's) and back, byte for byte. It reads the HTTP requests going in
far enough to know each IPP request's operation, and writes one line per request to
CONTROL_DIR/requests.log. When CONTROL_DIR/fault holds "OPERATION SIGNAL" (say
"Create-Job STOP" or "Send-Document KILL"), the first request of that operation sends
SIGNAL to the process named in CONTROL_DIR/server.pid before it is passed on, and the
fault file is renamed to fault.hit: the server then hangs, or is gone, at exactly that
step. A server that is gone closes the connection to the program too, as a dead
server's does.
"""

import os
import signal
import socket
import sys
import threading
import time

OPERATIONS = {
    0x0002: "Print-Job",
    0x0004: "Validate-Job",
    0x0005: "Create-Job",
    0x0006: "Send-Document",
    0x0008: "Cancel-Job",
    0x0009: "Get-Job-Attributes",
    0x000A: "Get-Jobs",
    0x000B: "Get-Printer-Attributes",
    0x000C: "Hold-Job",
    0x000D: "Release-Job",
    0x4001: "CUPS-Get-Default",
    0x4002: "CUPS-Get-Printers",
    0x4003: "CUPS-Get-Classes",
}
SIGNALS = {"STOP": signal.SIGSTOP, "KILL": signal.SIGKILL}

listen_path, server_path, control = sys.argv[1:4]
lock = threading.Lock()


def note(line):
    with lock, open(os.path.join(control, "requests.log"), "a") as log:
        log.write("%s %s\n" % (time.strftime("%H:%M:%S"), line))


def fault_for(operation):
    """Makes the fault set for OPERATION happen, once."""
    with lock:
        path = os.path.join(control, "fault")
        try:
            with open(path) as fault:
                wanted, sent = fault.read().split()
        except (OSError, ValueError):
            return
        if wanted != operation:
            return
        with open(os.path.join(control, "server.pid")) as pid_file:
            pid = int(pid_file.read())
        os.kill(pid, SIGNALS[sent])
        os.rename(path, os.path.join(control, "fault.hit"))


class Incoming:
    """The program's side of one connection, read as HTTP requests."""

    def __init__(self, sock):
        self.sock = sock
        self.buffer = b""

    def fill(self):
        data = self.sock.recv(65536)
        if not data:
            raise EOFError
        self.buffer += data

    def line(self):
        while b"\r\n" not in self.buffer:
            self.fill()
        end = self.buffer.index(b"\r\n") + 2
        line, self.buffer = self.buffer[:end], self.buffer[end:]
        return line

    def take(self, count):
        while len(self.buffer) < count:
            self.fill()
        data, self.buffer = self.buffer[:count], self.buffer[count:]
        return data


def body_parts(incoming, headers):
    """The request's body as (raw bytes, decoded bytes) pieces, chunked or not."""
    if headers.get(b"transfer-encoding", b"").lower() == b"chunked":
        while True:
            size_line = incoming.line()
            size = int(size_line.split(b";")[0], 16)
            if size == 0:
                raw = size_line
                while True:  # trailers, up to the empty line
                    trailer = incoming.line()
                    raw += trailer
                    if trailer == b"\r\n":
                        break
                yield raw, b""
                return
            data = incoming.take(size)
            yield size_line + data + incoming.take(2), data
    else:
        left = int(headers.get(b"content-length", b"0"))
        while left > 0:
            data = incoming.take(min(left, 65536))
            left -= len(data)
            yield data, data


def program_to_server(client, server):
    incoming = Incoming(client)
    try:
        while True:
            held = incoming.line()
            headers = {}
            while True:
                line = incoming.line()
                held += line
                if line == b"\r\n":
                    break
                name, _, value = line.partition(b":")
                headers[name.strip().lower()] = value.strip()
            body = b""
            parts = body_parts(incoming, headers)
            operation = None
            for raw, data in parts:
                held += raw
                body += data
                if len(body) >= 4 or not data:
                    break
            if held.startswith(b"POST") and len(body) >= 4:
                code = int.from_bytes(body[2:4], "big")
                operation = OPERATIONS.get(code, "0x%04x" % code)
                note(operation)
                fault_for(operation)
            server.sendall(held)
            for raw, _ in parts:
                server.sendall(raw)
    except (EOFError, OSError):
        pass
    # The program is done or gone: the server still reads what it was sent.
    for sock, how in ((server, socket.SHUT_WR), (client, socket.SHUT_RD)):
        try:
            sock.shutdown(how)
        except OSError:
            pass


def server_to_program(client, server):
    try:
        while True:
            data = server.recv(65536)
            if not data:
                break
            client.sendall(data)
    except OSError:
        pass
    for sock in (client, server):
        try:
            sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass


def carry(client):
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        server.connect(server_path)
    except OSError:
        client.close()
        server.close()
        return
    going = threading.Thread(target=program_to_server, args=(client, server), daemon=True)
    going.start()
    server_to_program(client, server)
    going.join()
    client.close()
    server.close()


def main():
    try:
        os.unlink(listen_path)
    except FileNotFoundError:
        pass
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(listen_path)
    os.chmod(listen_path, 0o777)
    listener.listen(64)
    signal.signal(signal.SIGTERM, lambda *_: os._exit(0))
    while True:
        client, _ = listener.accept()
        threading.Thread(target=carry, args=(client,), daemon=True).start()


main()
