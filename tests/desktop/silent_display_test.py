#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
#
# The real program against a display server that takes its connection and never answers
# a byte: it must give up on it, say so in one line that names the display, and end with
# status 1, rather than wait for ever.
#
#   silent_display_test.py PROGRAM x_display           an X display over TCP
#                                                      (DISPLAY=127.0.0.1:N, port 6000+N)
#   silent_display_test.py PROGRAM wayland_compositor  a Wayland socket in a private
#                                                      runtime directory, no DISPLAY
#
# The silent server is a listener here that accepts every connection and holds it open.
# Prints one line per failed check and exits 1 when any failed. The wait for the program
# has a limit only to catch a hang; how long it took is never checked.

import os
import socket
import subprocess
import sys
import tempfile
import threading

PROGRAM_LIMIT_SECONDS = 60
# Displays tried for the X server's port, 6000 + N: above those a desktop or a test's
# Xvfb takes.
X_DISPLAYS = range(150, 400)

failures = 0


def fail(message):
    global failures
    print(f"FAIL: {message}", file=sys.stderr)
    failures += 1


def die(message):
    print(f"FAIL: {message}", file=sys.stderr)
    sys.exit(1)


class SilentServer:
    """Accepts every connection on a listening socket and holds it open, unanswered."""

    def __init__(self, listening):
        self.listening = listening
        self.held = []
        thread = threading.Thread(target=self._accept, daemon=True)
        thread.start()

    def _accept(self):
        while True:
            try:
                connection, _ = self.listening.accept()
            except OSError:
                return
            self.held.append(connection)


def free_x_display():
    """A listening TCP socket on a free X display's port, and the display's number."""
    for number in X_DISPLAYS:
        listening = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        try:
            listening.bind(("127.0.0.1", 6000 + number))
        except OSError:
            listening.close()
            continue
        listening.listen()
        return listening, number
    die(f"no free X display from :{X_DISPLAYS[0]} to :{X_DISPLAYS[-1]}")


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ("x_display", "wayland_compositor"):
        print(f"usage: {sys.argv[0]} PROGRAM x_display|wayland_compositor", file=sys.stderr)
        sys.exit(2)
    program, kind = sys.argv[1], sys.argv[2]
    if not os.access(program, os.X_OK):
        die(f"the program {program} does not exist or cannot be run")

    # Nothing of the developer's session: no display, no platform plugin, and a runtime
    # directory of the test's own (mkdtemp makes it private, as the toolkit wants).
    environment = {
        name: value
        for name, value in os.environ.items()
        if name
        not in ("DISPLAY", "XAUTHORITY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                "XDG_SESSION_TYPE")
    }
    environment["LC_ALL"] = "C"
    with tempfile.TemporaryDirectory(prefix="silent-display-") as runtime_dir:
        environment["XDG_RUNTIME_DIR"] = runtime_dir
        if kind == "x_display":
            listening, number = free_x_display()
            display = f"127.0.0.1:{number}"
            environment["DISPLAY"] = display
            environment["XAUTHORITY"] = os.path.join(runtime_dir, "no-such-xauthority")
            expected = f"korvane: the X display {display} did not answer within "
        else:
            path = os.path.join(runtime_dir, "silent-wayland")
            listening = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            listening.bind(path)
            listening.listen()
            environment["WAYLAND_DISPLAY"] = "silent-wayland"
            expected = f"korvane: the Wayland compositor on {path} did not answer within "
        server = SilentServer(listening)

        try:
            run = subprocess.run([program], env=environment, stdin=subprocess.DEVNULL,
                                 stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                 timeout=PROGRAM_LIMIT_SECONDS)
        except subprocess.TimeoutExpired:
            die(f"the program did not end within {PROGRAM_LIMIT_SECONDS} s; it was killed")
        listening.close()

        output = run.stdout.decode(errors="replace")
        lines = output.splitlines()
        print(f"the program's output, status {run.returncode}:", file=sys.stderr)
        for line in lines:
            print(f"    {line}", file=sys.stderr)
        if not server.held:
            fail("the program never connected to the silent server")
        if run.returncode != 1:
            fail(f"exit status {run.returncode}, not 1")
        if len(lines) != 1:
            fail(f"{len(lines)} lines of output, not 1")
        elif not (lines[0].startswith(expected) and "xvfb-run" in lines[0]):
            fail(f"the line does not start with '{expected}' or does not name xvfb-run")
    sys.exit(1 if failures else 0)


main()
