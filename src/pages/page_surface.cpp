#include "pages/page_surface.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace pages {
namespace {

constexpr double kTraceToleranceTwips = 3.6;

// Characters of a word that a line never breaks inside ("(km/s)", "12.5"):
// all but blanks and the Chinese characters and punctuation from U+2E80 on,
// between which lines break.
bool InsideWord(QChar c) { return !c.isSpace() && c.unicode() < 0x2E80; }

// `paragraph` in lines at most `width` wide, broken where the Unicode line
// breaking rules allow, but never inside a word: a word wider than `width`
// stands on a line of its own, over-long.
QStringList WrappedParagraph(const QString& paragraph, const QFontMetricsF& metrics, double width) {
    QStringList lines;
    qsizetype start = 0;  // of the line being filled
    qsizetype end = 0;    // its last break where it still fits (start: none yet)
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, paragraph);
    for (qsizetype at = breaks.toNextBoundary(); at > 0; at = breaks.toNextBoundary()) {
        if (at < paragraph.size() && InsideWord(paragraph[at - 1]) && InsideWord(paragraph[at]))
            continue;
        if (end > start &&
            metrics.horizontalAdvance(paragraph.mid(start, at - start).trimmed()) > width) {
            lines.push_back(paragraph.mid(start, end - start).trimmed());
            start = end;
        }
        end = at;
    }
    lines.push_back(paragraph.mid(start).trimmed());
    return lines;
}

