#!/usr/bin/env bash
# Builds the Debian package from this build tree's binaries (cpack, which runs
# the install rules into its own staging folder) into BUILD/package-test/,
# for lintian and e2e_package. Usage: build_deb.sh BUILD_DIR
set -euo pipefail
build=$1
out=$build/package-test
rm -rf "$out"
cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$build/package-test.log" 2>&1 || {
  cat "$build/package-test.log" >&2
  exit 1
}
debs=("$out"/parvolino_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "no package in $out" >&2; exit 1; }
echo "built ${debs[0]}"
dpkg-deb --info "${debs[0]}"
# The dependencies come from the binaries; a builder without the tools for it
# (dpkg-shlibdeps, file) would make a package that names none.
depends=$(dpkg-deb -f "${debs[0]}" Depends)
[[ $depends == *libqt6widgets6* && $depends == *libc6* ]] || { echo "the package's Depends lack Qt or libc: '$depends'" >&2; exit 1; }
