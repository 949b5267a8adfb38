#!/usr/bin/python3
"""Fits Gelasio's capital accents under the line height the screens give it.

The screens' captions are labels exactly as tall as Georgia's line, with the
text at the top, so nothing above Georgia's ascender (1900 of 2048 units in
Gelasio) is drawn. Gelasio sets the accents of its capitals (Č Ř Š Ž Ď Ť Ň Ě,
Á É Í Ó Ú Ý, Ů ...) higher than that; at 13 px the top of a háček was cut
away and what was left read as a dot (Ř as Ṙ). This moves every accent that
sits on a capital (the ".case" accent components) down and makes it a little
flatter, so that it ends below the ascender, keeping its width and a gap over
the letter. Advance widths, kerning and vertical metrics stay as they are.

    /usr/bin/python3 fit_accents.py Gelasio-Regular.ttf Gelasio-Bold.ttf

Run on the merged fonts (merge-gelasio.py does it itself). Running it again
changes nothing. Needs Debian's python3-fonttools.
"""
import sys

from fontTools.ttLib import TTFont

# In font units (2048 to the em).
TOP = 1840        # highest point of an accent on a capital
MAX_HEIGHT = 300  # tallest accent on a capital (the ring is made flatter too)


def accent_box(glyf, name):
    glyph = glyf[name]
    if glyph.isComposite():
        glyph.recalcBounds(glyf)
    return glyph.yMin, glyph.yMax


def fit(font):
    glyf = font["glyf"]
    changed = 0
    for name in font.getGlyphOrder():
        glyph = glyf[name]
        if not glyph.isComposite():
            continue
        for component in glyph.components[1:]:
            if ".case" not in component.glyphName:
                continue
            bottom, top = accent_box(glyf, component.glyphName)
            if not hasattr(component, "transform"):
                component.transform = [[1.0, 0.0], [0.0, 1.0]]
            scale = component.transform[1][1]
            if component.y + scale * top <= TOP + 1:
                continue
            height = min(MAX_HEIGHT, top - bottom)
            scale = height / (top - bottom)
            component.transform = [[component.transform[0][0], 0.0], [0.0, scale]]
            component.y = round(TOP - scale * top)
            changed += 1
        glyph.recalcBounds(glyf)
    return changed


def main(paths):
    for path in paths:
        font = TTFont(path)
        changed = fit(font)
        font.save(path)
        print(path, changed, "accents fitted")


if __name__ == "__main__":
    main(sys.argv[1:])
