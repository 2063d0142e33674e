#!/usr/bin/env bash
# The real viewer on a virtual X server with openbox: a step that raises an
# error when walked to is said once and is not where the next start opens; a
# lesson reached through a linked folder finds its step; what is no lesson
# table is refused on the command line with its reason.
# Usage: e2e_opening.sh PARVOLINO SOURCE_DIR
set -euo pipefail
exe=$1; src=$2
gui=$src/tests/e2e/desktop
exec "$gui/with-desktop" -s 1024x768x24 -- /usr/bin/python3 "$src/tests/e2e/opening.py" "$exe" "$gui"
