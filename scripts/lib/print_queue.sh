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
# shellcheck source=scripts/lib/print_queue_jobs.sh
. "$(dirname "${BASH_SOURCE[0]}")/print_queue_jobs.sh"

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

# Whether the server can run here at all: as root, with its tools and the cups-pdf
# backend installed, and none of ours running yet. Returns PRINT_QUEUE_SKIP when not root.
_print_queue_check_can_run() {
  # cupsd must run as root to start the cups-pdf backend, which is mode 0700 root.
  if [ "$(id -u)" -ne 0 ]; then
    _print_queue_say "needs root: cupsd and the cups-pdf backend only run as root; skipped"
    return "$PRINT_QUEUE_SKIP"
  fi
  if [ -n "$PRINT_QUEUE_PID" ]; then
    _print_queue_say "a server is already running (PID $PRINT_QUEUE_PID); stop it first"
    return 1
  fi
  local tool
  for tool in cupsd lpadmin lpstat unshare setpriv; do
    if ! command -v "$tool" >/dev/null; then
      _print_queue_say "$tool not found: install cups-daemon, cups-client and util-linux"
      return 1
    fi
  done
  if [ ! -x /usr/lib/cups/backend/cups-pdf ] || [ ! -f /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd ]; then
    _print_queue_say "the cups-pdf backend or its PPD is missing: install printer-driver-cups-pdf"
    return 1
  fi
}

# _print_queue_make_dir WORKDIR
#
# Makes WORKDIR/print_queue afresh, wiped first so that nothing of an earlier run leaks
# in, with the directories the server writes to; sets PRINT_QUEUE_DIR.
_print_queue_make_dir() {
  local workdir=$1 base dir
  if ! mkdir -p "$workdir" || ! base=$(cd "$workdir" && pwd); then
    _print_queue_say "cannot use $workdir as work directory"
    return 1
  fi
  dir=$base/print_queue
  if ! rm -rf "$dir" || ! mkdir -p "$dir"/{etc,spool/tmp,cache,state,log,pdf,home,client}; then
    _print_queue_say "cannot prepare $dir"
    return 1
  fi
  PRINT_QUEUE_DIR=$dir

  # Filters run as user lp and read the spooled files: every directory above the spool
  # must let lp through, which a work directory under /root, say, does not.
  if ! setpriv --reuid=lp --regid=lp --clear-groups test -x "$dir/spool"; then
    _print_queue_say "user lp cannot reach $dir/spool; use a work directory that every user can traverse"
    return 1
  fi
}

# Sets PRINT_QUEUE_SOCKET, the server's socket: in the work directory, or in a directory
# of its own under /tmp (PRINT_QUEUE_SOCKET_DIR) when that path would be too long.
_print_queue_place_socket() {
  PRINT_QUEUE_SOCKET=$PRINT_QUEUE_DIR/cups.sock
  PRINT_QUEUE_SOCKET_DIR=
  if [ "${#PRINT_QUEUE_SOCKET}" -gt "$_PRINT_QUEUE_MAX_SOCKET_PATH" ]; then
    if ! PRINT_QUEUE_SOCKET_DIR=$(mktemp -d /tmp/print_queue.XXXXXX); then
      _print_queue_say "cannot make a directory for the socket under /tmp"
      return 1
    fi
    PRINT_QUEUE_SOCKET=$PRINT_QUEUE_SOCKET_DIR/cups.sock
  fi
}

# The settings of cupsd and of cups-pdf, all in the work directory.
_print_queue_write_settings() {
  local dir=$PRINT_QUEUE_DIR
  {
    cat >"$dir/etc/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
SystemGroup root
EOF

    # No Listen but the socket, and no browsing: the server must not be seen from, nor
    # look at, the network. Anyone who can reach the socket may do anything, which is
    # what a throwaway server for root's tests wants. Printers and jobs are saved at
    # once, as a server killed and started again (print_queue_restart) expects.
    cat >"$dir/etc/cupsd.conf" <<EOF
Listen $PRINT_QUEUE_SOCKET
LogLevel debug
DirtyCleanInterval 0
Browsing No
BrowseLocalProtocols none
DefaultShared No
WebInterface No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF

    # Settings for cups-pdf in the namespace; the rest keeps the package's defaults. The
    # umask lets a test that drops root still read the PDF.
    cat >"$dir/etc/cups-pdf.conf" <<EOF
Out $dir/pdf
AnonDirName $dir/pdf
Spool $dir/spool/cups-pdf
Log $dir/log
Grp root
UserUMask 0022
EOF
  } || {
    _print_queue_say "cannot write the server's settings in $dir/etc"
    return 1
  }
}

# Sets PRINT_QUEUE_ISOLATED to 1 when cupsd can have namespaces of its own (which need
# a cups-pdf.conf to bind over, and the right to make them), 0 otherwise; and
# PRINT_QUEUE_PDF_DIR to where its PDFs will appear.
_print_queue_choose_isolation() {
  PRINT_QUEUE_ISOLATED=1
  if [ "${PRINT_QUEUE_NO_NAMESPACE:-0}" = 1 ] || [ ! -f /etc/cups/cups-pdf.conf ] ||
    ! unshare --mount --pid --fork true 2>/dev/null; then
    PRINT_QUEUE_ISOLATED=0
  fi
  if [ "$PRINT_QUEUE_ISOLATED" = 1 ]; then
    PRINT_QUEUE_PDF_DIR=$PRINT_QUEUE_DIR/pdf
  else
    PRINT_QUEUE_PDF_DIR=$(_print_queue_shared_pdf_dir) || return 1
    _print_queue_say "no namespaces of our own: PDFs go to the shared $PRINT_QUEUE_PDF_DIR"
  fi
}

