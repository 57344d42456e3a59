// The depth and value axes of a curve page, the critical values of a
// section and their vertical lines.
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <vector>

#include "analysis/algorithm.h"
#include "document/section_judgement.h"
#include "document/veltor_doc.h"
#include "drawing/draw_ana_curve.h"
#include "drawing/window_text_font.h"

namespace {

// Ticks in the painter's pen; the texts in black, as the drawing code's
// text colour stays black whatever pen is selected.
void PaintAxis(QPainter& painter, const curves::AxisDrawing& axis) {
    for (const QLine& tick : axis.ticks) gdi::LineTo(painter, tick.p1(), tick.p2());
    if (axis.labels.empty()) return;
    painter.save();
    painter.setPen(Qt::black);
    const QFont font = painter.font();
    for (const curves::AxisLabel& label : axis.labels) {
        painter.setFont(label.scale < 1.0 ? gdi::ScaledFont(font, label.scale) : font);
        gdi::TextOut(painter, label.x, label.y, label.text);
    }
    painter.restore();
}

}  // namespace

void CDrawAnaCurve::FitAxesToScreenFont(const QFont& screenFont) {
    m_font = WindowTextFont(screenFont);
    const int text = QFontMetrics(m_font).height();
    // The top band's numbers stand above ticks of a third of its height;
    // the bottom band's fill its lower half; the depth axis holds "00.00".
    m_nTopBand = (3 * text + 1) / 2 + 1;
    m_nAxisSize =
        std::max(2 * text, QFontMetrics(m_font).horizontalAdvance(QStringLiteral("00.00")) + 2);
}

void CDrawAnaCurve::DrawDepthAxis(float span, float start, const gdi::Rect& rect, QPainter& painter,
                                  int reach, float labelStep) {
    const QFontMetrics metrics = painter.fontMetrics();
    const curves::DepthLabelMetrics labels{
        metrics.height(),
        [&metrics](const QString& text) { return metrics.horizontalAdvance(text); }, reach,
        labelStep};
    PaintAxis(painter, curves::DepthAxisGeometry(span, start, rect, labels));
}

void CDrawAnaCurve::DrawValueAxis(int kind, float min, float max, const std::string& unit,
                                  bool reversed, int divisions, bool minorLabels,
                                  const gdi::Rect& band, QPainter& painter) {
    const curves::ValueAxisSpec spec{kind, min, max, unit, reversed, divisions, minorLabels};
    const QFontMetrics metrics(painter.font());
    const curves::ValueLabelMetrics labels{
        metrics.averageCharWidth(), metrics.height(),
        [&metrics](const QString& text) { return metrics.horizontalAdvance(text); }};
    PaintAxis(painter, curves::ValueAxisGeometry(spec, band, labels));
}

// The value the section panel, the popups and the dialogs show too.
void CDrawAnaCurve::CalcCriticalValue(const SectionArray& sections, int index, int kind) {
    const CriticalValues values = ShownCriticalValues(m_doc, sections.data(), index);
    m_fCritical = kind == 0 ? values.speed : values.amp;
}

void CDrawAnaCurve::DrawCriticalLine(const SectionArray& sections, int index, int kind,
                                     bool reversed, bool pattern, bool dashed, int widthStyle,
                                     const gdi::Rect& plot, QPainter& painter) {
    if (m_bShowCritical != 1) return;
    CalcCriticalValue(sections, index, kind);
    // A section the standards do not judge has no critical value to draw.
    if (index < 0 || index >= kSectionCount || !sections[static_cast<size_t>(index)] ||
        !ShownVerdict(m_doc, *sections[static_cast<size_t>(index)]).judged())
        return;
    float value = m_fCritical;
    const int max = kind == 0 ? m_nSpeedMax : m_nAmpMax;
    const int min = kind == 0 ? m_nSpeedMin : m_nAmpMin;
    value = ClampToRange(value, max, min);
    m_fCritical = value;
    if (max == min) return;

    // The amplitude axis runs right to left unless it is reversed.
    const bool fromMax = kind == 0 ? reversed : !reversed;
    const float offset =
        fromMax ? static_cast<float>(max) - value : value - static_cast<float>(min);
    QPen pen = gdi::SolidPen(Qt::black);
    if (pattern && dashed) {
        if (kind == 0)
            pen = widthStyle == 0 ? gdi::DashedPen(Qt::black, 1, {40, 8})
                                  : gdi::DashedPen(Qt::black, 5, {150, 20});
        else
            pen = widthStyle == 0 ? gdi::DashedPen(Qt::black, 1, {10, 10})
                                  : gdi::DashedPen(Qt::black, 5, {20, 20});
    } else if (pattern) {
        pen = gdi::SolidPen(Qt::black, widthStyle == 0 ? 1 : 10);
    }
    const int x =
        curves::Trunc(static_cast<float>(plot.left) + static_cast<float>(plot.right - plot.left) *
                                                          offset / static_cast<float>(max - min));
    painter.save();
    painter.setPen(pen);
    gdi::LineTo(painter, {x, plot.top}, {x, plot.bottom});
    painter.restore();
    (kind == 0 ? m_nSpeedCriticalX : m_nAmpCriticalX) = x;
}
