#!/usr/bin/env bash
# Waits until the window manager on $DISPLAY really manages windows. openbox
# announces itself (_NET_SUPPORTING_WM_CHECK) before it enters its event loop,
# and a window mapped in between can stay unmanaged and unmapped until some
# later event wakes openbox up. So this maps a probe window and waits until it
# is managed (WM_STATE set), touching a root property meanwhile to wake an idle
# window manager. Exits 1 if that does not happen within about ten seconds.
set -uo pipefail
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break
  sleep 0.1
done
xmessage -name pv-wm-probe -geometry 1x1+0+0 probe >/dev/null 2>&1 &
probe=$!
status=1
for i in $(seq 200); do
  if xprop -name pv-wm-probe WM_STATE 2>/dev/null | grep -q 'window state'; then
    status=0; break
  fi
  xprop -root -f _PV_WM_PROBE 32c -set _PV_WM_PROBE "$i" 2>/dev/null || true
  sleep 0.05
done
kill "$probe" 2>/dev/null || true
wait "$probe" 2>/dev/null || true
xprop -root -remove _PV_WM_PROBE 2>/dev/null || true
((status == 0)) || echo "wait-for-wm: the window manager on $DISPLAY does not manage windows" >&2
exit $status
