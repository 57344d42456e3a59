// The rays of a section, the pile's class column and a section's class
// panel.
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/algorithm.h"
#include "document/section_judgement.h"
#include "document/veltor_doc.h"
#include "drawing/draw_ana_curve.h"

namespace {

float ValueAt(const std::vector<float>& curve, int index) {
    return index >= 0 && index < static_cast<int>(curve.size()) ? curve[static_cast<size_t>(index)]
                                                                : 0.0f;
}

// Where the figures "2" and "3" of the class column's head band stand and
// where their ticks start: the ticks rise a third of the band from its
// bottom and the figures stand a quarter of their height over them; in a
// band too low for both the figures keep its top and the ticks shorten, so
// that no tick runs into a figure.
struct ClassMarks {
    int baseline;
    int tickTop;
};

ClassMarks LayoutClassMarks(const gdi::Rect& band, const QFont& font) {
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(QStringLiteral("23"));
    const int gap = std::max(1, static_cast<int>(std::ceil(ink.height() / 4)));
    const int tickTop = band.bottom - (band.bottom - band.top) / 3;
    const int baseline = tickTop - gap - static_cast<int>(std::ceil(ink.bottom()));
    const int highest = band.top - static_cast<int>(std::floor(ink.top()));
    if (baseline >= highest) return {baseline, tickTop};
    return {highest, highest + static_cast<int>(std::ceil(ink.bottom())) + gap};
}

}  // namespace

void CDrawAnaCurve::DrawRays(const SectionArray& sections, float span, int index,
                             float pointSpacing, const gdi::Rect& rect, QPainter& painter) {
    CSamList* section =
        index >= 0 && index < kSectionCount ? sections[static_cast<size_t>(index)] : nullptr;
    if (!section || !(pointSpacing > 0.0f) || !(span > 0.0f)) return;
    const curves::AnalysedRange range = curves::RangeOf(*section);
    if (range.Empty()) return;
    const float heightDiff = std::fabs(section->m_fHeightDiff);
    const int skipped = curves::Trunc(heightDiff / pointSpacing);

    // The critical values the section panel shows, whatever road set the
    // analysed range.
    CalcCriticalValue(sections, index, 0);
    const float speedCritical = ClampToRange(m_fCritical, m_nSpeedMax, m_nSpeedMin);
    CalcCriticalValue(sections, index, 1);
    const float ampCritical = ClampToRange(m_fCritical, m_nAmpMax, m_nAmpMin);

    const int count = std::max(0, range.Count() - skipped - range.trailing - range.leading);
    const auto y = [&](float d) {
        return curves::Trunc(static_cast<float>(rect.top) +
                             d / span * static_cast<float>(rect.bottom - rect.top));
    };
    const QPen red = gdi::SolidPen(Qt::red);
    for (int k = 0; k < count; ++k) {
        const float d = static_cast<float>(range.trailing + k) * pointSpacing;
        // Section 0 slopes down to the right, every other one down to the left.
        const QPoint from(rect.left, index == 0 ? y(d) : y(d + heightDiff));
        const QPoint to(rect.right, index == 0 ? y(d + heightDiff) : y(d));
        gdi::LineTo(painter, from, to);
        const int point = range.end - range.trailing - k;
        if (ValueAt(section->m_pSpeedCurve, point) < speedCritical ||
            ValueAt(section->m_pAmpCurve, point) < ampCritical) {
            painter.save();
            painter.setPen(red);
            gdi::LineTo(painter, from, to);
            painter.restore();
        }
    }
}

void CDrawAnaCurve::DrawClassColumn(const SectionArray& sections, float span, float extraHeight,
                                    const gdi::Rect& rect, QPainter& painter) {
    gdi::FillRect(painter, rect, Qt::white);
    // The rectangle is in the device's y-down pixels on every device.
    const gdi::Rect header{rect.left, rect.top, rect.right, rect.top + m_nAxisSize};
    const ClassMarks marks = LayoutClassMarks(header, painter.font());
    const QFontMetrics metrics(painter.font());
    for (int klass : {2, 3}) {
        const int x = rect.left + (klass - 1) * rect.Width() / 3;
        if (marks.tickTop < header.bottom)
            gdi::LineTo(painter, {x, marks.tickTop}, {x, header.bottom});
        const QString text = QString::number(klass);
        painter.save();
        painter.setPen(Qt::black);
        painter.drawText(x - metrics.horizontalAdvance(text) / 2, marks.baseline, text);
        painter.restore();
    }
    const gdi::Rect body{rect.left, header.bottom, rect.right,
                         rect.bottom + static_cast<int>(extraHeight)};
    gdi::Rectangle(painter, body);

    const auto shown = std::find_if(sections.begin(), sections.end(), [](const CSamList* section) {
        return section && section->m_bShown;
    });
    if (shown == sections.end()) return;
    const CSamList& first = **shown;
    std::vector<int> classes(static_cast<size_t>(first.GetCount()));
    if (classes.empty() || !CombinePileClass(sections.data(), classes.data(), first.GetCount()))
        return;
    const std::vector<float> values(classes.begin(), classes.end());
    DrawCurve(painter, first, span, curves::FromPoint(values, curves::RangeOf(first).start), 4, 1,
              false, false, -1, body);
}

void CDrawAnaCurve::RenderCurvePanel(const CSamList& section, float span, const gdi::Rect& rect) {
    const int width = std::max(1, rect.Width() + 1);
    const int height = std::max(1, rect.Height());
    m_pMemBitmap = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
    m_pMemBitmap->fill(Qt::white);
    QPainter painter(m_pMemBitmap.get());
    DrawCurvePanel(span, {0, 0, rect.Width(), rect.Height()}, painter, section);
}

void CDrawAnaCurve::DrawCurvePanel(float span, const gdi::Rect& rect, QPainter& painter,
                                   const CSamList& section) {
    gdi::FillRect(painter, rect, Qt::white);
    painter.save();
    painter.setPen(gdi::SolidPen(Qt::black));
    painter.setFont(m_font);
    const gdi::Rect band{rect.left, rect.bottom - m_nAxisSize, rect.right, rect.bottom};
    gdi::LineTo(painter, {band.left, band.top}, {band.right, band.top});
    DrawValueAxis(curves::kAxisBottom, 1.0f, 4.0f, "", false, 5, false, band, painter);
    gdi::LineTo(painter, {rect.right, rect.top}, {rect.right, band.top});

    // The classes the section's judgement in use graded (JudgeInUse); an
    // unjudged section has none.
    if (ShownVerdict(m_doc, section).judged())
        DrawCurve(painter, section, span,
                  curves::FromPoint(section.m_pClassCurve, curves::RangeOf(section).start), 4, 1,
                  true, false, -1, {rect.left, rect.top, rect.right, rect.bottom - m_nAxisSize});
    painter.restore();
}
