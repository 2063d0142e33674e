#!/usr/bin/env bash
# The program under a window manager (openbox on a virtual X server): its
# dialogs and message boxes above the floating panels (windowmanager_check, a
# test executable of the same build), and the ways the program is ended from
# outside: the window manager's close of the main window and the signals that
# ask a program to end (closing.sh). Usage: e2e_windowmanager.sh PARVOLINO SOURCE_DIR
set -uo pipefail
exe=$1; src=$2
checker="$(dirname "$exe")/../tests/windowmanager_check"
export XDG_CONFIG_HOME HOME
XDG_CONFIG_HOME=$(mktemp -d)
# The checker keeps its user files in Qt's test folders under HOME: a home of
# its own, so that no other run of it meets them.
HOME=$(mktemp -d)
trap 'rm -rf "$XDG_CONFIG_HOME" "$HOME"' EXIT
status=0
"$src/scripts/with-x.sh" "$checker" || status=1
"$src/scripts/with-x.sh" bash "$src/tests/e2e/closing.sh" "$exe" || status=1
exit $status
