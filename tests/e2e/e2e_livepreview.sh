#!/usr/bin/env bash
# The real viewer on a virtual X server with openbox shows a lesson while the
# lesson tool rebuilds it and the Unit file is saved anew: the step shown
# takes the new texts and lines and stays the same step.
# Usage: e2e_livepreview.sh PARVOLINO SOURCE_DIR
set -euo pipefail
exe=$1; src=$2
gui=$src/tests/e2e/desktop
exec "$gui/with-desktop" -s 1024x768x24 -- /usr/bin/python3 "$src/tests/e2e/livepreview.py" "$exe" "$gui"
