#pragma once
// One table cell's text, centred vertically and word-wrapped inside the
// cell, as the table pages and the page heads write their cells.
#include <QString>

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

}  // namespace pages
