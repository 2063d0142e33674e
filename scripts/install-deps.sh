#!/usr/bin/env bash
# Installs what Parvolino needs on Debian 12, for one job or several:
#   build     configuring and building the viewer and the lesson tool
#   run       build, and showing the viewer without a display (virtual X server,
#             screenshot): what scripts/run.sh needs
#   package   build, and making the Debian package: what scripts/package.sh needs
#   test      everything the whole test suite needs (the default)
# Packages already present are not downloaded again. Only the installation needs
# root: run as a normal user, the script asks sudo for it (and for nothing else).
# While another package manager holds the dpkg lock (unattended upgrades), it
# waits for it.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=dpkg-lock.sh
source "$here/dpkg-lock.sh"

build=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libxcb1-dev libxcb-shape0-dev
  # fonts with the metrics of the faces the windows were designed with
  fonts-liberation fonts-dejavu-core)
# a virtual X server with a light window manager, and the screenshot
run=(xvfb openbox x11-utils imagemagick
  # Qt's own texts (standard dialogs, message box buttons) in Italian
  qt6-translations-l10n)
# dpkg-shlibdeps computes the package's dependencies, dpkg-buildflags gives
# Debian's hardening flags (both in dpkg-dev); cpack finds the programs to
# compute them for with file (without it the package would name no dependency)
package=(dpkg-dev file)
test=(
  # Qt's Wayland platform, for desktops with no X server, and a headless
  # Wayland compositor (with and without Xwayland) to start the viewer on in the tests
  qt6-wayland weston xwayland
  # sanitizers and fuzzing (clang's libFuzzer runtime)
  clang libclang-rt-14-dev
  # a compositor and X tools for the end-to-end tests
  picom xdotool wmctrl
  # the accessibility bus, to read the running program from outside
  dbus-daemon dbus-x11 at-spi2-core python3 python3-pyatspi gir1.2-atspi-2.0 python3-gi
  # setpriv, with which tests run as root check file permissions as another user
  util-linux
  # the checks of the package, its desktop entry and its AppStream metainfo
  desktop-file-utils appstream lintian
)

jobs=("$@")
((${#jobs[@]})) || jobs=(test)
packages=("${build[@]}")
for job in "${jobs[@]}"; do
  case "$job" in
    build) ;;
    run) packages+=("${run[@]}") ;;
    package) packages+=("${package[@]}") ;;
    test) packages+=("${run[@]}" "${package[@]}" "${test[@]}") ;;
    *) echo "usage: $0 [build|run|package|test]..." >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  pv_apt_get update -q
  pv_apt_get install -y -q --no-install-recommends "${missing[@]}"
fi