# Starts cupsd in the background, in its namespaces when it has them; sets
# PRINT_QUEUE_PID.
_print_queue_launch_cupsd() {
  local dir=$PRINT_QUEUE_DIR
  # The parent-death signal stops cupsd even when the test is killed before its EXIT
  # trap can run. unshare blocks TERM while it waits for its child, so it gets KILL,
  # which --kill-child turns into a TERM for cupsd.
  local -a launch
  if [ "$PRINT_QUEUE_ISOLATED" = 1 ]; then
    # shellcheck disable=SC2016  # $1 and $@ are the inner shell's
    launch=(setpriv --pdeathsig KILL
      unshare --mount --propagation private --pid --kill-child=TERM
      sh -c 'mount --bind "$1" /etc/cups/cups-pdf.conf && shift && exec "$@"' sh "$dir/etc/cups-pdf.conf")
  else
    launch=(setpriv --pdeathsig TERM)
  fi
  launch+=(cupsd -f -c "$dir/etc/cupsd.conf" -s "$dir/etc/cups-files.conf")
  # A clean environment: libcups, and so cupsd, take CUPS_SERVERROOT, CUPS_DATADIR and
  # the like from it, which a caller (or an earlier start in this same shell) may have
  # set for clients. Output to a file: a cupsd holding the test's stdout open would
  # keep CTest waiting after the test has finished.
  env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LC_ALL=C "${launch[@]}" \
    </dev/null >>"$dir/log/cupsd.out" 2>&1 &
  PRINT_QUEUE_PID=$!
}

# Points every client started afterwards at this server and at nothing else.
_print_queue_export_client_environment() {
  export CUPS_SERVER=$PRINT_QUEUE_SOCKET
  export CUPS_SERVERROOT=$PRINT_QUEUE_DIR/client
  export HOME=$PRINT_QUEUE_DIR/home
  unset LPDEST PRINTER CUPS_USER
}

# Waits until the scheduler answers; fails, saying why, when cupsd exits or does not
# answer within PRINT_QUEUE_START_TIMEOUT seconds.
_print_queue_wait_until_running() {
  local deadline=$((SECONDS + PRINT_QUEUE_START_TIMEOUT)) state
  while :; do
    # Read into a variable rather than piped into grep -q: under pipefail, grep leaving
    # early could make lpstat's SIGPIPE look like a server that is not up.
    state=$(_print_queue_lpstat -r 2>/dev/null) || state=
    [ "$state" = 'scheduler is running' ] && return 0
    if ! _print_queue_server_alive; then
      _print_queue_say "cupsd exited at start; its output:"
      sed 's/^/    /' "$PRINT_QUEUE_DIR/log/cupsd.out" >&2
      _print_queue_show_log
      return 1
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      _print_queue_say "cupsd did not answer on $PRINT_QUEUE_SOCKET within ${PRINT_QUEUE_START_TIMEOUT}s"
      _print_queue_show_log
      return 1
    fi
    sleep 0.1
  done
}

# Creates the PDF queue and makes it the default printer.
_print_queue_add_default_printer() {
  local out=$PRINT_QUEUE_DIR/log/lpadmin.out
  # lpadmin warns that printer drivers are deprecated: true, and noise for a test.
  if ! lpadmin -p "$PRINT_QUEUE_NAME" -E -v cups-pdf:/ -m "$PRINT_QUEUE_PPD" >"$out" 2>&1 ||
    ! lpadmin -d "$PRINT_QUEUE_NAME" >>"$out" 2>&1; then
    _print_queue_say "could not create the $PRINT_QUEUE_NAME queue:"
    sed 's/^/    /' "$out" >&2
    _print_queue_show_log
    return 1
  fi
  if [ "$(_print_queue_lpstat -d 2>/dev/null)" != "system default destination: $PRINT_QUEUE_NAME" ]; then
    _print_queue_say "$PRINT_QUEUE_NAME is not the default printer: $(_print_queue_lpstat -d 2>&1)"
    return 1
  fi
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

# The directory the system's cups-pdf.conf names for root's jobs, ${HOME} being the
# home from /etc/passwd as the backend sees it.
_print_queue_shared_pdf_dir() {
  local out home
  out=$(sed -n 's/^[[:space:]]*Out[[:space:]]\{1,\}//p' /etc/cups/cups-pdf.conf 2>/dev/null | tail -n 1)
  home=$(getent passwd "$(id -un)" | cut -d: -f6)
  out=${out:-/var/spool/cups-pdf/\$\{USER\}}
  out=${out//\$\{HOME\}/$home}
  out=${out//\$\{USER\}/$(id -un)}
  printf '%s\n' "$out"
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
