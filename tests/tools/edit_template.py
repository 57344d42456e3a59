#!/usr/bin/python3
"""Edits report templates with python-docx as a user does:
  edit_template.py EDIT HEADER FOOTER OUT_FOLDER TEMPLATE...
EDIT is "header" (a header and a footer of one line on every page),
"style" (the default paragraph style set to 11.5 pt with 1 mm after each
paragraph), "header-style" (both), "letterhead" (a company letterhead: a
header of a logo 2 cm high over two lines, HEADER and HEADER with "二"
after it, and a footer of three lines, FOOTER with nothing, "二" and "三"
after it) or "letterhead-style" (the letterhead and the style). Each
template is saved under its own name in OUT_FOLDER.
"""
import os
import struct
import sys
import zlib

import docx
from docx.shared import Cm, Mm, Pt


def logo_png(path, width=300, height=100):
    """A grey and white logo of width x height pixels."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))
    rows = b"".join(b"\0" + bytes(128 if (x // 20 + y // 20) % 2 else 255
                                  for x in range(width)) for y in range(height))
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" +
                  chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)) +
                  chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def letterhead(section, header, footer, logo):
    top = section.header.paragraphs[0]
    top.add_run().add_picture(logo, height=Cm(2))
    section.header.add_paragraph(header)
    section.header.add_paragraph(header + "二")
    section.footer.paragraphs[0].text = footer
    section.footer.add_paragraph(footer + "二")
    section.footer.add_paragraph(footer + "三")


def edit(path, kind, header, footer, out_folder):
    document = docx.Document(path)
    # The first section's header and footer; the later sections take them
    # over, as a word processor links them to the previous section.
    first = document.sections[0]
    if kind != "style":
        first.header.is_linked_to_previous = False
        first.footer.is_linked_to_previous = False
    if kind in ("header", "header-style"):
        first.header.paragraphs[0].text = header
        first.footer.paragraphs[0].text = footer
    if kind.startswith("letterhead"):
        logo = os.path.join(out_folder, "logo.png")
        logo_png(logo)
        letterhead(first, header, footer, logo)
        os.remove(logo)
    if kind.endswith("style"):
        normal = document.styles["Normal"]
        normal.font.size = Pt(11.5)
        normal.paragraph_format.space_after = Mm(1)
    document.save(os.path.join(out_folder, os.path.basename(path)))


def main():
    kind, header, footer, out_folder = sys.argv[1:5]
    for path in sys.argv[5:]:
        edit(path, kind, header, footer, out_folder)


if __name__ == "__main__":
    main()
