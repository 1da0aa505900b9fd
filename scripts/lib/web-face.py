#!/usr/bin/python3
# Cuts IPAPGothic down to the glyphs the game draws and renames it, as the IPA Font License asks
# of a derived font: web-face.py SOURCE.ttf TEXT OUTPUT.ttf FAMILY
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

source, text, output, family = sys.argv[1:5]

options = subset.Options()
options.layout_features = []  # no shaping: the score is plain left-to-right text
options.name_IDs = ["*"]
options.notdef_outline = True
options.hinting = True
font = TTFont(source)
subsetter = subset.Subsetter(options)
subsetter.populate(text=text)
subsetter.subset(font)

# The licence forbids the original's name on a derived font: every name record that carries it
# (family, full name, PostScript name, unique id) gets the new one.
postscript = family.replace(" ", "")
for record in font["name"].names:
    if record.nameID in (1, 4, 16):
        record.string = family
    elif record.nameID == 3:
        record.string = family + " (subset)"
    elif record.nameID == 6:
        record.string = postscript
font.save(output)

check = TTFont(output)
missing = [c for c in text if ord(c) not in check.getBestCmap()]
if missing:
    sys.exit("web-face: the subset lacks %r" % "".join(missing))
for record in check["name"].names:
    if record.nameID in (1, 3, 4, 6, 16, 17) and "IPA" in record.toUnicode().upper():
        sys.exit("web-face: name record %d still says %r" % (record.nameID, record.toUnicode()))
