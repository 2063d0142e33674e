#!/usr/bin/env bash
# Lessons whose names are not UTF-8 (copied from old DOS and Windows disks),
# given to the real viewer on a virtual desktop with openbox: one on the
# command line, another handed over by a second start, both shown under a
# readable name with their Unit files; the private links they are opened
# through go when the viewer ends. Usage: e2e_rawnames.sh PARVOLINO SOURCE_DIR
set -euo pipefail
exe=$1; src=$2
gui=$src/tests/e2e/desktop
exec "$gui/with-desktop" -s 1024x768x24 -- /usr/bin/python3 "$src/tests/e2e/rawnames.py" "$exe" "$gui"
