#pragma once
// Where a report page is drawn: the page is laid out in logical units (twips
// with y upward on a printer and in its preview, pixels with y downward in
// page pictures) and every call maps its coordinates onto the painter's
// device here, so texts are never mirrored and one layout code serves the
// printer, the preview and the pictures.
#include <QFont>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>
#include <vector>

#include "drawing/gdi_adapter.h"

class QPainter;

namespace pages {

class PageCanvas {
public:
    // `scaleX`, `scaleY` device pixels per logical unit; with `yUp` the
    // page's y grows toward the top of the paper.
    PageCanvas(QPainter& painter, double scaleX, double scaleY, bool yUp);

    QPainter& Painter() const { return m_painter; }
    // +1 on a y-up page, -1 on a y-down one: adding s * a to a vertical
    // coordinate moves up the page by a.
    int S() const { return m_yUp ? 1 : -1; }

    QPoint Point(int x, int y) const;
    // The device rectangle of a page rectangle, right and bottom just outside.
    gdi::Rect Device(const gdi::Rect& rect) const;
    // A length in logical units as device pixels (pen widths, font heights).
    int Length(int units) const;
    // A device length in logical units.
    int Units(int pixels) const;

    void Line(int x1, int y1, int x2, int y2) const;
    void Polyline(const std::vector<QPoint>& points) const;
    // Outlines in the current pen, nothing filled.
    void Frame(const gdi::Rect& rect) const;
    void Ellipse(int left, int top, int right, int bottom) const;
    void Fill(const gdi::Rect& rect, const QColor& colour) const;
    // Text with its top-left corner at (x, y).
    void Text(int x, int y, const QString& text) const;
    // Text in a cell, word-wrapped and centred vertically; left-aligned or,
    // with `centred`, centred horizontally.
    void CellText(const gdi::Rect& cell, const QString& text, bool centred) const;
    // Width of a text in the current font, logical units.
    int TextWidth(const QString& text) const;

    // "Times New Roman" of `height` logical units (negative: character
    // height, positive: cell height).
    QFont Font(int height) const;
    // A page pen (width in logical units) as a device pen.
    QPen Pen(const QPen& pagePen) const;

private:
    QPainter& m_painter;
    double m_scaleX;
    double m_scaleY;
    bool m_yUp;
};

// The font height of an output kind: kind 2 printer and preview, 1 the
// Word page pictures, 0 the picture report (0: keep the current font).
inline int KindFontHeight(int kind, int printer, int word) {
    return kind == 2 ? printer : kind == 1 ? word : 0;
}

}  // namespace pages
