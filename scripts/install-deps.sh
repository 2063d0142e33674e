#!/usr/bin/env bash
# Installs what building, running and testing Parvolino needs on Debian 12.
# Packages already present are not downloaded again. Only the installation needs
# root: run as a normal user, the script asks sudo for it (and for nothing else).
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libxcb1-dev libxcb-shape0-dev
  # Qt's own texts (standard dialogs, message box buttons) in Italian
  qt6-translations-l10n
  # Qt's Wayland platform, for desktops with no X server, and a headless
  # Wayland compositor (with and without Xwayland) to start the viewer on in the tests
  qt6-wayland weston xwayland
  # sanitizers and fuzzing (clang's libFuzzer runtime)
  clang libclang-rt-14-dev
  # fonts with the metrics of the faces the windows were designed with
  fonts-liberation fonts-dejavu-core
  # a virtual X server, a light window manager, a compositor and X tools for
  # the end-to-end tests, screenshots and the headless run
  xvfb openbox picom xdotool wmctrl x11-utils imagemagick
  # the accessibility bus, to read the running program from outside
  dbus-daemon dbus-x11 at-spi2-core python3 python3-pyatspi gir1.2-atspi-2.0 python3-gi
  # setpriv, with which tests run as root check file permissions as another user
  util-linux
  # the Debian package: its dependencies computed from the binaries, and the
  # checks of the package, its desktop entry and its AppStream metainfo
  dpkg-dev desktop-file-utils appstream lintian
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  as_root=()
  if [[ $(id -u) -ne 0 ]]; then
    if ! command -v sudo >/dev/null; then
      echo "Missing packages, and no sudo to install them: run as root, or install: ${missing[*]}" >&2
      exit 1
    fi
    as_root=(sudo)
  fi
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
