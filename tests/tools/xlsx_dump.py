#!/usr/bin/python3
"""Lists what openpyxl reads from an .xlsx file, one fact per line, tab-separated.

  sheet  <name>                                   (in workbook order)
  width  <sheet> <first col> <last col> <width>   (column widths as stored)
  height <sheet> <row> <height>
  merge  <sheet> <range>
  print  <sheet> <orientation> <scale> <fit to page> <title rows> <title columns> <column breaks> <page order>
  cell   <sheet> <coordinate> <type> <value> <number format> <fill> <border> <horizontal> <vertical> <wrap>

type is n (number), s (text), d (date) or b (bool); fill is the solid fill's
RGB or "-"; border is 1 when all four sides are drawn. In print, fit to page
is 1 when the sheet is shrunk to a number of pages, the title ranges are as
stored ("1:2", "A:C") or "-", and the column breaks are the 0-based first
columns of the pages after the first, comma-separated ("-": none). Tabs and line breaks
inside values are written as \\t and \\n. Empty cells without a look are left
out. Usage: xlsx_dump.py FILE [MAX_ROWS MAX_COLUMNS]
"""
import sys

import openpyxl


def text(value):
    return str(value).replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def main():
    path = sys.argv[1]
    max_rows = int(sys.argv[2]) if len(sys.argv) > 2 else None
    max_cols = int(sys.argv[3]) if len(sys.argv) > 3 else None
    book = openpyxl.load_workbook(path)
    out = sys.stdout
    for sheet in book.worksheets:
        out.write("sheet\t%s\n" % sheet.title)
    for sheet in book.worksheets:
        name = sheet.title
        for dim in sheet.column_dimensions.values():
            if dim.customWidth or dim.width:
                out.write("width\t%s\t%d\t%d\t%r\n" % (name, dim.min, dim.max, dim.width))
        for row, dim in sheet.row_dimensions.items():
            if dim.ht is not None:
                out.write("height\t%s\t%d\t%r\n" % (name, row, dim.ht))
        for merged in sheet.merged_cells.ranges:
            out.write("merge\t%s\t%s\n" % (name, merged.coord))
        setup = sheet.page_setup
        fit = sheet.sheet_properties.pageSetUpPr
        breaks = ",".join(str(b.id) for b in sheet.col_breaks.brk)
        out.write("print\t%s\t%s\t%s\t%d\t%s\t%s\t%s\t%s\n" % (
            name, setup.orientation or "-", setup.scale or "-",
            1 if fit is not None and fit.fitToPage else 0, sheet.print_title_rows or "-",
            sheet.print_title_cols or "-", breaks or "-", setup.pageOrder or "-"))
        for row in sheet.iter_rows(max_row=max_rows, max_col=max_cols):
            for cell in row:
                if cell.__class__.__name__ == "MergedCell":
                    continue
                fill = "-"
                if cell.fill is not None and cell.fill.fill_type == "solid":
                    fill = str(cell.fill.fgColor.rgb)[-6:]
                border = cell.border
                sides = [border.left, border.right, border.top, border.bottom]
                bordered = all(side is not None and side.style for side in sides)
                if cell.value is None and fill == "-" and not bordered:
                    continue
                kind = cell.data_type
                value = "" if cell.value is None else cell.value
                if kind == "n" and isinstance(value, float):
                    value = repr(value)
                out.write("cell\t%s\t%s\t%s\t%s\t%s\t%s\t%d\t%s\t%s\t%d\n" % (
                    name, cell.coordinate, kind, text(value), text(cell.number_format), fill,
                    1 if bordered else 0, cell.alignment.horizontal or "-",
                    cell.alignment.vertical or "-", 1 if cell.alignment.wrap_text else 0))


if __name__ == "__main__":
    main()
