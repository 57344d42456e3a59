#!/usr/bin/python3
"""Reads a .docx with python-docx and prints what decides how legible its
body is, one fact a line:
  TEXT <half points> <text>   each text of the body's runs that set their
                              own size (every run the program writes; line
                              breaks as "|") with the smallest size it is
                              set in
  PICTURE <cx> <cy> <width> <height>
                              each inline picture of the body: its extent
                              in EMU and its size (a PNG's or BMP's pixels,
                              a metafile's frame; 0 0 for another kind)
"""
import struct
import sys

import docx
from docx.oxml.ns import qn


def pixels(blob):
    if blob[:8] == b"\x89PNG\r\n\x1a\n":
        return struct.unpack(">II", blob[16:24])
    if blob[:2] == b"BM":
        width, height = struct.unpack("<ii", blob[18:26])
        return width, abs(height)
    if blob[:4] == b"\x01\x00\x00\x00" and blob[40:44] == b" EMF":
        # A metafile's frame, in hundredths of a millimetre.
        left, top, right, bottom = struct.unpack("<4i", blob[24:40])
        return right - left, bottom - top
    return 0, 0


def main(path):
    document = docx.Document(path)
    body = document.element.body
    smallest = {}
    for run in body.iter(qn("w:r")):
        size = run.find(f"{qn('w:rPr')}/{qn('w:sz')}")
        text = "".join(t.text or "" if t.tag == qn("w:t") else "|"
                       for t in run if t.tag in (qn("w:t"), qn("w:br")))
        if size is None or not text.strip("| "):
            continue
        half_points = int(size.get(qn("w:val")))
        smallest[text] = min(half_points, smallest.get(text, half_points))
    for text, half_points in smallest.items():
        print(f"TEXT {half_points} {text}")
    parts = document.part.related_parts
    for inline in body.iter(qn("wp:inline")):
        extent = inline.find(qn("wp:extent"))
        blip = next(inline.iter(qn("a:blip")), None)
        rid = blip.get(qn("r:embed")) if blip is not None else None
        width, height = pixels(parts[rid].blob) if rid in parts else (0, 0)
        print(f"PICTURE {extent.get('cx')} {extent.get('cy')} {width} {height}")


if __name__ == "__main__":
    main(sys.argv[1])
