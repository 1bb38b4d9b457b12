# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
#
# The steps of print_queue_start in print_queue.sh, which sources this file: checking
# that the server can run here, making its directory and socket, writing its settings,
# choosing its isolation, launching cupsd, pointing the clients at it, waiting for it,
# and making its PDF printer the default. Every function returns non-zero with a
# message on stderr rather than exiting, as those of print_queue.sh do.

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
