#!/usr/bin/env bash
# Runs a command on a fresh virtual X server (1024 × 768 unless XSIZE is set),
# with openbox as the window manager unless NO_WM=1, and removes everything it
# started when the command ends. Exits with the command's status.
set -euo pipefail
size=${XSIZE:-1024x768}
fifo=$(mktemp -u); mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$fifo" 2>/dev/null &
xpid=$!
read -r num <"$fifo"; rm -f "$fifo"
export DISPLAY=":$num"
export QT_QPA_PLATFORM=xcb
wmpid=
cleanup() {
  [[ -n "$wmpid" ]] && kill "$wmpid" 2>/dev/null || true
  kill "$xpid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
if [[ "${NO_WM:-0}" != 1 ]]; then
  # On a loaded machine openbox can come up unable to manage windows (it
  # happened once in about a hundred starts): start it again, up to three times.
  wmlog=$(mktemp)
  for attempt in 1 2 3; do
    openbox --sm-disable >"$wmlog" 2>&1 &
    wmpid=$!
    if "$(dirname "$0")/wait-for-wm.sh"; then
      break
    fi
    echo "with-x: openbox did not manage windows (attempt $attempt); its output:" >&2
    sed 's/^/  /' "$wmlog" >&2
    kill "$wmpid" 2>/dev/null || true
    wait "$wmpid" 2>/dev/null || true
    wmpid=
  done
  rm -f "$wmlog"
  [[ -n "$wmpid" ]] || exit 1
fi
set +e
"$@"
status=$?
exit $status
