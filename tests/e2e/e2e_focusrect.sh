#!/usr/bin/env bash
# Focus rectangles on a real X server: runs focusrect_check on a virtual X
# server of its own, first bare, then with the picom compositing manager,
# then with picom drawing shadows.
# Usage: e2e_focusrect.sh <path-to-parvolino> <source-dir>
# The checker is a test executable of the same build: parvolino stands in
# build/bin/, the checker in build/tests/. Needs Xvfb and picom.
set -u

exe=${1:?usage: e2e_focusrect.sh <path-to-parvolino> <source-dir>}
checker="$(dirname "$exe")/../tests/focusrect_check"
passed=0
failed=0
pids=()

cleanup() {
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null
  done
  rm -rf "${work:-}"
}
trap cleanup EXIT

fail_all() {
  echo "FAIL $1"
  echo "$passed passed, $((failed + 1)) failed"
  exit 1
}

[[ -x $checker ]] || fail_all "no checker at $checker (build the focusrect_check target)"
command -v Xvfb >/dev/null || fail_all "Xvfb is not installed (package xvfb)"
command -v picom >/dev/null || fail_all "picom is not installed (package picom)"

work=$(mktemp -d)
# Xvfb picks a free display itself and writes its number to the pipe.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do
  [[ -s $work/display ]] && break
  kill -0 "${pids[0]}" 2>/dev/null || break
  sleep 0.1
done
[[ -s $work/display ]] || fail_all "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
unset WAYLAND_DISPLAY
export QT_QPA_PLATFORM=xcb

# Runs the checker in a mode and counts its PASS and FAIL lines; a checker
# that ends badly without saying why counts as one more failure.
run_checker() {
  local out rc
  out=$(timeout 180 "$checker" "$1" 2>"$work/checker-$1.log")
  rc=$?
  echo "$out"
  local p f
  p=$(grep -c '^PASS ' <<<"$out")
  f=$(grep -c '^FAIL ' <<<"$out")
  passed=$((passed + p))
  failed=$((failed + f))
  if ((rc != 0 && f == 0)); then
    echo "FAIL focusrect_check $1 ended with status $rc: $(tail -n 5 "$work/checker-$1.log")"
    failed=$((failed + 1))
  fi
}

run_checker bare

# picom logs every X error its requests meet, so that the overlay's can be told.
picom_log=(--show-all-xerrors --log-level=debug)

picom "${picom_log[@]}" --backend xrender --config /dev/null >"$work/picom.log" 2>&1 &
pids+=($!)
run_checker composited

# Again with shadows on, as a desktop running picom -c has them.
kill "${pids[-1]}" 2>/dev/null
wait "${pids[-1]}" 2>/dev/null
unset 'pids[-1]'
picom "${picom_log[@]}" --backend xrender --config /dev/null --shadow >"$work/picom-shadow.log" 2>&1 &
pids+=($!)
run_checker shadowed

# The overlay must give the compositing manager no X errors. One is picom's
# own and comes with any window destroyed: freeing (DamageDestroy, minor 2)
# the damage object that went away with the window.
kill "${pids[-1]}" 2>/dev/null
wait "${pids[-1]}" 2>/dev/null
unset 'pids[-1]'
if grep -h "X error" "$work"/picom*.log | grep -v -E "X error [0-9]+ DAMAGE_BAD_DAMAGE request [0-9]+ minor 2 "; then
  echo "FAIL the compositing manager logged X errors"
  failed=$((failed + 1))
else
  echo "PASS the compositing manager logged no X errors"
  passed=$((passed + 1))
fi

echo "$passed passed, $failed failed"
((failed == 0 && passed > 0))
