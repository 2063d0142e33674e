#!/usr/bin/env bash
# Builds the Debian package: installs what building it needs (and nothing for
# the tests), builds the viewer, the lesson tool, the bundled lessons and the
# packaging files into build-package/ (or $BUILD_DIR) with Debian's hardening
# flags, runs cpack there and prints the package's path. Two runs on the same
# sources give the same bytes: every time stamp in the package is
# SOURCE_DATE_EPOCH (unless set, the date of packaging/changelog's latest
# entry, see cmake/Packaging.cmake). With --install,
# also installs the package (apt-get, through sudo when not run as root).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build-package}
case "${1:-}" in
  ''|--install) ;;
  *) echo "usage: $0 [--install]" >&2; exit 2 ;;
esac
# shellcheck source=dpkg-lock.sh
source "$here/scripts/dpkg-lock.sh"
"$here/scripts/install-deps.sh" package
BUILD_DIR=$build BUILD_TYPE=RelWithDebInfo TARGETS="parvolino parvolino-lesson pv_samples pv_packaging" \
  "$here/scripts/build.sh" -DBUILD_TESTING=OFF -DPV_HARDENING=ON
rm -f "$build"/parvolino_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/parvolino_*.deb)
deb=${debs[0]}
[[ -f $deb ]] || { echo "cpack made no package in $build" >&2; exit 1; }
echo "Package: $deb"
if [[ "${1:-}" == --install ]]; then
  pv_apt_get install -y "$deb"
fi