// `text` in lines at most `width` wide: its own lines, each wrapped.
QString WrappedText(const QString& text, const QFontMetricsF& metrics, double width) {
    QStringList lines;
    for (const QString& paragraph : text.split(QLatin1Char('\n')))
        lines += WrappedParagraph(paragraph, metrics, width);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

std::vector<QPoint> SimplifyPolyline(const std::vector<QPoint>& points, double tolerance) {
    const size_t n = points.size();
    if (n < 3) return points;
    std::vector<bool> keep(n, false);
    keep[0] = keep[n - 1] = true;
    std::vector<std::pair<size_t, size_t>> spans = {{0, n - 1}};
    while (!spans.empty()) {
        const auto [from, to] = spans.back();
        spans.pop_back();
        if (to <= from + 1) continue;
        const double dx = points[to].x() - points[from].x();
        const double dy = points[to].y() - points[from].y();
        const double length = std::hypot(dx, dy);
        double farthest = -1.0;
        size_t at = from;
        if (length > 0.0) {
            // The distance is the cross product over the chord's length: the
            // largest product is the farthest point (whole coordinates make
            // the products exact, so no two round to one distance).
            double largest = -1.0;
            for (size_t i = from + 1; i < to; ++i) {
                const double px = points[i].x() - points[from].x();
                const double py = points[i].y() - points[from].y();
                const double cross = std::fabs(px * dy - py * dx);
                if (cross > largest) {
                    largest = cross;
                    at = i;
                }
            }
            farthest = largest / length;
        } else {
            for (size_t i = from + 1; i < to; ++i) {
                const double d =
                    std::hypot(points[i].x() - points[from].x(), points[i].y() - points[from].y());
                if (d > farthest) {
                    farthest = d;
                    at = i;
                }
            }
        }
        if (farthest <= tolerance) continue;
        keep[at] = true;
        spans.emplace_back(from, at);
        spans.emplace_back(at, to);
    }
    std::vector<QPoint> out;
    for (size_t i = 0; i < n; ++i)
        if (keep[i]) out.push_back(points[i]);
    return out;
}

PageSurface::PageSurface(QPainter& painter, const gdi::TwipsMapper& mapper, int outputKind,
                         double textScale)
    : m_painter(painter), m_mapper(mapper), m_kind(outputKind), m_textScale(textScale) {}

double TextScaleFor(const gdi::Rect& page, int outputKind) {
    if (outputKind != kPrinter) return 1.0;
    const double width = std::abs(page.right - page.left);
    const double height = std::abs(page.bottom - page.top);
    if (!(width > 0.0) || !(height > 0.0)) return 1.0;
    return std::min({1.0, width / kReferencePageWidth, height / kReferencePageHeight});
}

QPoint PageSurface::Map(int x, int y) const {
    return m_kind == kPrinter ? m_mapper.Point(x, y) : QPoint(x, y);
}

QRect PageSurface::Map(const gdi::Rect& rect) const {
    return QRect(Map(rect.left, rect.top), Map(rect.right, rect.bottom)).normalized();
}

gdi::Rect PageSurface::Device(const gdi::Rect& rect) const {
    const QPoint a = Map(rect.left, rect.top);
    const QPoint b = Map(rect.right, rect.bottom);
    return {std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::max(a.x(), b.x()),
            std::max(a.y(), b.y())};
}

int PageSurface::DeviceLength(int units) const {
    return m_kind == kPrinter ? m_mapper.Length(units) : units;
}

int PageSurface::PageLength(int pixels) const {
    return m_kind == kPrinter ? m_mapper.Twips(pixels) : pixels;
}

QFont PageSurface::Font(int height) const {
    const int pixels = std::max(1, static_cast<int>(DeviceLength(std::abs(height)) * m_textScale));
    return gdi::Font(QStringLiteral("Times New Roman"), height < 0 ? -pixels : pixels);
}

void PageSurface::SelectTimes(int height) const { m_painter.setFont(Font(height)); }

QPen PageSurface::Pen(const QPen& pagePen) const {
    QPen pen = pagePen;
    pen.setWidth(DeviceLength(pagePen.width()));
    return pen;
}

int PageSurface::TextHeight() const { return PageLength(QFontMetrics(m_painter.font()).height()); }

int PageSurface::CharWidth() const {
    return PageLength(QFontMetrics(m_painter.font()).averageCharWidth());
}

double PageSurface::SmallestTextScale() const {
    if (m_kind != kPictureFile) return 0.0;
    const QFont& font = m_painter.font();
    const double pixels = font.pixelSize() > 0
                              ? font.pixelSize()
                              : font.pointSizeF() * m_painter.device()->logicalDpiY() / 72.0;
    return pixels > 0 ? std::min(1.0, kSmallestPictureText / pixels) : 1.0;
}

int PageSurface::TextWidth(const QString& text) const {
    return PageLength(QFontMetrics(m_painter.font()).horizontalAdvance(text));
}

void PageSurface::Line(int x1, int y1, int x2, int y2) const {
    gdi::LineTo(m_painter, Map(x1, y1), Map(x2, y2));
}

void PageSurface::Polyline(const std::vector<QPoint>& points) const {
    const std::vector<QPoint> device = PolylinePoints(points);
    gdi::Polyline(m_painter, device.data(), static_cast<int>(device.size()));
}

std::vector<QPoint> PageSurface::PolylinePoints(const std::vector<QPoint>& points) const {
    std::vector<QPoint> device;
    device.reserve(points.size());
    for (const QPoint& p : points) {
        const QPoint at = Map(p.x(), p.y());
        if (device.empty() || device.back() != at) device.push_back(at);
    }
    // On the printer, points within 3.6 twips (0.06 mm, under two dots of a
    // 600 dpi printer) of the line through their neighbours change nothing
    // visible; leaving them out keeps the print file of a whole pile's dense
    // traces small, and compressing its page streams is most of printing's time.
    if (m_kind == kPrinter)
        device = SimplifyPolyline(device, std::max(1.0, kTraceToleranceTwips * m_mapper.ScaleY()));
    return device;
}

void PageSurface::Outline(const gdi::Rect& rect, bool filled) const {
    const QRect box = Map(rect);
    if (filled) m_painter.fillRect(box, Qt::white);
    m_painter.save();
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(box.adjusted(0, 0, -1, -1));
    m_painter.restore();
}

void PageSurface::Ellipse(int left, int top, int right, int bottom) const {
    const QRect box = Map(gdi::Rect{left, top, right, bottom});
    m_painter.save();
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawEllipse(box.adjusted(0, 0, -1, -1));
    m_painter.restore();
}

void PageSurface::Fill(const gdi::Rect& rect, const QColor& colour) const {
    m_painter.fillRect(Map(rect), colour);
}

void PageSurface::Text(int x, int y, const QString& text) const {
    const QPoint at = Map(x, y);
    gdi::TextOut(m_painter, at.x(), at.y(), text);
}

void PageSurface::CentredText(int x, int y, const QString& text) const {
    // The font drawn in is the device's, a whole number of pixels high:
    // its glyphs are narrower or wider than the page units' measure says,
    // and their ink need not sit in the middle of their advance.
    const QFontMetricsF metrics(m_painter.font());
    const QString glyphs = text.trimmed();
    const qsizetype blanks = text.indexOf(glyphs);
    const double before = blanks > 0 ? metrics.horizontalAdvance(text.left(blanks)) : 0.0;
    const QPoint at = Map(x, y);
    const double middle = metrics.tightBoundingRect(glyphs).center().x();
    gdi::TextOut(m_painter, static_cast<int>(std::lround(at.x() - before - middle)), at.y(), text);
}

void PageSurface::FittedText(const gdi::Rect& cell, int x, int y, const QString& text) const {
    const QFont font = m_painter.font();
    const QRect box = Map(cell);
    const QPoint at = Map(x, y);
    // Half a "0" clear of the cell's right line, the line's descent above
    // its bottom line.
    const int right = box.right() - QFontMetrics(font).horizontalAdvance(QLatin1Char('0')) / 2;
    double scale = 1.0;
    for (int k = 0; k < kFitSteps; ++k) {
        const QFontMetrics metrics(gdi::ScaledFont(font, scale));
        if (at.x() + metrics.horizontalAdvance(text) <= right &&
            at.y() + metrics.height() <= box.bottom())
            break;
        scale *= kFitShrink;
    }
    if (scale < 1.0) m_painter.setFont(gdi::ScaledFont(font, scale));
    // A text too long even at the smallest size ends at the cell's line.
    const QFontMetrics fitted(m_painter.font());
    gdi::TextOut(m_painter, at.x(), at.y(),
                 fitted.elidedText(text, Qt::ElideRight, std::max(0, right - at.x())));
    m_painter.setFont(font);
}

QRect PageSurface::CellTextBox(const gdi::Rect& cell) const {
    const QFontMetrics metrics(m_painter.font());
    // The text keeps half a "0" off the cell's side lines and an eighth of a
    // line off its top and bottom lines.
    const int padX = metrics.horizontalAdvance(QLatin1Char('0')) / 2;
    const int padY = std::max(1, metrics.height() / 8);
    QRect box = Map(cell).adjusted(padX, padY, -padX - 1, -padY - 1);
    if (box.width() <= 0 || box.height() <= 0) box = Map(cell).adjusted(0, 0, -1, -1);
    return box;
}

// A text too long for its cell wraps inside it, between words only (a unit
// such as "(km/s)" stays whole); when its lines still overflow it is drawn
// smaller, whole, never cut or over its neighbours: the scale of the
// selected font it needs, 1 for a text that fits.
double PageSurface::CellTextScale(const QRect& box, const QString& text, int flags) const {
    const QFont font = m_painter.font();
    double scale = 1.0;
    for (int k = 0; k < kFitSteps; ++k) {
        m_painter.setFont(gdi::ScaledFont(font, scale));
        const QString lines =
            WrappedText(text, QFontMetricsF(m_painter.font(), m_painter.device()), box.width());
        const QRect need = m_painter.boundingRect(box, flags, lines);
        if ((need.height() <= box.height() && need.width() <= box.width()) || k + 1 == kFitSteps)
            break;
        scale *= kFitShrink;
    }
    m_painter.setFont(font);
    return scale;
}

void PageSurface::CellTextAt(const QRect& box, const QString& text, int flags,
                             double scale) const {
    const QFont font = m_painter.font();
    m_painter.setFont(gdi::ScaledFont(font, scale));
    m_painter.drawText(
        box, flags,
        WrappedText(text, QFontMetricsF(m_painter.font(), m_painter.device()), box.width()));
    m_painter.setFont(font);
}

void PageSurface::CellText(const gdi::Rect& cell, const QString& text, bool centred) const {
    CellTextRow({{cell, text}}, centred);
}

void PageSurface::CellTextRow(const std::vector<std::pair<gdi::Rect, QString>>& cells,
                              bool centred) const {
    const int flags = (centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter;
    double scale = 1.0;
    for (const auto& [cell, text] : cells)
        scale = std::min(scale, CellTextScale(CellTextBox(cell), text, flags));
    for (const auto& [cell, text] : cells) CellTextAt(CellTextBox(cell), text, flags, scale);
}

void PageSurface::Axis(const curves::AxisDrawing& axis) const {
    for (const QLine& tick : axis.ticks) Line(tick.x1(), tick.y1(), tick.x2(), tick.y2());
    if (axis.labels.empty()) return;
    m_painter.save();
    m_painter.setPen(Qt::black);
    const QFont font = m_painter.font();
    for (const curves::AxisLabel& label : axis.labels) {
        m_painter.setFont(label.scale < 1.0 ? gdi::ScaledFont(font, label.scale) : font);
        if (label.centredOn)
            CentredText(*label.centredOn, label.y, label.text);
        else
            Text(label.x, label.y, label.text);
    }
    m_painter.restore();
}

}  // namespace pages
