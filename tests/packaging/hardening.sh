#!/usr/bin/env bash
# The package's programs carry Debian's hardening (dpkg-buildflags with
# hardening=+all): position-independent, full RELRO with BIND_NOW, the stack
# protector and _FORTIFY_SOURCE's checked functions. Checked on the package that
# build_deb.sh made. Usage: hardening.sh BUILD_DIR
set -euo pipefail
debs=("$1"/package-test/parvolino_*.deb)
[[ -f ${debs[0]} ]] || { echo "no package: run packaging_deb first" >&2; exit 1; }
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "${debs[0]}" "$root"
failed=0
for program in parvolino parvolino-lesson; do
  elf=$root/usr/lib/parvolino/$program
  dynamic=$(readelf -d -W "$elf")
  headers=$(readelf -h -l -W "$elf")
  symbols=$(readelf --dyn-syms -W "$elf")
  check() {
    if grep -Eq "$2" <<<"$3"; then echo "PASS $program: $1"; else echo "FAIL $program: $1"; failed=1; fi
  }
  check "position-independent (PIE)" 'Type:[[:space:]]+DYN' "$headers"
  check "read-only relocations (RELRO)" 'GNU_RELRO' "$headers"
  check "bound at load time (BIND_NOW)" '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).*NOW' "$dynamic"
  check "stack protector" '__stack_chk_fail' "$symbols"
  check "fortified functions (_FORTIFY_SOURCE)" '__[a-z_]+_chk@' "$symbols"
done
exit $failed
