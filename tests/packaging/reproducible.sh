#!/usr/bin/env bash
# Two packages made from the same build give the same bytes, and every time
# stamp in them (the archive members, the files and folders in the control
# and data archives) is the date of packaging/changelog's latest entry, not the
# moment of the build. Usage: reproducible.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1; src=$2
unset SOURCE_DATE_EPOCH
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
date=$(sed -n 's/^ -- .*>  //p' "$src/packaging/changelog" | head -n 1)
epoch=$(date -u -d "$date" +%s)
for run in first second; do
  cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/$run" >"$work/$run.log" 2>&1 || {
    cat "$work/$run.log" >&2; exit 1; }
done
first=$(ls "$work"/first/parvolino_*.deb); second=$(ls "$work"/second/parvolino_*.deb)
status=0
if cmp -s "$first" "$second"; then echo "PASS two builds give the same bytes"; else
  echo "FAIL the two packages differ: $(cmp "$first" "$second" || true)"; status=1; fi
python3 - "$first" "$epoch" <<'PY' || status=1
import io
import sys
import tarfile

deb, epoch = sys.argv[1], int(sys.argv[2])
data = open(deb, "rb").read()
assert data[:8] == b"!<arch>\n", "not an ar archive"
bad, pos = [], 8
while pos < len(data):
    header = data[pos:pos + 60]
    name, mtime, size = header[:16].decode().strip(), int(header[16:28]), int(header[48:58])
    body = data[pos + 60:pos + 60 + size]
    if mtime != epoch:
        bad.append("%s stamped %d" % (name, mtime))
    if name.startswith(("control.tar", "data.tar")):
        for member in tarfile.open(fileobj=io.BytesIO(body)):
            if int(member.mtime) != epoch:
                bad.append("%s: %s stamped %d" % (name, member.name, member.mtime))
    pos += 60 + size + (size & 1)
for b in bad[:20]:
    print("FAIL", b)
print(("FAIL %d time stamps are not %d" % (len(bad), epoch)) if bad else "PASS every time stamp is %d" % epoch)
sys.exit(1 if bad else 0)
PY
exit $status
