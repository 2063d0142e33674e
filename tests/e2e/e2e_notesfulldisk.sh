#!/usr/bin/env bash
# The real viewer on a virtual X server with openbox, its data folder on a
# 1 MB tmpfs that is filled up while notes are typed: no notes are lost at a
# lesson switch, the failure is said once, the notes are written once there is
# room, a termination signal puts them in a copy and the exit button asks.
# Mounting needs root: the test is skipped (status 77) otherwise.
# Usage: e2e_notesfulldisk.sh PARVOLINO SOURCE_DIR
set -euo pipefail
exe=$1; src=$2
gui=$src/tests/e2e/desktop
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: mounting the small tmpfs for the full disk needs root"
    exit 77
fi
home=$(mktemp -d /tmp/parvolino-e2e-XXXXXX)
mkdir -p "$home/data"
cleanup() {
    umount "$home/data" 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT
if ! mount -t tmpfs -o size=1m,mode=0700 tmpfs "$home/data"; then
    echo "SKIP: this machine refuses to mount a tmpfs"
    exit 77
fi
"$gui/with-desktop" -s 1024x768x24 -- /usr/bin/python3 "$src/tests/e2e/notesfulldisk.py" "$exe" "$gui" "$home"
