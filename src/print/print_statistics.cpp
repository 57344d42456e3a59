// The legend of the screen page and the statistics table under each
// section's curves.
#include <QPainter>

#include "pages/statistics_table.h"
#include "print/print_view.h"

void CPrintView::DrawScreenLegend(QPainter& painter, const gdi::Rect& rect) {
    painter.save();
    painter.setPen(gdi::SolidPen(Qt::black));
    gdi::Rectangle(painter, rect);
    const int h = rect.bottom - rect.top;
    const float a = static_cast<float>(h) * 0.25f / 10.0f;
    const int x = rect.left + (rect.right - rect.left) / 40 + 4;
    static const QString kLabels[3] = {QStringLiteral("V(km/s)"), QStringLiteral("A (dB)"),
                                       QStringLiteral("D (m)")};
    for (int i = 1; i <= 3; ++i) {
        const int y = curves::Trunc(rect.top + i * (h - a) * 0.25);
        gdi::LineTo(painter, {rect.left, y}, {rect.right, y});
        gdi::TextOut(painter, x, rect.top + h / 20 + (i * h) / 4, kLabels[i - 1]);
    }
    const int y = curves::Trunc(rect.top + (3 * h) / 4 + a);
    gdi::LineTo(painter, {rect.left, y}, {rect.right, y});
    painter.restore();
}

// The table is shared with the printed pages; the screen passes kind -1.
void CPrintView::DrawStatisticsTable(QPainter& painter, const SectionArray& sections, int index,
                                     int kind, const gdi::Rect& box) {
    pages::DrawStatisticsTable(painter, Doc(), sections, index, kind, box, {}, m_bEditPending);
}
