#!/usr/bin/env bash
# scripts/run.sh as a newcomer runs it: it asks install-deps.sh only for what
# running needs, builds only the viewer and its folder's lessons (no tests, no
# benchmarks) and starts the viewer on the first bundled lesson; with no
# display it shows it on a virtual X server and saves a screenshot. The
# scripts run from a scratch copy of scripts/, with install-deps.sh and cmake
# as stand-ins that record what they are asked, and the viewer as a wrapper
# that records its arguments and starts this build's viewer.
# Usage: run_script.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1; build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/repo/scripts" "$work/stubs" "$work/build/bin" "$work/home"
cp "$src"/scripts/{run.sh,build.sh,with-x.sh,wait-for-wm.sh} "$work/repo/scripts/"
printf '#!/bin/sh\necho "$*" >>"%s/deps.log"\n' "$work" >"$work/repo/scripts/install-deps.sh"
printf '#!/bin/sh\necho "$*" >>"%s/cmake.log"\n' "$work" >"$work/stubs/cmake"
cat >"$work/build/bin/parvolino" <<WRAP
#!/bin/sh
printf '%s\n' "\$@" >"$work/viewer.args"
[ -n "\${PV_RECORD_ONLY:-}" ] && exit 0
exec "$build/bin/parvolino" "\$@"
WRAP
chmod +x "$work"/repo/scripts/*.sh "$work/stubs/cmake" "$work/build/bin/parvolino"
for ext in dbf dbt Pas; do cp "$build/bin/LEZ1.$ext" "$work/build/bin/"; done
export HOME=$work/home XDG_CONFIG_HOME=$work/home/config XDG_DATA_HOME=$work/home/data \
  XDG_STATE_HOME=$work/home/state
status=0
check() { if eval "$2"; then echo "PASS $1"; else echo "FAIL $1"; status=1; fi; }

# No display: the virtual X server, the first lesson, a screenshot.
out=$(env -u DISPLAY PATH="$work/stubs:$PATH" BUILD_DIR="$work/build" SCREENSHOT="$work/shot.png" RUN_SECONDS=3 \
  bash "$work/repo/scripts/run.sh" 2>&1) || { echo "FAIL run.sh failed: $out"; exit 1; }
check "install-deps.sh is asked for what running needs" '[[ $(cat "$work/deps.log") == run ]]'
builds=$(grep -- "--build" "$work/cmake.log" || true)
check "only the viewer and the bundled lessons are built" \
  '[[ $builds == *"--target parvolino --target pv_samples" && $(wc -l <<<"$builds") -eq 1 ]]'
check "the viewer is started on the first bundled lesson" \
  '[[ $(cat "$work/viewer.args") == "$work/build/bin/LEZ1.dbf" ]]'
check "the screenshot is saved and its path printed" \
  '[[ $out == *"Screenshot: $work/shot.png"* && $(head -c 4 "$work/shot.png" | od -An -c | tr -d " ") == "211PNG" ]]'

# With a display: the viewer itself, on the same lesson.
rm -f "$work/viewer.args"
DISPLAY=:0 PV_RECORD_ONLY=1 PATH="$work/stubs:$PATH" BUILD_DIR="$work/build" bash "$work/repo/scripts/run.sh" >/dev/null
check "on a display the viewer opens the first bundled lesson" \
  '[[ $(cat "$work/viewer.args") == "$work/build/bin/LEZ1.dbf" ]]'
exit $status
