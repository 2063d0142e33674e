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
gui=$src/tests/e2e/desktop
status=0
echo "under openbox:"
"$gui/with-desktop" -s 1024x768x24 -- /usr/bin/python3 "$check" "$exe" "$gui" "${RUNS:-3}" openbox || status=1
echo "under a window manager that lays frames out 700 ms late:"
"$gui/with-desktop" -s 1024x768x24 -- bash -c '"$1" 700 & wm=$!; /usr/bin/python3 "$2" "$3" "$4" "$5"; s=$?; kill $wm; exit $s' \
  _ "$wm" "$check" "$exe" "$gui" "${RUNS:-3}" || status=1
exit $status
