/*
 * Builds pens, colours and fonts and draws lines, boxes and text through a caller's QPainter, with
 * right and bottom edges lying just outside the shape. The dashed and dotted pens start from the
 * solid one, so they share its flat caps and mitre joins. Line drawing uses the painter's current
 * pen but forces flat caps for the call, and text is measured with the painter's current font, so
 * both must be set beforehand.
 */
#include "drawing/gdi_adapter.h"

#include <QFontMetrics>
#include <QPainter>
#include <QString>
#include <algorithm>

namespace gdi {

QPen SolidPen(const QColor& colour, int width) {
    QPen pen(colour);
    // At least 1: Qt treats width 0 as a cosmetic pen, and DashedPen divides by this width.
    pen.setWidth(std::max(1, width));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QPen DashedPen(const QColor& colour, int width, std::initializer_list<qreal> pixels) {
    QPen pen = SolidPen(colour, width);
    // Qt counts dash lengths in pen widths.
    QList<qreal> pattern;
    // With a pen 2 wide, lengths 6 and 4 become 3 and 2.
    for (qreal length : pixels) pattern << length / pen.width();
    pen.setDashPattern(pattern);
    return pen;
}

QPen DottedPen(const QColor& colour) {
    QPen pen = SolidPen(colour, 1);
    pen.setStyle(Qt::DotLine);
    return pen;
}

QColor FromColourRef(unsigned colourRef) {
    // Red is the lowest byte: 0xFF8040 gives red 0x40, green 0x80, blue 0xFF.
    return QColor(static_cast<int>(colourRef & 0xFF), static_cast<int>((colourRef >> 8) & 0xFF),
                  static_cast<int>((colourRef >> 16) & 0xFF));
}

namespace {

// Qt's aliased lines with flat ends stop one pixel short of their end
// point, as the program's lines do; other ends reach it.
class FlatEnds {
public:
    explicit FlatEnds(QPainter& painter) : m_painter(painter), m_pen(painter.pen()) {
        if (m_pen.capStyle() == Qt::FlatCap) return;
        QPen flat = m_pen;
        flat.setCapStyle(Qt::FlatCap);
        painter.setPen(flat);
        m_changed = true;
    }
    ~FlatEnds() {
        // Puts the caller's pen back when the scope ends, after the line is drawn.
        if (m_changed) m_painter.setPen(m_pen);
    }

private:
    QPainter& m_painter;
    QPen m_pen;
    bool m_changed = false;
};

}  // namespace

void LineTo(QPainter& painter, QPoint from, QPoint to) {
    if (from == to) return;
    const FlatEnds flat(painter);
    painter.drawLine(from, to);
}

void Polyline(QPainter& painter, const QPoint* points, int count) {
    if (count < 2) return;
    const FlatEnds flat(painter);
    painter.drawPolyline(points, count);
}

void FillRect(QPainter& painter, int left, int top, int right, int bottom, const QColor& colour) {
    if (right <= left || bottom <= top) return;
    painter.fillRect(left, top, right - left, bottom - top, colour);
}

void FillRect(QPainter& painter, const Rect& rect, const QColor& colour) {
    FillRect(painter, rect.left, rect.top, rect.right, rect.bottom, colour);
}

void Rectangle(QPainter& painter, const Rect& rect) {
    const int left = std::min(rect.left, rect.right);
    const int right = std::max(rect.left, rect.right);
    const int top = std::min(rect.top, rect.bottom);
    const int bottom = std::max(rect.top, rect.bottom);
    if (right - left < 1 || bottom - top < 1) return;
    FillRect(painter, left, top, right, bottom, Qt::white);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the size given, hence the - 1: for 0 to 10 it
    // runs along pixels 0 and 9, inside the fill.
    painter.drawRect(left, top, right - left - 1, bottom - top - 1);
    painter.restore();
}

QFont Font(const QString& family, int height, int weight) {
    QFont font(family);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setStyleStrategy(QFont::NoAntialias);
    if (height < 0) {
        // A negative height is the em size itself; zero leaves the default size.
        font.setPixelSize(-height);
    } else if (height > 0) {
        // A cell height includes the internal leading: scale the em size so
        // that ascent + descent comes to `height`.
        font.setPixelSize(height);
        const QFontMetrics metrics(font);
        const int cell = metrics.ascent() + metrics.descent();
        // For height 16 and a measured cell of 20, 256 / 20 gives 12 pixels.
        if (cell > 0) font.setPixelSize(std::max(1, height * height / cell));
    }
    return font;
}

QFont ScaledFont(QFont font, double scale) {
    // Qt reports -1 here for a font sized in points, which is then scaled in points.
    if (font.pixelSize() > 0)
        font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * scale)));
    else
        font.setPointSizeF(std::max(1.0, font.pointSizeF() * scale));
    return font;
}

void TextOut(QPainter& painter, int x, int y, const QString& text, bool alignRight) {
    const QFontMetrics metrics(painter.font());
    const int left = alignRight ? x - metrics.horizontalAdvance(text) : x;
    // Qt places text by its baseline, so the ascent is added to make y the top.
    painter.drawText(left, y + metrics.ascent(), text);
}

}  // namespace gdi
