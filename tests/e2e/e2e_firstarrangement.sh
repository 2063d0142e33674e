#!/usr/bin/env bash
# The first arrangement chosen after a fresh start, with far-away saved panel
# places in the settings file, repeated a few times: under openbox, and under
# slowframe_wm (a test executable of the same build), which frames each window
# in two steps with a pause between, as a busy window manager may, so that the
# program is sure to see a window in a frame not yet laid out.
# Usage: e2e_firstarrangement.sh PARVOLINO SOURCE_DIR
set -uo pipefail
exe=$1; src=$2
wm="$(dirname "$exe")/../tests/slowframe_wm"
check="$src/tests/e2e/firstarrangement.py"
status=0
echo "under openbox:"
"$src/scripts/with-x.sh" /usr/bin/python3 "$check" "$exe" "${RUNS:-3}" || status=1
echo "under a window manager that lays frames out 700 ms late:"
NO_WM=1 "$src/scripts/with-x.sh" bash -c '"$1" 700 & wm=$!; /usr/bin/python3 "$2" "$3" "$4"; s=$?; kill $wm; exit $s' \
  _ "$wm" "$check" "$exe" "${RUNS:-3}" || status=1
exit $status
