#!/usr/bin/env bash
# The floating panels above the strip under openbox on a virtual X server, in
# every arrangement, after clicks on the strip and after closing a dialog over
# it (stacking_check, a test executable of the same build).
# Usage: e2e_stacking.sh PARVOLINO SOURCE_DIR
set -euo pipefail
exe=$1; src=$2
checker="$(dirname "$exe")/../tests/stacking_check"
export XDG_CONFIG_HOME XDG_DATA_HOME XDG_STATE_HOME
XDG_CONFIG_HOME=$(mktemp -d); XDG_DATA_HOME=$(mktemp -d); XDG_STATE_HOME=$(mktemp -d)
trap 'rm -rf "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME"' EXIT
"$src/scripts/with-x.sh" "$checker"
