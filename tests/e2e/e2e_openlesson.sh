#!/usr/bin/env bash
# The open-lesson pop-up under openbox, driven with real keys: the lessons of
# the user's and the system's lessons folders, the recent lessons with their
# step (a lesson gone greyed), and "Altra lezione…" opening a table anywhere.
# Usage: e2e_openlesson.sh PARVOLINO SOURCE_DIR
set -euo pipefail
exe=$1; src=$2
gui=$src/tests/e2e/desktop
exec "$gui/with-desktop" -s 1024x768x24 -- /usr/bin/python3 "$src/tests/e2e/openlesson.py" "$exe" "$gui"
