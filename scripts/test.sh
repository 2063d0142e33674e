#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (unit tests on Qt's
# offscreen platform, end-to-end tests on a virtual X server). With --sanitize
# the suite is also built and run under AddressSanitizer and
# UndefinedBehaviorSanitizer; with --fuzz each fuzz target runs for FUZZ_SECONDS.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
sanitize=0; fuzz=0
for a in "$@"; do
  case "$a" in
    --sanitize) sanitize=1 ;;
    --fuzz) fuzz=1 ;;
    --all) sanitize=1; fuzz=1 ;;
    *) echo "usage: $0 [--sanitize] [--fuzz] [--all]" >&2; exit 2 ;;
  esac
done
"$here/scripts/install-deps.sh"
export QT_QPA_PLATFORM=offscreen
"$here/scripts/build.sh"
ctest --test-dir "$here/build" --output-on-failure -j2

if ((sanitize)); then
  BUILD_DIR="$here/build-asan" BUILD_TYPE=Debug "$here/scripts/build.sh" -DPV_SANITIZE=ON
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$here/build-asan" --output-on-failure -j2 -LE e2e
fi
if ((fuzz)) && [[ -x "$here/tests/fuzz/run-fuzzers.sh" ]]; then
  "$here/tests/fuzz/run-fuzzers.sh" "${FUZZ_SECONDS:-60}"
fi
