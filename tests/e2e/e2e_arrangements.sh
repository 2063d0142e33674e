#!/usr/bin/env bash
# The real viewer on a 1024 × 768 virtual X server with openbox: its windows
# after the first showing, each arrangement chosen from the File menu with real
# clicks, and a clean exit. Usage: e2e_arrangements.sh PARVOLINO SOURCE_DIR
set -euo pipefail
exe=$1; src=$2
# The virtual desktop (Xvfb, a private session bus with the accessibility bus)
# and the accessibility helpers live beside the tests.
gui=$src/tests/e2e/desktop
exec "$gui/with-desktop" -s 1024x768x24 -- /usr/bin/python3 "$src/tests/e2e/arrangements.py" "$exe" "$gui"
