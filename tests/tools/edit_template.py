#!/usr/bin/python3
"""Edits report templates with python-docx as a user does:
  edit_template.py EDIT HEADER FOOTER OUT_FOLDER TEMPLATE...
EDIT is "header" (a header and a footer of one line on every page),
"style" (the default paragraph style set to 11.5 pt with 1 mm after each
paragraph) or "header-style" (both). Each template is saved under its own name
in OUT_FOLDER.
"""
import os
import sys

import docx
from docx.shared import Mm, Pt


def edit(path, kind, header, footer, out_folder):
    document = docx.Document(path)
    if kind != "style":
        # The first section's header and footer; the later sections take
        # them over, as a word processor links them to the previous section.
        first = document.sections[0]
        first.header.is_linked_to_previous = False
        first.header.paragraphs[0].text = header
        first.footer.is_linked_to_previous = False
        first.footer.paragraphs[0].text = footer
    if kind != "header":
        normal = document.styles["Normal"]
        normal.font.size = Pt(11.5)
        normal.paragraph_format.space_after = Mm(1)
    document.save(os.path.join(out_folder, os.path.basename(path)))


def main():
    kind, header, footer, out_folder = sys.argv[1:5]
    for path in sys.argv[5:]:
        edit(path, kind, header, footer, out_folder)


main()
