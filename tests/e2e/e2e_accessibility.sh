#!/usr/bin/env bash
# The real viewer read as a screen reader reads it, through the accessibility
# bus on a virtual X server with openbox: the names and roles of its windows,
# panels, buttons and displays, their values as the steps change, the spoken
# notice of each step move, and the keys that reach every command with the
# focus drawn. Usage: e2e_accessibility.sh PARVOLINO SOURCE_DIR
set -euo pipefail
exe=$1; src=$2
gui=$src/tests/e2e/desktop
exec "$gui/with-desktop" -s 1024x768x24 -- /usr/bin/python3 "$src/tests/e2e/accessibility.py" "$exe" "$gui"
