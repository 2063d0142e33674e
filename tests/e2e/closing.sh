#!/usr/bin/env bash
# Ends the real program from outside, once each way, and expects the exit
# command's orderly end (status 0): Alt+F4 on the main window, the window
# manager's close asked for by a task bar (_NET_CLOSE_WINDOW), the signals
# TERM, INT and HUP, and TERM while the about box is shown modally. Run by
# e2e_windowmanager.sh on a display with openbox.
# Usage: closing.sh PARVOLINO
set -uo pipefail
exe=$1
passed=0
failed=0
pid=

check() { # name, ok, detail
  if [[ $2 == 1 ]]; then
    echo "PASS $1"; passed=$((passed + 1))
  else
    echo "FAIL $1: $3"; failed=$((failed + 1))
  fi
}

# The main window as the window manager lists it (id, desktop, pid, host, title).
main_window() {
  wmctrl -lp 2>/dev/null | awk -v p="$pid" '$3 == p && $5 == "Main" { print $1; exit }'
}

# Starts the program and waits until its first showing is over: the main
# window is managed only after the splash and the first arrangement.
start() {
  "$exe" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 300); do
    [[ -n $(main_window) ]] && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Waits for the program to end (15 s at most) and sets status to its exit
# status, or to "running" (and ends it) if it does not end.
ended() {
  status=running
  for _ in $(seq 150); do
    # A program that has ended is a zombie until waited for: ask ps.
    if [[ $(ps -o stat= -p "$pid") == Z* ]] || ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      return
    fi
    sleep 0.1
  done
  kill -KILL "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# Clicks the about button of the strip and waits for the box.
open_about() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$(main_window)")"
  # The toolbar starts at (W - 254) div 2; the about button is 206 further, 20 wide.
  xdotool mousemove $((X + (WIDTH - 254) / 2 + 216)) $((Y + 11)) click 1
  for _ in $(seq 100); do
    xdotool search --onlyvisible --pid "$pid" --name '^About' >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

for way in alt-f4 close-request TERM INT HUP about-TERM; do
  if ! start; then
    check "$way" 0 "the program did not come up"
    kill -KILL "$pid" 2>/dev/null
    continue
  fi
  case $way in
    alt-f4) xdotool windowactivate --sync "$(main_window)" key alt+F4 ;;
    close-request) wmctrl -i -c "$(main_window)" ;;
    about-TERM)
      open_about || check "$way" 0 "the about box did not show"
      kill -s TERM "$pid" ;;
    *) kill -s "$way" "$pid" ;;
  esac
  ended
  check "$way ends the program with status 0" "$([[ $status == 0 ]] && echo 1 || echo 0)" "status $status"
done

echo "$passed passed, $failed failed"
((failed == 0))
