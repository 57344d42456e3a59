#include "pages/page_surface.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace pages {

PageSurface::PageSurface(QPainter& painter, const gdi::TwipsMapper& mapper, int outputKind)
    : m_painter(painter), m_mapper(mapper), m_kind(outputKind) {}

QPoint PageSurface::Map(int x, int y) const {
    return m_kind == kPrinter ? m_mapper.Point(x, y) : QPoint(x, y);
}

QRect PageSurface::Map(const gdi::Rect& rect) const {
    return QRect(Map(rect.left, rect.top), Map(rect.right, rect.bottom)).normalized();
}

int PageSurface::DeviceLength(int units) const {
    return m_kind == kPrinter ? m_mapper.Length(units) : units;
}

int PageSurface::PageLength(int pixels) const {
    return m_kind == kPrinter ? m_mapper.Twips(pixels) : pixels;
}

void PageSurface::SelectTimes(int height) {
    const int device =
        height < 0 ? -std::max(1, DeviceLength(-height)) : std::max(1, DeviceLength(height));
    m_painter.setFont(gdi::Font(QStringLiteral("Times New Roman"), device));
}

int PageSurface::TextHeight() const { return PageLength(QFontMetrics(m_painter.font()).height()); }

int PageSurface::CharWidth() const {
    return PageLength(QFontMetrics(m_painter.font()).averageCharWidth());
}

int PageSurface::TextWidth(const QString& text) const {
    return PageLength(QFontMetrics(m_painter.font()).horizontalAdvance(text));
}

void PageSurface::Line(int x1, int y1, int x2, int y2) const {
    gdi::LineTo(m_painter, Map(x1, y1), Map(x2, y2));
}

void PageSurface::Polyline(const std::vector<QPoint>& points) const {
    if (points.size() < 2) return;
    // Points inside a horizontal run on the device change nothing drawn:
    // dense traces of a whole pile shrink to a fraction in the print file.
    std::vector<QPoint> device;
    device.reserve(points.size());
    for (const QPoint& p : points) {
        const QPoint at = Map(p.x(), p.y());
        const size_t n = device.size();
        const bool run =
            n >= 2 && device[n - 1].y() == at.y() && device[n - 2].y() == at.y() &&
            (device[n - 1].x() - device[n - 2].x() >= 0) == (at.x() - device[n - 1].x() >= 0);
        if (run)
            device[n - 1] = at;
        else if (n == 0 || device[n - 1] != at)
            device.push_back(at);
    }
    gdi::Polyline(m_painter, device.data(), static_cast<int>(device.size()));
}

void PageSurface::Outline(const gdi::Rect& rect, bool filled) const {
    const QRect box = Map(rect);
    if (filled) m_painter.fillRect(box, Qt::white);
    m_painter.save();
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(box.adjusted(0, 0, -1, -1));
    m_painter.restore();
}

void PageSurface::Fill(const gdi::Rect& rect, const QColor& colour) const {
    m_painter.fillRect(Map(rect), colour);
}

void PageSurface::Text(int x, int y, const QString& text) const {
    const QPoint at = Map(x, y);
    gdi::TextOut(m_painter, at.x(), at.y(), text);
}

void PageSurface::Axis(const curves::AxisDrawing& axis) const {
    for (const QLine& tick : axis.ticks) Line(tick.x1(), tick.y1(), tick.x2(), tick.y2());
    if (axis.labels.empty()) return;
    m_painter.save();
    m_painter.setPen(Qt::black);
    for (const curves::AxisLabel& label : axis.labels) Text(label.x, label.y, label.text);
    m_painter.restore();
}

}  // namespace pages
