#!/usr/bin/env bash
# The floating panels above the strip under openbox on a virtual X server, in
# every arrangement, after clicks on the strip and after closing a dialog over
# it (stacking_check, a test executable of the same build).
# Usage: e2e_stacking.sh PARVOLINO SOURCE_DIR
set -euo pipefail
exe=$1; src=$2
checker="$(dirname "$exe")/../tests/stacking_check"
# The checker keeps its user files in Qt's test folders under HOME: a home of
# its own, so that no other run of it meets them.
export HOME
HOME=$(mktemp -d)
trap 'rm -rf "$HOME"' EXIT
"$src/scripts/with-x.sh" "$checker"
