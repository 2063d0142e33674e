#!/usr/bin/env bash
# Installs what is missing, builds the viewer and the bundled lessons (nothing
# else: no tests, no benchmarks) and starts the viewer on the first bundled
# lesson. With no display, the viewer runs for a few seconds on a virtual X
# server and a screenshot of it is saved; its path is printed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
"$here/scripts/install-deps.sh" run
# The viewer, and the lessons and help file of its folder (which the lesson
# tool builds).
TARGETS="parvolino pv_samples" "$here/scripts/build.sh"
exe="$build/bin/parvolino"
lesson="$build/bin/LEZ1.dbf"

if [[ -n "${DISPLAY:-}" ]]; then
  exec "$exe" "$lesson"
fi

shot=${SCREENSHOT:-$build/parvolino-screenshot.png}
"$here/scripts/with-x.sh" bash -c '
  "$1" "$2" & pid=$!
  sleep "$3"
  import -window root "$4"
  kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
' _ "$exe" "$lesson" "${RUN_SECONDS:-6}" "$shot"
echo "Screenshot: $shot"
