#!/usr/bin/env bash
# Configures and builds into build/ (or the folder given as $BUILD_DIR); the
# arguments go to the configuration. $TARGETS (space-separated) builds only
# those targets and what they need, in place of everything.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "$@" >/dev/null
targets=()
for t in ${TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$build" -j"$(nproc)" "${targets[@]}"
