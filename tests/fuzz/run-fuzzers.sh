#!/usr/bin/env bash
# Builds the fuzz targets and runs each for SECONDS (default 60), its corpus
# seeded from the test fixtures in a temporary folder. Fails when any target
# finds a crash, a hang (over 1 s on one input), a leak or a sanitizer report.
#
#   tests/fuzz/run-fuzzers.sh [SECONDS]
#
# FUZZ_TARGETS picks some of the targets (names separated by blanks);
# FUZZ_FLAGS adds libFuzzer options (for example -max_len=2048);
# FUZZ_SANITIZERS=undefined builds without AddressSanitizer, for long runs that
# want more executions (default: address,undefined); FUZZ_BUILD_DIR overrides
# the build folder (default build-fuzz, or build-fuzz-undefined); FUZZ_KEEP=1
# keeps the temporary folder with the corpora, logs and failing inputs.
set -uo pipefail
seconds=${1:-60}
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  echo "usage: $0 [SECONDS]" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/../.." && pwd)
sanitizers=${FUZZ_SANITIZERS:-address,undefined}
case "$sanitizers" in
  address,undefined) build=${FUZZ_BUILD_DIR:-$root/build-fuzz}; sanitize=(-DPV_SANITIZE=ON) ;;
  undefined) build=${FUZZ_BUILD_DIR:-$root/build-fuzz-undefined}
    sanitize=(-DPV_SANITIZE=OFF "-DCMAKE_CXX_FLAGS=-fsanitize=undefined -fno-sanitize-recover=undefined"
              "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=undefined") ;;
  *) echo "FUZZ_SANITIZERS must be address,undefined or undefined" >&2; exit 2 ;;
esac
all_targets=(fuzz_dbf fuzz_unitreader fuzz_unitfile fuzz_rtf fuzz_registry)
read -r -a targets <<< "${FUZZ_TARGETS:-${all_targets[*]}}"
for t in "${targets[@]}"; do
  [[ " ${all_targets[*]} " == *" $t "* ]] || { echo "unknown fuzz target: $t" >&2; exit 2; }
done
read -r -a extra_flags <<< "${FUZZ_FLAGS:-}"

if ! grep -qs '^PV_FUZZ:BOOL=ON' "$build/CMakeCache.txt"; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DPV_FUZZ=ON "${sanitize[@]}" || exit 1
fi
cmake --build "$build" --target "${targets[@]}" -j2 || exit 1

work=$(mktemp -d "${TMPDIR:-/tmp}/parvolino-fuzz.XXXXXX")
if [[ ${FUZZ_KEEP:-0} == 1 ]]; then
  echo "corpora and logs kept in $work"
else
  trap 'rm -rf "$work"' EXIT
fi

# Seeds. The dBASE target takes one input holding both files: two bytes of
# table length (little-endian), the table, then its memo file.
seed_dbf() {
  local dir=$1 table memo size
  for table in "$root"/tests/data/dbf/*.dbf "$root"/tests/data/dbf/regressions/*.dbf; do
    [[ -f $table ]] || continue
    memo=
    for m in "${table%.dbf}".dbt "${table%.dbf}".fpt; do [[ -f $m ]] && memo=$m; done
    size=$(stat -c %s "$table")
    ((size < 65536)) || continue
    { printf "\\x$(printf %02x $((size & 255)))\\x$(printf %02x $((size >> 8)))"
      cat "$table"
      [[ -n $memo ]] && cat "$memo"
    } > "$dir/$(basename "$table")"
  done
}
seed_copy() {
  local dir=$1; shift
  local f
  for f in "$@"; do [[ -f $f ]] && cp "$f" "$dir/"; done
}
for t in "${all_targets[@]}"; do mkdir -p "$work/$t"; done
seed_dbf "$work/fuzz_dbf"
for t in fuzz_unitreader fuzz_unitfile; do
  seed_copy "$work/$t" "$root"/tests/data/unitlisting/*.pas "$root"/tests/data/unitlisting/regressions/* \
    "$root"/samples/*.Pas
done
seed_copy "$work/fuzz_rtf" "$root"/tests/data/rtf/*.rtf "$root"/tests/data/rtf/regressions/* "$root"/samples/Help.RTF
seed_copy "$work/fuzz_registry" "$root"/tests/fuzz/seeds/registry/* "$root"/tests/data/registry/regressions/*

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
passed=0; failed=0
for t in "${targets[@]}"; do
  log=$work/$t.log
  mkdir -p "$work/$t-artifacts"
  started=$SECONDS
  "$build/tests/fuzz/$t" -max_total_time="$seconds" -timeout=1 -rss_limit_mb=2048 -print_final_stats=1 "${extra_flags[@]}" \
    -artifact_prefix="$work/$t-artifacts/" "$work/$t" > "$log" 2>&1
  rc=$?
  took=$((SECONDS - started))
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$(find "$work/$t-artifacts" -type f | wc -l)
  if ((rc == 0 && found == 0)) && ! grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$log"; then
    echo "$t: passed, ${execs:-0} executions in ${took} s"
    passed=$((passed + 1))
  else
    echo "$t: FAILED (exit $rc), ${execs:-0} executions; log follows"
    grep -E 'ERROR|runtime error|SUMMARY|fuzz_[a-z]+:|Test unit written|^    #[0-9]+ ' "$log" | head -40 | sed 's/^/  /'
    for a in "$work/$t-artifacts"/*; do
      [[ -f $a ]] && echo "  failing input: $(basename "$a") ($(stat -c %s "$a") bytes, base64 $(head -c 512 "$a" | base64 -w0))"
    done
    failed=$((failed + 1))
  fi
done
echo "$passed passed, $failed failed"
((failed == 0))
