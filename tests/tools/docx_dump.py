#!/usr/bin/python3
"""Reads a .docx with python-docx and prints what the tests compare, one
fact a line:
  P <text>                       a body paragraph (tabs as \\t)
  T <table> <rows> <columns>     a table and its grid
  SPLIT <table> <n>              its rows that may break across pages (no
                                 w:cantSplit)
  C <table> <row> <col> <cell> <text>
                                 a cell by grid position; <cell> numbers the
                                 distinct cell elements of the table, so
                                 merged positions share one number; the
                                 paragraphs of a cell are joined by '|'
  V <table> <row> <col> <align>  the cell's vertical alignment (top, center,
                                 bottom, or none when it is not set)
  PICTURES <n>                   inline pictures of the whole document
  B <kind> <index>               the body's blocks in order: P <paragraph>
                                 or T <table>, indices as above
  IMAGE <cx> <cy> <resolves>     each inline picture in document order: its
                                 extent in EMU and 1 when its relationship
                                 leads to an image part with bytes
  PAGEBREAKS <n>                 page breaks of the whole document
  SECTIONS <n>                   sections of the document
Given several documents, it reads each in turn and ends the facts of each
with a line END, or FAILED when python-docx cannot read it.
"""
import sys

import docx
from docx.oxml.ns import qn


def cell_text(cell):
    return "|".join(p.text for p in cell.paragraphs)


def vertical_alignment(cell):
    v_align = cell._tc.tcPr.find(qn("w:vAlign")) if cell._tc.tcPr is not None else None
    return v_align.get(qn("w:val")) if v_align is not None else "none"


def main(path):
    document = docx.Document(path)
    for paragraph in document.paragraphs:
        print("P " + paragraph.text.replace("\t", "\\t"))
    for t, table in enumerate(document.tables):
        rows, columns = len(table.rows), len(table.columns)
        print(f"T {t} {rows} {columns}")
        splittable = [tr for tr in table._tbl.tr_lst
                      if tr.trPr is None or tr.trPr.find(qn("w:cantSplit")) is None]
        print(f"SPLIT {t} {len(splittable)}")
        heading = 0
        for tr in table._tbl.tr_lst:
            if tr.trPr is None or tr.trPr.find(qn("w:tblHeader")) is None:
                break
            heading += 1
        print(f"HEAD {t} {heading}")
        ids = {}
        alive = []  # lxml reuses ids of freed proxies: keep every cell element alive
        # The grid once (table.cell lays out the whole grid on every call).
        grid = table._cells
        for r in range(rows):
            for c in range(columns):
                cell = grid[r * columns + c]
                alive.append(cell._tc)
                number = ids.setdefault(id(cell._tc), len(ids))
                print(f"C {t} {r} {c} {number} {cell_text(cell)}")
                print(f"V {t} {r} {c} {vertical_alignment(cell)}")
    body = document.element.body
    counts = {"P": 0, "T": 0}
    for block in body.iterchildren():
        kind = {qn("w:p"): "P", qn("w:tbl"): "T"}.get(block.tag)
        if kind:
            print(f"B {kind} {counts[kind]}")
            counts[kind] += 1
    parts = document.part.related_parts
    for inline in body.iter(qn("wp:inline")):
        extent = inline.find(qn("wp:extent"))
        blip = next(inline.iter(qn("a:blip")), None)
        rid = blip.get(qn("r:embed")) if blip is not None else None
        resolves = int(rid in parts and len(parts[rid].blob) > 0)
        print(f"IMAGE {extent.get('cx')} {extent.get('cy')} {resolves}")
    print(f"PICTURES {len(body.findall('.//' + qn('wp:inline')))}")
    breaks = [b for b in body.iter(qn("w:br")) if b.get(qn("w:type")) == "page"]
    print(f"PAGEBREAKS {len(breaks)}")
    print(f"SECTIONS {len(document.sections)}")


if __name__ == "__main__":
    for path in sys.argv[1:]:
        try:
            main(path)
            print("END")
        except Exception as error:  # the test names the file
            print(f"FAILED {error}".replace("\n", " "))
