#!/usr/bin/env bash
# The Debian package as a user gets it: the package that packaging_deb built
# from this build is unpacked into a scratch root, its files are checked, and
# the installed viewer is started through /usr/bin/parvolino on a virtual X
# server with openbox and opens a bundled lesson from the open-lesson pop-up.
# Usage: e2e_package.sh PARVOLINO SOURCE_DIR
set -euo pipefail
exe=$1; src=$2
build=$(cd "$(dirname "$exe")/.." && pwd)
debs=("$build"/package-test/parvolino_*.deb)
[[ -f ${debs[0]} ]] || { echo "no package: run packaging_deb first" >&2; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "${debs[0]}" "$root"
version=$(dpkg-deb -f "${debs[0]}" Version)
gui=$src/tests/e2e/desktop
"$gui/with-desktop" -s 1024x768x24 -- /usr/bin/python3 "$src/tests/e2e/package.py" "$root" "$version" "$gui" "$src"
