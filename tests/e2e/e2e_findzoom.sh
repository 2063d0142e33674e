#!/usr/bin/env bash
# The real viewer on a virtual X server with openbox, driven with real keys:
# the find bar on the unit listing (Ctrl+F, F3, Shift+F3, Esc), the search in
# the whole lesson (Ctrl+Shift+F), and the listing's zoom (Ctrl+plus,
# Ctrl+minus, Ctrl+0) kept across runs. Usage: e2e_findzoom.sh PARVOLINO SOURCE_DIR
set -euo pipefail
exe=$1; src=$2
gui=$src/tests/e2e/desktop
exec "$gui/with-desktop" -s 1024x768x24 -- /usr/bin/python3 "$src/tests/e2e/findzoom.py" "$exe" "$gui" "$src"
