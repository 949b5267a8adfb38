#!/usr/bin/python3
"""Rebuilds Gelasio-Regular.ttf and Gelasio-Bold.ttf from the npm package
@fontsource/gelasio 5.3.0, which ships the face split into WOFF2 subsets;
the four subsets used are kept in gelasio-5.3.0/ with the package's licence.

Loaded side by side, the "latin" and "latin-ext" subsets let some Czech
letters fall back to another font; merged into one TTF per weight, every
letter comes from Gelasio. The accents of the capitals are then fitted under
the screens' line height (fit_accents.py).

    /usr/bin/python3 merge-gelasio.py gelasio-5.3.0

To take the subsets of another version (and then rename the folder):

    npm pack @fontsource/gelasio@VERSION && tar xzf fontsource-gelasio-*.tgz
    cp package/files/gelasio-latin*-[47]00-normal.woff2 package/LICENSE \
       package/package.json gelasio-5.3.0/

Needs Debian's python3-fonttools and python3-brotli.
"""
import os
import sys
import tempfile

from fontTools.merge import Merger
from fontTools.ttLib import TTFont

from fit_accents import fit

CZECH = "áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ–"


def merge(files, weight, style, out):
    with tempfile.TemporaryDirectory() as tmp:
        parts = []
        for subset in ("latin", "latin-ext"):
            font = TTFont(os.path.join(files, f"gelasio-{subset}-{weight}-normal.woff2"))
            font.flavor = None
            path = os.path.join(tmp, f"{subset}.ttf")
            font.save(path)
            parts.append(path)
        merged = Merger().merge(parts)
    cmap = merged.getBestCmap()
    missing = [c for c in CZECH if ord(c) not in cmap]
    if missing:
        sys.exit(f"{out}: no glyph for {''.join(missing)}")
    fitted = fit(merged)
    merged.save(out)
    print(out, style, len(cmap), "characters,", fitted, "accents fitted")


if __name__ == "__main__":
    files = sys.argv[1] if len(sys.argv) > 1 else "gelasio-5.3.0"
    merge(files, "400", "Regular", "Gelasio-Regular.ttf")
    merge(files, "700", "Bold", "Gelasio-Bold.ttf")
