#!/usr/bin/env bash
# The real viewer on a virtual X server with openbox: notes typed with real
# keys are kept when the program is ended by SIGTERM and by its exit button,
# and shown again at the next start. Usage: e2e_notes.sh PARVOLINO SOURCE_DIR
set -euo pipefail
exe=$1; src=$2
gui=$src/tests/e2e/desktop
exec "$gui/with-desktop" -s 1024x768x24 -- /usr/bin/python3 "$src/tests/e2e/notes.py" "$exe" "$gui"
