#!/usr/bin/env bash
# Builds the Debian package: installs what is missing, builds into build/ (or
# $BUILD_DIR) and runs cpack there; prints the package's path. With --install,
# also installs the package (apt-get, through sudo when not run as root).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
(cd "$build" && cpack -G DEB >/dev/null)
debs=("$build"/parvolino_*.deb)
deb=$(ls -t "${debs[@]}" | head -n 1)
echo "Package: $deb"
if [[ "${1:-}" == --install ]]; then
  as_root=()
  [[ $(id -u) -eq 0 ]] || as_root=(sudo)
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y "$deb"
fi
