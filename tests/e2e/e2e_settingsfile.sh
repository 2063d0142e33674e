#!/usr/bin/env bash
# The program's windows with a settings file they cannot use, on a virtual X
# server with openbox: runs settingsfile_check, a test executable of the same
# build (parvolino stands in build/bin/, the checker in build/tests/).
# Usage: e2e_settingsfile.sh <path-to-parvolino> <source-dir>
set -euo pipefail
exe=$1; src=$2
checker="$(dirname "$exe")/../tests/settingsfile_check"
# The checker keeps its user files in Qt's test folders under HOME: a home of
# its own, so that no other run of it meets them.
export HOME
HOME=$(mktemp -d)
trap 'rm -rf "$HOME"' EXIT
"$src/scripts/with-x.sh" "$checker"
