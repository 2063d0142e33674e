#!/usr/bin/env bash
# The real viewer on a virtual X server with openbox, driven with real keys:
# presenting (Ctrl+Alt+plus, Ctrl+Alt+minus, Ctrl+Alt+0) scales the four
# panels and the strip's counter and lesson name together, on an American and
# on an Italian keyboard layout, and is kept across runs.
# Usage: e2e_presenting.sh PARVOLINO SOURCE_DIR
set -euo pipefail
exe=$1; src=$2
gui=$src/tests/e2e/desktop
exec "$gui/with-desktop" -s 1024x768x24 -- /usr/bin/python3 "$src/tests/e2e/presenting.py" "$exe" "$gui" "$src"
