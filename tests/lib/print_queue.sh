# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
#
# A private CUPS server whose default printer is a cups-pdf queue named PDF, so that a
# test can print from the real program and then read the page back as a PDF.
#
# Source this file from a bash test script, then:
#
#   print_queue_start "$workdir" || exit $?   # 77 when not root: make it a CTest skip
#   trap print_queue_stop EXIT
#   marker=$workdir/before-print; touch "$marker"
#   ... print (lp, or the program's PRINT command) ...
#   pdf=$(print_queue_wait_pdf "$marker" 60)
#
# Why a server of our own: the tests must not depend on, nor disturb, a system cupsd or
# the machine's printers, and CTest runs tests in parallel. Each server listens only on
# a Unix socket under its work directory (no TCP port to clash over), keeps its
# configuration, spool, cache, state and logs there, and exports CUPS_SERVER so that
# clients (lp, lpstat, the program through libcups) talk to it and to nothing else.
#
# Where the PDF lands: cups-pdf reads its settings only from /etc/cups/cups-pdf.conf, a
# path compiled into the backend; Debian's says `Out ${HOME}/PDF`, the home of the job's
# user as /etc/passwd has it (so /root/PDF for root, whatever HOME the client had). Many
# servers writing to one directory could not tell their PDFs apart, so cupsd runs in a
# mount namespace of its own in which a private cups-pdf.conf is bound over that path,
# sending every PDF to "$PRINT_QUEUE_PDF_DIR" under the work directory. The machine's
# file is never touched. The same namespace has its own process IDs, with cupsd as its
# first process: when cupsd ends, the kernel ends every filter and backend still
# running (cups-pdf and its Ghostscript outlive a cupsd stopped in the middle of a job
# otherwise).
#
# Where namespaces are not available (a container without CAP_SYS_ADMIN), or when
# PRINT_QUEUE_NO_NAMESPACE=1, cupsd runs as a plain child: PDFs go where the system
# setting says and PRINT_QUEUE_PDF_DIR is that shared directory, fine for one test at a
# time, with the marker file telling this run's PDFs from older ones; and a job still
# being converted when the server stops finishes on its own a little later.
#
# Needs: cupsd, lpadmin, lpstat (cups-daemon, cups-client), the cups-pdf backend and
# its PPD (printer-driver-cups-pdf), unshare and setpriv (util-linux).
#
# Every function returns non-zero with a message on stderr rather than exiting, so a
# script under `set -euo pipefail` stops at the first failure and one without it can
# still clean up.

# Exit code that CTest reports as a skip (SKIP_RETURN_CODE) when the server cannot be
# run here at all.
PRINT_QUEUE_SKIP=77

PRINT_QUEUE_NAME=PDF

# The printer model: the PPD that the cups-pdf package installs under /usr/share/ppd.
PRINT_QUEUE_PPD=lsb/usr/cups-pdf/CUPS-PDF_opt.ppd

# Seconds to wait for the scheduler to answer after it is launched; it takes well under
# a second here, the margin is for a loaded machine.
PRINT_QUEUE_START_TIMEOUT=20

# State of the running server, empty while none runs; kept if this file is sourced
# again, so that the server can still be stopped.
PRINT_QUEUE_PID=${PRINT_QUEUE_PID:-}
PRINT_QUEUE_ISOLATED=${PRINT_QUEUE_ISOLATED:-}
PRINT_QUEUE_DIR=${PRINT_QUEUE_DIR:-}
PRINT_QUEUE_SOCKET=${PRINT_QUEUE_SOCKET:-}
PRINT_QUEUE_SOCKET_DIR=${PRINT_QUEUE_SOCKET_DIR:-}
PRINT_QUEUE_PDF_DIR=${PRINT_QUEUE_PDF_DIR:-}

# Longest Unix socket path that fits in sockaddr_un (108 bytes with the final NUL), with
# a margin: a deep build tree easily goes past it, and cupsd then fails to listen.
_PRINT_QUEUE_MAX_SOCKET_PATH=100

# Waiting for jobs and finding their PDFs.
# shellcheck source=tests/lib/print_queue_jobs.sh
. "$(dirname "${BASH_SOURCE[0]}")/print_queue_jobs.sh"
# The server's set-up and launch, step by step.
# shellcheck source=tests/lib/print_queue_server.sh
. "$(dirname "${BASH_SOURCE[0]}")/print_queue_server.sh"

_print_queue_say() {
  echo "print_queue: $*" >&2
}

# The scheduler's log is where a filter or backend says why a job produced nothing.
# It is kept at debug level for that, so only errors, warnings and the lines about jobs
# (which carry the filters' own messages) are shown.
_print_queue_show_log() {
  local log=${PRINT_QUEUE_DIR:+$PRINT_QUEUE_DIR/log/error_log}
  if [ -n "$log" ] && [ -s "$log" ]; then
    _print_queue_say "from $log (errors, warnings, jobs):"
    grep -E '^[EW] |\[Job [0-9]+\]' "$log" | tail -n 30 | sed 's/^/    /' >&2 || true
  fi
}

