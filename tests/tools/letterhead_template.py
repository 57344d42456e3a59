#!/usr/bin/python3
"""Puts report templates under a company letterhead on a paper of its own,
with python-docx, as a user does:
  letterhead_template.py OUT_FOLDER PAPER HEADER FOOTER TEMPLATE...
PAPER is "A4", "A3", "B5" or "Letter" (portrait; every section). HEADER
is "PICTURE_MM,LINES": a logo PICTURE_MM high (none for 0) over LINES
lines "抬头一", "抬头二", ...; FOOTER the same under the pages: LINES lines
"页脚一", ... over a seal or strip PICTURE_MM high. Each template is saved
under its own name in OUT_FOLDER.
"""
import os
import sys

import docx
from docx.shared import Mm

from edit_template import logo_png

PAPERS = {"A4": (210, 297), "A3": (297, 420), "B5": (176, 250), "Letter": (215.9, 279.4)}
NUMBERS = "一二三四五六七八九十"


def letterhead(section, header, footer, logo, seal):
    picture, lines = header
    first = section.header.paragraphs[0]
    if picture > 0:
        first.add_run().add_picture(logo, height=Mm(picture))
    for i in range(lines):
        section.header.add_paragraph("抬头" + NUMBERS[i % 10])
    picture, lines = footer
    for i in range(lines):
        paragraph = section.footer.paragraphs[0] if i == 0 else section.footer.add_paragraph()
        paragraph.text = "页脚" + NUMBERS[i % 10]
    if picture > 0:
        section.footer.add_paragraph().add_run().add_picture(seal, height=Mm(picture))


def main():
    out_folder, paper = sys.argv[1:3]
    header, footer = [tuple(int(v) for v in spec.split(",")) for spec in sys.argv[3:5]]
    logo, seal = os.path.join(out_folder, "logo.png"), os.path.join(out_folder, "seal.png")
    logo_png(logo, 300, 100)
    logo_png(seal, 120, 120)
    width, height = PAPERS[paper]
    for path in sys.argv[5:]:
        document = docx.Document(path)
        for section in document.sections:
            section.page_width, section.page_height = Mm(width), Mm(height)
        first = document.sections[0]
        first.header.is_linked_to_previous = False
        first.footer.is_linked_to_previous = False
        letterhead(first, header, footer, logo, seal)
        document.save(os.path.join(out_folder, os.path.basename(path)))
    os.remove(logo)
    os.remove(seal)


main()
