#!/usr/bin/env bash
# Lintian on the package that build_deb.sh made: fails on any error; the
# warnings and notes it prints may stay. Usage: lintian.sh BUILD_DIR
set -euo pipefail
debs=("$1"/package-test/parvolino_*.deb)
[[ -f ${debs[0]} ]] || { echo "no package: run packaging_deb first" >&2; exit 1; }
lintian --fail-on error --display-info --tag-display-limit 0 "${debs[0]}"
