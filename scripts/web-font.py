#!/usr/bin/python3
"""Cuts the game's Japanese font down to the characters its texts use, as WOFF2 for the page.

Usage: web-font.py <font.ttf> <characters.txt> <out.woff2>

The result is a derived font under the IPA Font License: it must not carry the original's name, so
every name record that names the family is replaced (fonts/LICENSE.txt says how to go back to the
original)."""
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

FAMILY = "Escape Gothic Subset"
POSTSCRIPT = "EscapeGothicSubset-Regular"
# name ids: 1 family, 3 unique id, 4 full name, 6 PostScript name, 16/17 typographic family and
# style, 18 compatible full name, 21/22 WWS family and style.
NAMES = {1: FAMILY, 3: POSTSCRIPT, 4: FAMILY, 6: POSTSCRIPT, 16: FAMILY, 17: "Regular", 18: FAMILY}


def main() -> None:
    source, characters, out = sys.argv[1:4]
    with open(characters, encoding="utf-8") as f:
        text = f.read()
    options = subset.Options()
    options.flavor = "woff2"
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    font = TTFont(source)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    name = font["name"]
    for record in list(name.names):
        if record.nameID in (21, 22):
            name.removeNames(nameID=record.nameID)
        elif record.nameID in NAMES:
            record.string = NAMES[record.nameID]
    font.flavor = "woff2"
    font.save(out)


if __name__ == "__main__":
    main()
