#pragma once
// One table cell's text, centred vertically and word-wrapped inside the
// cell, as the table pages and the page heads write their cells.
#include <QString>
#include <vector>

#include "drawing/gdi_adapter.h"
#include "pages/page_surface.h"

namespace pages {

// The rectangle (page units) the text of a cell is drawn into: the cell
// narrowed by half a "0" on each side when the text is narrower than the
// cell, vertically centred on the wrapped text height `textHeight`; a text
// taller than the cell takes the whole cell less one unit at top and bottom.
// `textWidth` and `zeroWidth` are the single-line widths of the text and
// of "0".
gdi::Rect CellTextRect(const gdi::Rect& cell, int textWidth, int zeroWidth, int textHeight);

// Draws `text` into the cell with the alignment `flags` (Qt::Alignment
// values) plus word-wrapping, on a transparent background.
void DrawCellText(PageSurface& surface, const QString& text, int flags, const gdi::Rect& cell);

// A text of a ruled table: its cell and its usual top-left corner (page
// units) or, `centred`, its top in the middle of the cell's width; and its
// kind (a caption, a head, a figure ...): texts of one kind share one size.
struct PlacedCellText {
    gdi::Rect cell;
    int x = 0;
    int y = 0;
    QString text;
    int kind = 0;
    bool centred = false;
};

// Draws the texts in the selected font, each kind in the largest size (in
// steps of a tenth, down to about a quarter) at which every text of that
// kind fits its cell: half a "0" to spare at the side lines, its ink clear
// of the top and bottom lines. Each text stands at its usual place, moved
// only as far as its cell's lines ask. Blanks that right-align a number
// keep its figures' right end where they put it.
void DrawFittedCellTexts(PageSurface& surface, const std::vector<PlacedCellText>& texts);

}  // namespace pages
