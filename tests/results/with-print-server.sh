#!/bin/sh
# Runs a command against a private CUPS print server and stops it afterwards.
#
#   with-print-server.sh pdf       COMMAND...   a cups-pdf queue that is the default printer
#   with-print-server.sh nodefault COMMAND...   the same queue, but no default printer
#   with-print-server.sh reject    COMMAND...   the default cups-pdf queue, set to reject jobs
#   with-print-server.sh none      COMMAND...   the server runs with no queue at all
#
# The server listens only on a socket in its own temporary folder and keeps its
# configuration, spool and logs there; the system's CUPS is not touched. The
# command sees CUPS_SERVER (that socket), MAPOVNIK_PRINT_SERVER (the mode) and
# MAPOVNIK_PDF_DIR (where cups-pdf writes the printed pages). cups-pdf reads
# its settings only from /etc/cups, so the queue gets its own
# cups-pdf-<queue>.conf there for the duration. The command is stopped after
# MAPOVNIK_PRINT_TIMEOUT seconds (default 180), and the server with it.
#
# Exit status: the command's, or 77 (skipped) when the print server cannot run
# here (not root, CUPS or cups-pdf missing).
set -eu

mode=${1:?mode: pdf, nodefault, reject or none}
shift
case $mode in
    pdf|nodefault|reject|none) ;;
    *) echo "unknown mode: $mode (pdf, nodefault, reject or none)" >&2; exit 2 ;;
esac
[ "$#" -gt 0 ] || { echo "usage: $0 pdf|nodefault|reject|none COMMAND..." >&2; exit 2; }

CUPSD=/usr/sbin/cupsd
PPD=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
if [ "$(id -u)" -ne 0 ] || [ ! -x "$CUPSD" ] || [ ! -x /usr/lib/cups/backend/cups-pdf ] \
   || [ ! -r "$PPD" ] || ! command -v lpadmin >/dev/null || ! command -v cupsreject >/dev/null; then
    echo "SKIP: needs root, cups and printer-driver-cups-pdf" >&2
    exit 77
fi

dir=$(mktemp -d /tmp/mapovnik-cups.XXXXXX)
# Filters run as the user lp and must reach the spool and temporary folders.
chmod 0755 "$dir"
queue=mapovnik$$
conf=/etc/cups/cups-pdf-$queue.conf
pid=

cleanup() {
    if [ -n "$pid" ]; then
        kill "$pid" 2>/dev/null || true
        i=0
        while kill -0 "$pid" 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
        kill -9 "$pid" 2>/dev/null || true
    fi
    rm -f "$conf"
    if [ "${MAPOVNIK_KEEP_CUPS:-}" ]; then
        echo "print server folder kept: $dir" >&2
    else
        rm -rf "$dir"
    fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$dir/etc/ppd" "$dir/state" "$dir/cache" "$dir/log" "$dir/pdf"
# Filters run as lp and keep their temporary files here.
install -d -o root -g lp -m 1770 "$dir/tmp"
install -d -o root -g lp -m 0710 "$dir/spool"
chmod 0777 "$dir/pdf"
cat >"$dir/cups-files.conf" <<EOF
ServerRoot $dir/etc
RequestRoot $dir/spool
TempDir $dir/tmp
StateDir $dir/state
CacheDir $dir/cache
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
Printcap $dir/printcap
SystemGroup root
User lp
Group lp
FileDevice No
EOF
cat >"$dir/cupsd.conf" <<EOF
LogLevel info
Listen $dir/cups.sock
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow localhost
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
cat >"$conf" <<EOF
Out $dir/pdf
AnonDirName $dir/pdf
Label 0
Grp lp
EOF

export CUPS_SERVER="$dir/cups.sock"
export MAPOVNIK_PDF_DIR="$dir/pdf"
export MAPOVNIK_PRINT_SERVER="$mode"

"$CUPSD" -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" &
pid=$!
i=0
until lpstat -r 2>/dev/null | grep -q 'is running'; do
    i=$((i + 1))
    if [ $i -gt 100 ] || ! kill -0 "$pid" 2>/dev/null; then
        echo "the print server did not start" >&2
        cat "$dir/log/error_log" >&2 2>/dev/null || true
        exit 1
    fi
    sleep 0.1
done

case $mode in
    pdf|nodefault|reject)
        # lpadmin warns that PPD drivers are deprecated (cups-pdf has no other
        # kind); its messages are shown only when it fails.
        lpadmin -p "$queue" -E -v "cups-pdf:/$queue" -P "$PPD" 2>"$dir/log/lpadmin" \
            || { cat "$dir/log/lpadmin" >&2; exit 1; }
        if [ "$mode" != nodefault ]; then
            lpadmin -d "$queue"
        fi
        if [ "$mode" = reject ]; then
            # The queue stays listed, enabled and the default, but turns every
            # job away, as a technician's `cupsreject` leaves it.
            cupsreject -r "closed for the test" "$queue"
        fi
        ;;
    none) ;;
esac

status=0
timeout --kill-after=5 "${MAPOVNIK_PRINT_TIMEOUT:-180}" "$@" || status=$?
if [ "$status" -ne 0 ]; then
    echo "--- print server log ---" >&2
    tail -n 40 "$dir/log/error_log" >&2 2>/dev/null || true
fi
exit "$status"
