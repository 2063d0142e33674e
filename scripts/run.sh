#!/usr/bin/env bash
# Installs what is missing, builds, and starts the viewer on the bundled lessons.
# With no display, the viewer runs for a few seconds on a virtual X server and a
# screenshot of it is saved; its path is printed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
exe="${BUILD_DIR:-$here/build}/bin/parvolino"

if [[ -n "${DISPLAY:-}" ]]; then
  exec "$exe"
fi

shot=${SCREENSHOT:-$here/build/parvolino-screenshot.png}
"$here/scripts/with-x.sh" bash -c '
  "$1" & pid=$!
  sleep "${2}"
  import -window root "$3"
  kill $pid 2>/dev/null; wait $pid 2>/dev/null || true
' _ "$exe" "${RUN_SECONDS:-6}" "$shot"
echo "Screenshot: $shot"
