#!/usr/bin/env bash
# Renders the icon's PNG sizes from parvolino.svg (needs rsvg-convert, Debian
# package librsvg2-bin). Run after editing the SVG; the PNGs are committed.
set -euo pipefail
cd "$(dirname "$0")"
for size in 16 24 32 48 64 128 256; do
  mkdir -p "$size"
  rsvg-convert -w "$size" -h "$size" parvolino.svg -o "$size/parvolino.png"
done
