#!/usr/bin/env bash
# The real viewer on a virtual X server with openbox opens a lesson source
# (parvolino LEZ1.lesson) and shows it again as the source is edited; a broken
# source is said in the notes' status bar.
# Usage: e2e_sourcepreview.sh PARVOLINO SOURCE_DIR
set -euo pipefail
exe=$1; src=$2
gui=$src/tests/e2e/desktop
exec "$gui/with-desktop" -s 1024x768x24 -- /usr/bin/python3 "$src/tests/e2e/sourcepreview.py" "$exe" "$gui" "$src"
