/*
 * Maps page coordinates onto a painter's device and draws there. Positions pass through Point, or
 * through Device for rectangles, which scale and round them and negate y on a y-up page before the
 * painter or a gdi helper gets them. Fonts, pen widths and lengths use the vertical scale, while
 * TextWidth converts back with the horizontal one.
 */
#include "pages/page_canvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace pages {

namespace {

// lround takes halves away from zero, so 2.5 gives 3 and -2.5 gives -3: a negated coordinate
// rounds to the mirrored pixel.
int Round(double value) { return static_cast<int>(std::lround(value)); }

}  // namespace

PageCanvas::PageCanvas(QPainter& painter, double scaleX, double scaleY, bool yUp)
    : m_painter(painter), m_scaleX(scaleX), m_scaleY(scaleY), m_yUp(yUp) {}

QPoint PageCanvas::Point(int x, int y) const {
    // On a y-up page with a scale of 0.1, y = -1440 becomes device row 144, below the origin.
    return {Round(x * m_scaleX), Round((m_yUp ? -y : y) * m_scaleY)};
}

gdi::Rect PageCanvas::Device(const gdi::Rect& rect) const {
    const QPoint a = Point(rect.left, rect.top);
    const QPoint b = Point(rect.right, rect.bottom);
    // Negating y can swap top and bottom, so the corners are sorted again to keep width and height
    // non-negative.
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
            std::max(a.y(), b.y())};
}

int PageCanvas::Length(int units) const { return Round(units * m_scaleY); }

// Needs a non-zero vertical scale.
int PageCanvas::Units(int pixels) const { return Round(pixels / m_scaleY); }

void PageCanvas::Line(int x1, int y1, int x2, int y2) const {
    gdi::LineTo(m_painter, Point(x1, y1), Point(x2, y2));
}

void PageCanvas::Polyline(const std::vector<QPoint>& points) const {
    std::vector<QPoint> device;
    device.reserve(points.size());
    for (const QPoint& p : points) device.push_back(Point(p.x(), p.y()));
    gdi::Polyline(m_painter, device.data(), static_cast<int>(device.size()));
}

void PageCanvas::Frame(const gdi::Rect& rect) const {
    const gdi::Rect d = Device(rect);
    m_painter.save();
    m_painter.setBrush(Qt::NoBrush);
    // A one-pixel pen outlines one pixel beyond the given size, so one is taken off to stay inside
    // the exclusive right and bottom edges; max keeps an empty rectangle from going negative.
    m_painter.drawRect(d.left, d.top, std::max(0, d.Width() - 1), std::max(0, d.Height() - 1));
    m_painter.restore();
}

void PageCanvas::Ellipse(int left, int top, int right, int bottom) const {
    const gdi::Rect d = Device({left, top, right, bottom});
    m_painter.save();
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawEllipse(d.left, d.top, std::max(0, d.Width() - 1), std::max(0, d.Height() - 1));
    m_painter.restore();
}

void PageCanvas::Fill(const gdi::Rect& rect, const QColor& colour) const {
    gdi::FillRect(m_painter, Device(rect), colour);
}

void PageCanvas::Text(int x, int y, const QString& text) const {
    const QPoint p = Point(x, y);
    gdi::TextOut(m_painter, p.x(), p.y(), text);
}

void PageCanvas::CellText(const gdi::Rect& cell, const QString& text, bool centred) const {
    const gdi::Rect d = Device(cell);
    const int flags = (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter |
                      Qt::TextWordWrap | Qt::TextDontClip;
    m_painter.drawText(QRect(d.left, d.top, d.Width(), d.Height()), flags, text);
}

int PageCanvas::TextWidth(const QString& text) const {
    const QFontMetrics metrics(m_painter.font(), m_painter.device());
    return Round(metrics.horizontalAdvance(text) / m_scaleX);
}

QFont PageCanvas::Font(int height) const {
    // The size is scaled without its sign, held to at least one pixel, and then gets the sign
    // back: -200 at 0.1 gives -20.
    const int pixels = std::max(1, Length(std::abs(height)));
    return gdi::Font(QStringLiteral("Times New Roman"), height < 0 ? -pixels : pixels);
}

QPen PageCanvas::Pen(const QPen& pagePen) const {
    QPen pen = pagePen;
    // A thin pen may round to width 0, which Qt draws as a one-pixel cosmetic line.
    pen.setWidth(Length(pagePen.width()));
    return pen;
}

}  // namespace pages
