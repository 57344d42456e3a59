#include "pages/cell_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace pages {

gdi::Rect CellTextRect(const gdi::Rect& cell, int textWidth, int zeroWidth, int textHeight) {
    gdi::Rect r = cell;
    if (textWidth < r.right - r.left) {
        r.left += zeroWidth / 2;
        r.right -= zeroWidth / 2;
    }
    const int top = r.top + (r.bottom - r.top - textHeight) / 2;
    const int d = r.bottom - top, e = r.bottom - r.top;
    if ((0 <= d && d < e) || (e < d && d <= 0) || (d == 0 && e == 0))
        return {r.left, top, r.right, r.bottom};
    const int s = d > 0 ? 1 : -1;
    return {r.left, r.top + s, r.right, r.bottom - s};
}

void DrawCellText(PageSurface& surface, const QString& text, int flags, const gdi::Rect& cell) {
    QPainter& painter = surface.Painter();
    painter.setBackgroundMode(Qt::TransparentMode);
    const QFontMetrics metrics(painter.font());
    const int zero = surface.PageLength(metrics.horizontalAdvance(QLatin1Char('0')));
    const int width = surface.PageLength(metrics.horizontalAdvance(text));
    const QRect device = surface.Map(cell);
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, std::max(1, device.width()), 100000),
                                               Qt::TextWordWrap | Qt::AlignHCenter, text);
    // The wrapped height measured toward the page bottom, in page units.
    const int height = -surface.Sigma() * surface.PageLength(wrapped.height());
    const gdi::Rect place = CellTextRect(cell, width, zero, height);
    painter.save();
    painter.setPen(Qt::black);
    painter.drawText(surface.Map(place), flags | Qt::TextWordWrap, text);
    painter.restore();
}

}  // namespace pages
