#!/usr/bin/env bash
# The real viewer on a virtual X server with openbox, started again and again:
# each lesson opens at the step it was left at, the lesson open at the last exit
# opens again, whatever way the program ended. Usage: e2e_resume.sh PARVOLINO SOURCE_DIR
set -euo pipefail
exe=$1; src=$2
gui=$src/tests/e2e/desktop
exec "$gui/with-desktop" -s 1024x768x24 -- /usr/bin/python3 "$src/tests/e2e/resume.py" "$exe" "$gui"
