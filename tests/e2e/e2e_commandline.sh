#!/usr/bin/env bash
# The command line of the real viewer: --help and --version with no display at
# all, a refused option; then, on a virtual desktop with openbox, a lesson
# opened from another folder, a second start that hands its lesson to the
# running program and a third with no lesson that brings it to the front. Usage: e2e_commandline.sh PARVOLINO SOURCE_DIR
set -euo pipefail
exe=$1; src=$2
fail() { echo "FAIL $*"; exit 1; }

out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$exe" --help) || fail "--help without a display: status $?"
grep -q "parvolino \[LEZIONE.dbf\]" <<<"$out" || fail "--help prints the usage: $out"
echo "PASS --help without a display"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$exe" --version) || fail "--version without a display: status $?"
grep -q "^Parvolino [0-9]" <<<"$out" || fail "--version prints the version: $out"
echo "PASS --version without a display"
set +e
err=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$exe" --sconosciuta 2>&1 >/dev/null)
status=$?
set -e
[[ $status -ne 0 ]] && grep -q -- "--sconosciuta" <<<"$err" || fail "unknown option: status $status, $err"
echo "PASS unknown option refused"
# A lesson and no display, or a display that does not answer: refused with the
# reason, never Qt's abort (status 134).
lesson=$(dirname "$exe")/LEZ1.dbf
for display in "" ":4711"; do
  set +e
  if [[ -z $display ]]; then
    err=$(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$exe" "$lesson" 2>&1 >/dev/null)
  else
    err=$(env -u WAYLAND_DISPLAY DISPLAY=$display QT_QPA_PLATFORM=xcb "$exe" "$lesson" 2>&1 >/dev/null)
  fi
  status=$?
  set -e
  [[ $status -eq 2 ]] && grep -q "nessuno schermo disponibile" <<<"$err" \
    || fail "lesson with display '${display}': status $status, $err"
done
echo "PASS no display refused with its reason"

gui=$src/tests/e2e/desktop
exec "$gui/with-desktop" -s 1024x768x24 -- /usr/bin/python3 "$src/tests/e2e/commandline.py" "$exe" "$gui"
