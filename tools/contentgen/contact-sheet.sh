#!/bin/bash
# Renders contact sheets of a content folder for a look by eye: every quartet
# (big picture and its four candidates with their captions; the correct one
# first) and every teaser. Needs ImageMagick.
# Usage: tools/contentgen/contact-sheet.sh [CONTENT_FOLDER] [OUT_FOLDER]
set -euo pipefail
data=${1:-$(cd "$(dirname "$0")/../.." && pwd)/data}
out=${2:-/tmp/mapovnik-sheets}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"
font=DejaVu-Sans

n=0
iconv -f WINDOWS-1250 -t UTF-8 "$data/obj/data.csv" | tr -d '\r' | while IFS=';' read -r p0 c0 p1 c1 p2 c2 p3 c3 p4 c4; do
    n=$((n + 1))
    row=$(printf '%s/q%02d.png' "$work" "$n")
    montage -font "$font" -pointsize 26 \
        -label "$n: $c0" "$data/obj/$p0.jpg" \
        -label "$c1" "$data/obj/$p1.jpg" -label "$c2" "$data/obj/$p2.jpg" \
        -label "$c3" "$data/obj/$p3.jpg" -label "$c4" "$data/obj/$p4.jpg" \
        -tile 5x1 -geometry '+4+2' -gravity north -background white "$row"
    mogrify -resize 50% "$row"
done
# Sixteen quartets a sheet at half size: two columns of eight.
mapfile -t rows < <(ls "$work"/q*.png)
sheet=0
for ((start = 0; start < ${#rows[@]}; start += 16)); do
    sheet=$((sheet + 1))
    montage "${rows[@]:$start:16}" -tile 2x -geometry '+6+6' -background '#dddddd' "$out/quartets-$sheet.png"
done
montage -font "$font" -pointsize 14 -label '%t' "$data"/obj/v[0-9][0-9].jpg -tile 8x -geometry '200x150+3+3' "$out/teasers.png"
montage -font "$font" -pointsize 14 -label '%t' "$data"/img/h*.jpg -tile 5x -geometry '+3+3' "$out/results.png"
echo "contact sheets in $out"
