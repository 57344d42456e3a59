#pragma once
// The surface a report page is drawn on, in the page's own units. A printed
// or previewed page (output kind 2) is laid out in twips with y growing
// upward and mapped onto the printer; a page picture (kinds 0 and 1) is laid
// out one unit per pixel with y growing downward. Every call maps its
// coordinates onto the painter's device here, so texts are never mirrored and
// one layout code serves the printer, the preview and the pictures. Sigma() is
// +1 on the printer and -1 on pictures, so that y + Sigma() * d always lies d
// units nearer the page top.
#include <QColor>
#include <QFont>
#include <QPen>
#include <QPoint>
#include <QRect>
#include <QString>
#include <utility>
#include <vector>

#include "drawing/curve_geometry.h"
#include "drawing/gdi_adapter.h"
#include "drawing/twips_mapper.h"

class QPainter;

namespace pages {

// A page coordinate from a computed one: truncated toward zero.
inline int Trunc(double value) { return static_cast<int>(value); }

// The printable part of A4 on a PDF printer (202.9 x 289.9 mm) less the
// default margins of 20 and 15 mm, in twips: the page the printed pages'
// font heights were chosen for.
inline constexpr double kReferencePageWidth = 9520;
inline constexpr double kReferencePageHeight = 14455;

// The height (page units, signed as the page's bottom - top) that the bands
// of a page holding texts (its head, captions, axes, information and
// statistics blocks, legend) are sized by: `bandHeight` where given, else
// the page's own. A page picture drawn lower than its full page (under a
// template's header and footer) is given its full page's height: its texts
// keep their room, and its curves, waves and rows take less.
inline int BandSpan(const gdi::Rect& page, int bandHeight) {
    const int span = page.bottom - page.top;
    if (bandHeight <= 0) return span;
    return span < 0 ? -bandHeight : bandHeight;
}
// The page from its top as high as its bands are sized for (BandSpan): what
// lays out only bands from the top (a head) or sizes them by the height.
inline gdi::Rect BandPage(const gdi::Rect& page, int bandHeight) {
    return {page.left, page.top, page.right, page.top + BandSpan(page, bandHeight)};
}

// A text that does not fit its cell is drawn smaller in steps of a tenth,
// down to about a quarter of its size.
inline constexpr int kFitSteps = 13;
inline constexpr double kFitShrink = 0.9;

// The smallest character height (pixels) at which a text keeps its strokes
// in a page picture, whose glyphs are aliased, black on white.
inline constexpr int kSmallestPictureText = 9;

// Output kinds of the print-layout pages.
inline constexpr int kPictureFile = 0;
inline constexpr int kWordPicture = 1;
inline constexpr int kPrinter = 2;

// The font height of an output kind: kind 2 printer and preview, 1 the
// Word page pictures, 0 the picture report (0: keep the current font).
inline int KindFontHeight(int kind, int printer, int word) {
    return kind == kPrinter ? printer : kind == kWordPicture ? word : 0;
}

// How far the labels of a depth axis whose rectangle starts at `axisLeft`
// may reach left of it into the margin beside the page frame at `pageLeft`
// (page units): three quarters of the margin, the rest stays clear.
inline int DepthLabelReach(int pageLeft, int axisLeft) {
    return axisLeft > pageLeft ? (axisLeft - pageLeft) * 3 / 4 : 0;
}

// The points of a polyline without those lying within `tolerance` of the
// line its kept neighbours draw (the ends always stay).
std::vector<QPoint> SimplifyPolyline(const std::vector<QPoint>& points, double tolerance);

class PageSurface {
public:
    // Kind 2 maps through `mapper`; other kinds draw one unit per pixel.
    // Fonts of page heights come `textScale` times their size (a page
    // smaller than the one its texts were sized for; TextScaleFor).
    PageSurface(QPainter& painter, const gdi::TwipsMapper& mapper, int outputKind,
                double textScale = 1.0);

