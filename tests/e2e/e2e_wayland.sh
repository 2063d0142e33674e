#!/usr/bin/env bash
# The viewer on a desktop with no X server: a headless Wayland compositor
# (weston) and no DISPLAY. The viewer must start on Wayland instead of
# aborting, say once what such a desktop cannot give, and end with status 0
# when asked to. Then, where Xwayland is installed, on the same compositor
# with Xwayland: the viewer runs through it, its windows on the X display,
# with nothing to say, and the compositor logs no X errors. Skipped (status
# 77) without weston or Qt's Wayland platform.
# Usage: e2e_wayland.sh PARVOLINO SOURCE_DIR
set -uo pipefail
exe=$1
command -v weston >/dev/null || { echo "SKIP: weston is not installed"; exit 77; }
qtplugins=$(ls /usr/lib/*/qt6/plugins/platforms/libqwayland-*.so 2>/dev/null | head -1)
[[ -n $qtplugins ]] || { echo "SKIP: Qt's Wayland platform is not installed (qt6-wayland)"; exit 77; }

work=$(mktemp -d)
chmod 700 "$work"
wpid=; vpid=
cleanup() {
  [[ -n $vpid ]] && kill -9 "$vpid" 2>/dev/null
  [[ -n $wpid ]] && kill "$wpid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
failed=0
check() { # name, condition status
  if [[ $2 == 0 ]]; then echo "PASS $1"; else echo "FAIL $1"; failed=1; fi
}

socket=parvolino-e2e-$$
XDG_RUNTIME_DIR=$work weston --backend=headless-backend.so --socket="$socket" --idle-time=0 \
  >"$work/weston.log" 2>&1 &
wpid=$!
for _ in $(seq 100); do [[ -S $work/$socket ]] && break; sleep 0.1; done
[[ -S $work/$socket ]] || { echo "FAIL weston did not start"; cat "$work/weston.log"; exit 1; }

mkdir -p "$work/home"
env -u DISPLAY -u QT_QPA_PLATFORM XDG_RUNTIME_DIR="$work" WAYLAND_DISPLAY="$socket" HOME="$work/home" \
  XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data" XDG_STATE_HOME="$work/home/state" \
  "$exe" >"$work/out.log" 2>"$work/err.log" &
vpid=$!
said=1
for _ in $(seq 300); do
  if grep -q "parvolino: Parvolino funziona qui senza X11" "$work/err.log"; then said=0; break; fi
  kill -0 "$vpid" 2>/dev/null || break
  sleep 0.1
done
check "with no X server the viewer starts on Wayland and says what it cannot do there" $said
sleep 1
kill -0 "$vpid" 2>/dev/null
check "the viewer is still running" $?
[[ $(grep -c "parvolino: Parvolino funziona qui senza X11" "$work/err.log") == 1 ]]
check "the notice is said once" $?
kill -TERM "$vpid" 2>/dev/null
code=
for _ in $(seq 100); do
  if ! kill -0 "$vpid" 2>/dev/null; then wait "$vpid"; code=$?; break; fi
  sleep 0.1
done
[[ $code == 0 ]]
check "TERM ends the viewer with status 0 (status ${code:-none})" $?
[[ -z $code ]] || vpid=
if ((failed)); then
  echo "--- viewer's standard error:"; cat "$work/err.log"
fi
kill "$wpid" 2>/dev/null; wait "$wpid" 2>/dev/null; wpid=

if ! command -v Xwayland >/dev/null; then
  echo "SKIP the run through Xwayland: Xwayland is not installed"
  exit $failed
fi
socket=parvolino-e2e-x-$$
XDG_RUNTIME_DIR=$work weston --backend=headless-backend.so --socket="$socket" --idle-time=0 --xwayland \
  --log="$work/weston-x.log" >/dev/null 2>&1 &
wpid=$!
display=
for _ in $(seq 100); do
  display=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston-x.log" 2>/dev/null)
  [[ -n $display ]] && break
  sleep 0.1
done
[[ -n $display ]] || { echo "FAIL weston did not start Xwayland"; cat "$work/weston-x.log"; exit 1; }
env -u QT_QPA_PLATFORM DISPLAY="$display" XDG_RUNTIME_DIR="$work" WAYLAND_DISPLAY="$socket" HOME="$work/home" \
  XDG_CONFIG_HOME="$work/home/config-x" XDG_DATA_HOME="$work/home/data-x" XDG_STATE_HOME="$work/home/state-x" \
  "$exe" >"$work/out-x.log" 2>"$work/err-x.log" &
vpid=$!
shown=1
for _ in $(seq 300); do
  # The four panels' windows and the strip, on the X display.
  n=$(DISPLAY=$display xdotool search --onlyvisible --pid "$vpid" "" 2>/dev/null | wc -l)
  if ((n >= 5)); then shown=0; break; fi
  kill -0 "$vpid" 2>/dev/null || break
  sleep 0.1
done
check "with Xwayland the viewer runs through it: the strip and the four panels on $display" $shown
sleep 2
! grep -q "Parvolino funziona qui senza X11" "$work/err-x.log"
check "through Xwayland it has nothing to say" $?
kill -TERM "$vpid" 2>/dev/null
code=
for _ in $(seq 100); do
  if ! kill -0 "$vpid" 2>/dev/null; then wait "$vpid"; code=$?; break; fi
  sleep 0.1
done
[[ $code == 0 ]]
check "TERM ends it with status 0 (status ${code:-none})" $?
[[ -z $code ]] || vpid=
! grep -i -E "x error|BadWindow|BadMatch|BadValue|BadAccess" "$work/weston-x.log"
check "the compositor logged no X errors" $?
if ((failed)); then
  echo "--- viewer's standard error:"; cat "$work/err-x.log"
fi
exit $failed
