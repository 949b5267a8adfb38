#!/bin/sh
# Runs the Windows test program $1 under Wine with its report written to
# the file $2, then shows the report; the test's exit status is kept.
rm -f "$2"
wine "$1" -o "Z:$2,txt" 2>/dev/null
status=$?
[ -f "$2" ] && cat "$2"
exit $status