    QPainter& Painter() const { return m_painter; }
    int OutputKind() const { return m_kind; }
    int Sigma() const { return m_kind == kPrinter ? 1 : -1; }

    QPoint Map(int x, int y) const;
    QRect Map(const gdi::Rect& rect) const;
    // The device rectangle of a page rectangle, right and bottom just outside.
    gdi::Rect Device(const gdi::Rect& rect) const;
    // A page length (a font or tick height, a pen width) in device pixels,
    // and back.
    int DeviceLength(int units) const;
    int PageLength(int pixels) const;

    // Times New Roman of a page height: negative = character height,
    // positive = cell height (page units), times the text scale.
    QFont Font(int height) const;
    double TextScale() const { return m_textScale; }
    void SelectTimes(int height) const;
    // A page pen (width in page units) as a device pen.
    QPen Pen(const QPen& pagePen) const;
    // The selected font's line height and average character width in page
    // units.
    int TextHeight() const;
    int CharWidth() const;
    // The width of `text` in the selected font, page units.
    int TextWidth(const QString& text) const;
    // The smallest share of the selected font's size a text may shrink to:
    // in a page picture kSmallestPictureText pixels (1 where the font is
    // that small already), elsewhere any (0).
    double SmallestTextScale() const;

    void Line(int x1, int y1, int x2, int y2) const;
    // A polyline through page points with the current pen.
    void Polyline(const std::vector<QPoint>& points) const;
    // The device points Polyline draws for `points` (for gdi::DrawTrace).
    std::vector<QPoint> PolylinePoints(const std::vector<QPoint>& points) const;
    // The outline of a rectangle with the current pen; with `filled` the
    // inside becomes white first (the default brush of a framed box).
    void Outline(const gdi::Rect& rect, bool filled = false) const;
    void Ellipse(int left, int top, int right, int bottom) const;
    void Fill(const gdi::Rect& rect, const QColor& colour) const;
    // Text whose top edge lies at page y (toward the page bottom from there).
    void Text(int x, int y, const QString& text) const;
    // Text in a cell, word-wrapped and centred vertically, a little off the
    // cell's lines; left-aligned or, with `centred`, centred horizontally.
    // A text the cell cannot hold is drawn smaller until it fits whole.
    void CellText(const gdi::Rect& cell, const QString& text, bool centred) const;
    // The texts of one row of heads, each in its cell as CellText draws it,
    // all in one size: the largest at which every one fits, so that a head
    // whose unit cannot break ("(km/s)") is not set apart from its row.
    void CellTextRow(const std::vector<std::pair<gdi::Rect, QString>>& cells,
                     bool centred) const;
    // Text with its top edge at y whose glyphs (after the blanks that
    // right-align a number) have their ink's middle at x.
    void CentredText(int x, int y, const QString& text) const;
    // Text whose top edge lies at (x, y) inside `cell`, in a smaller font
    // where the selected one would reach past the cell's right or bottom;
    // one too long even at a quarter of its size is cut short.
    void FittedText(const gdi::Rect& cell, int x, int y, const QString& text) const;
    // Ticks and labels of an axis computed in page units.
    void Axis(const curves::AxisDrawing& axis) const;

private:
    // The box of a cell's text (device pixels) and the scale of the
    // selected font at which `text` fits it; drawing it there at a scale.
    QRect CellTextBox(const gdi::Rect& cell) const;
    double CellTextScale(const QRect& box, const QString& text, int flags) const;
    void CellTextAt(const QRect& box, const QString& text, int flags, double scale) const;

    QPainter& m_painter;
    gdi::TwipsMapper m_mapper;
    int m_kind;
    double m_textScale;
};

// The scale of the texts of a printed page `page` (twips): the printed
// pages' font heights were chosen for the printable part of A4 less the
// default margins; on a page smaller or lower than that (Letter, B5, a
// landscape page) the texts shrink with it, so that they keep the room the
// page's proportions give them. 1 on larger pages and on pictures, whose
// sizes are fixed.
double TextScaleFor(const gdi::Rect& page, int outputKind);

}  // namespace pages
