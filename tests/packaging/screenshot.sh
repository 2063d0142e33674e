#!/usr/bin/env bash
# The AppStream metainfo's screenshots are real pictures of the viewer kept in
# packaging/screenshots/ (published at the URL named, which validation leaves
# unchecked offline): each image's file is there, is a PNG, and has the size
# the metainfo gives. Usage: screenshot.sh METAINFO SOURCE_DIR
set -euo pipefail
metainfo=$1; src=$2
python3 - "$metainfo" "$src" <<'PY'
import os
import subprocess
import sys
import xml.etree.ElementTree as ET

metainfo, src = sys.argv[1], sys.argv[2]
images = ET.parse(metainfo).getroot().findall("./screenshots/screenshot/image")
if not images:
    sys.exit("no screenshot in %s" % metainfo)
for image in images:
    url = (image.text or "").strip()
    path = os.path.join(src, "packaging", "screenshots", url.rsplit("/", 1)[-1])
    if not url.startswith("https://") or not os.path.isfile(path):
        sys.exit("%s: no picture for it at %s" % (url, path))
    with open(path, "rb") as f:
        if f.read(8) != b"\x89PNG\r\n\x1a\n":
            sys.exit("%s is not a PNG" % path)
    size = subprocess.run(["identify", "-format", "%w %h", path], check=True, capture_output=True,
                          text=True).stdout.split()
    want = [image.get("width"), image.get("height")]
    if size != want:
        sys.exit("%s is %s pixels, the metainfo says %s" % (path, "x".join(size), "x".join(map(str, want))))
    print("screenshot %s: %s, %sx%s" % (url, path, *size))
PY
