#!/bin/bash
# Draws the program's icon (a blue rounded square with a white arrow going down into a tray)
# and writes res/Zelvar.ico with the sizes 16, 24, 32, 48 and 256. Needs ImageMagick's convert.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Drawn at 1024 pixels (four times the 256 design grid) and scaled down, so edges stay smooth.
convert -size 1024x1024 xc:none -fill white \
    -draw "roundrectangle 32,32 991,991 168,168" "$work/mask.png"
convert -size 1024x1024 gradient:'#4b9cf5-#1452b4' "$work/mask.png" \
    -alpha off -compose CopyOpacity -composite "$work/base.png"
convert "$work/base.png" \
    -fill white -stroke none \
    -draw "rectangle 444,168 580,520" \
    -draw "polygon 292,452 732,452 512,700" \
    -draw "roundrectangle 192,556 280,856 20,20" \
    -draw "roundrectangle 744,556 832,856 20,20" \
    -draw "roundrectangle 192,768 832,856 20,20" \
    "$work/master.png"

convert "$work/master.png" -filter Lanczos -depth 8 \
    -define icon:auto-resize=256,48,32,24,16 "$root/res/Zelvar.ico"
echo "wrote $root/res/Zelvar.ico"
