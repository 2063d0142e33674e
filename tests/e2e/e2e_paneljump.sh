#!/usr/bin/env bash
# Floating panels on a virtual X server with openbox: runs paneljump_check,
# a test executable of the same build (parvolino stands in build/bin/, the
# checker in build/tests/). Usage: e2e_paneljump.sh <path-to-parvolino> <source-dir>
set -euo pipefail
exe=$1; src=$2
checker="$(dirname "$exe")/../tests/paneljump_check"
export XDG_CONFIG_HOME HOME
XDG_CONFIG_HOME=$(mktemp -d)
# The checker keeps its user files in Qt's test folders under HOME: a home of
# its own, so that no other run of it meets them.
HOME=$(mktemp -d)
trap 'rm -rf "$XDG_CONFIG_HOME" "$HOME"' EXIT
"$src/scripts/with-x.sh" "$checker"
