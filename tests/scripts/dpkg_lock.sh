#!/usr/bin/env bash
# install-deps.sh, started while another package manager holds the dpkg lock,
# waits for it (saying so) instead of failing, and installs once it is free,
# with apt-get told to wait for the lock as well. apt-get, dpkg-query and sudo
# are stand-ins that record what they are asked; the lock is a scratch file
# held the way apt holds its own (a POSIX lock). Usage: dpkg_lock.sh SOURCE_DIR
set -euo pipefail
src=$1
work=$(mktemp -d)
holder=
cleanup() {
  [[ -n $holder ]] && kill "$holder" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/bin"
printf '#!/bin/sh\necho "$*" >>"%s/apt.log"\n' "$work" >"$work/bin/apt-get"
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"          # nothing installed
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work"/bin/*
lock=$work/lock-frontend
: >"$lock"
: >"$work/apt.log"

# The other package manager: holds the lock until its input closes.
mkfifo "$work/release"
python3 -c '
import fcntl, sys
f = open(sys.argv[1], "r+")
fcntl.lockf(f, fcntl.LOCK_EX)
print("held", flush=True)
sys.stdin.read()' "$lock" <"$work/release" >"$work/holder.out" &
holder=$!
exec 3>"$work/release"
for _ in $(seq 300); do grep -q held "$work/holder.out" && break; sleep 0.1; done
grep -q held "$work/holder.out" || { echo "FAIL the stand-in never took the lock"; exit 1; }

PATH=$work/bin:$PATH PV_DPKG_LOCKS=$lock bash "$src/scripts/install-deps.sh" build >"$work/out" 2>&1 3>&- &
setup=$!
for _ in $(seq 300); do grep -q "Waiting for another package manager" "$work/out" && break; sleep 0.1; done
status=0
check() { if eval "$2"; then echo "PASS $1"; else echo "FAIL $1"; status=1; fi; }
check "says that it waits for the lock" 'grep -q "Waiting for another package manager" "$work/out"'
check "is still waiting, not failed" 'kill -0 "$setup" 2>/dev/null'
check "runs no apt-get while the lock is held" '[[ ! -s $work/apt.log ]]'
exec 3>&-
wait "$holder" || true
holder=
wait "$setup" && result=0 || result=$?
check "ends well once the lock is free" '[[ $result -eq 0 ]]'
check "then updates and installs" 'grep -q "update" "$work/apt.log" && grep -q "install .*cmake" "$work/apt.log"'
check "apt-get is told to wait for the lock too" 'grep -q "DPkg::Lock::Timeout=" "$work/apt.log"'
check "the build job installs nothing for the tests" '! grep -q "lintian\|xdotool\|clang" "$work/apt.log"'
((status)) && { echo "--- install-deps.sh said:"; cat "$work/out"; echo "--- apt-get was asked:"; cat "$work/apt.log"; }
exit $status