# Why a job did not finish: a printer stopped by a failing backend says so here.
_print_queue_show_state() {
  _print_queue_say "printer and jobs:"
  { _print_queue_lpstat -p; _print_queue_lpstat -W all -o; } 2>&1 | sed 's/^/    /' >&2 || true
  _print_queue_show_log
}

# lpstat against our server only, with untranslated messages so that they can be read.
_print_queue_lpstat() {
  LC_ALL=C lpstat "$@"
}

_print_queue_server_alive() {
  [ -n "$PRINT_QUEUE_PID" ] && kill -0 "$PRINT_QUEUE_PID" 2>/dev/null
}

# print_queue_start WORKDIR
#
# Starts the server with everything under WORKDIR/print_queue (wiped first: nothing of
# an earlier run may leak in), creates the PDF queue and makes it the default printer.
# Must be called from the shell that will use the server, not in a $(...) or other
# subshell: it sets variables and exports the client environment, and cupsd is stopped
# when the shell that started it exits.
#
# Exports, for every client started afterwards:
#   CUPS_SERVER      the server's socket;
#   CUPS_SERVERROOT  an empty directory, so /etc/cups/client.conf and
#                    /etc/cups/lpoptions cannot name another server or default;
#   HOME             an empty directory, for the same reason with ~/.cups/ (and it
#                    keeps the program's own settings out of the real home);
# and unsets LPDEST, PRINTER (both would override the default printer) and CUPS_USER
# (it would change the job's user, and so where cups-pdf writes).
#
# Sets PRINT_QUEUE_PDF_DIR (where PDFs appear), PRINT_QUEUE_DIR and PRINT_QUEUE_SOCKET.
# Returns 0 when the queue is ready, PRINT_QUEUE_SKIP (77) when not root, 1 otherwise.
print_queue_start() {
  local workdir=${1:?print_queue_start: WORKDIR missing}
  # Callers usually run this as `print_queue_start ... || exit $?`, where set -e does not
  # apply inside: every step checks its own failures and returns non-zero.
  _print_queue_check_can_run || return $?
  if ! _print_queue_make_dir "$workdir" || ! _print_queue_place_socket; then
    return 1
  fi
  # From here on a failure stops whatever was started and removes the socket's directory.
  if _print_queue_write_settings && _print_queue_choose_isolation; then
    _print_queue_launch_cupsd
    _print_queue_export_client_environment
    if _print_queue_wait_until_running && _print_queue_add_default_printer; then
      return 0
    fi
  fi
  print_queue_stop
  return 1
}

# print_queue_restart
#
# Starts the server again on the same directory after it died (killed by a test, say):
# its printers, default and jobs are those it had saved. Call it from the shell that
# called print_queue_start. Returns 1 when the server does not come back.
print_queue_restart() {
  if [ -z "$PRINT_QUEUE_DIR" ]; then
    _print_queue_say "no server was started to start again"
    return 1
  fi
  # The old one: gone already, or made to go; reaped either way. Its socket's
  # directory stays: the new one listens there.
  _print_queue_end_server
  _print_queue_launch_cupsd
  _print_queue_wait_until_running
}

# cupsd's PID as seen from here: the one child of unshare, or the process started.
_print_queue_cupsd_pid() {
  local pid=$1
  if [ "$PRINT_QUEUE_ISOLATED" = 1 ]; then
    cat "/proc/$pid/task/$pid/children" 2>/dev/null || true
  else
    echo "$pid"
  fi
}

# print_queue_stop
#
# Stops the server started by print_queue_start in this shell and waits until it, and
# every filter and backend it ran, are gone. Safe to call when none runs, and twice;
# meant for `trap print_queue_stop EXIT`. Leaves the work directory (logs, PDFs) for a
# look after a failure.
print_queue_stop() {
  _print_queue_end_server
  if [ -n "${PRINT_QUEUE_SOCKET_DIR:-}" ]; then
    rm -rf "$PRINT_QUEUE_SOCKET_DIR"
    PRINT_QUEUE_SOCKET_DIR=
  fi
  return 0
}

# Stops the running server, if any, and reaps it.
_print_queue_end_server() {
  local pid=${PRINT_QUEUE_PID:-}
  PRINT_QUEUE_PID=
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
    # TERM goes to cupsd itself, which then shuts down cleanly; unshare, which waits
    # for it, ends with it, once the namespace is empty.
    local cupsd
    cupsd=$(_print_queue_cupsd_pid "$pid")
    # shellcheck disable=SC2086  # one PID, or none before cupsd has started
    if [ -n "$cupsd" ]; then
      kill -TERM $cupsd 2>/dev/null || true
    fi
    local tries=0
    while kill -0 "$pid" 2>/dev/null && [ "$tries" -lt 100 ]; do
      sleep 0.1
      tries=$((tries + 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
      _print_queue_say "cupsd (PID ${cupsd:-$pid}) still running 10s after TERM; killing it"
      # shellcheck disable=SC2086
      kill -KILL $cupsd "$pid" 2>/dev/null || true
    fi
  fi
  # Reaps it; it is our child, and its exit status means nothing here.
  if [ -n "$pid" ]; then
    wait "$pid" 2>/dev/null || true
  fi
  return 0
}
