// The legend of the screen page and the statistics table under each
// section's curves.
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <vector>

#include "analysis/algorithm.h"
#include "document/veltor_doc.h"
#include "print/print_view.h"

namespace {

int Trunc(double value) { return curves::Trunc(value); }

QString Format(const char* format, double value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromLatin1(text);
}

}  // namespace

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
        const int y = Trunc(rect.top + i * (h - a) * 0.25);
        gdi::LineTo(painter, {rect.left, y}, {rect.right, y});
        gdi::TextOut(painter, x, rect.top + h / 20 + (i * h) / 4, kLabels[i - 1]);
    }
    const int y = Trunc(rect.top + (3 * h) / 4 + a);
    gdi::LineTo(painter, {rect.left, y}, {rect.right, y});
    painter.restore();
}

// The screen (kind -1) draws three columns: mean, deviation, critical value.
// The caption column beside the first section of a printed page belongs to
// the page code.
void CPrintView::DrawStatisticsTable(QPainter& painter, const SectionArray& sections, int index,
                                     int kind, const gdi::Rect& box) {
    if (box.left == box.right || box.top == box.bottom) return;
    CSamList* section =
        index >= 0 && index < kSectionCount ? sections[static_cast<size_t>(index)] : nullptr;
    CVeltorDoc& doc = Doc();
    const PrintSettings& setup = doc.m_printSetup;
    const bool preview = doc.m_nPreviewMark == 1;
    gdi::Rect rect = box;
    int rows = 4;
    if (setup.defectColumn == 0 && preview) {
        rows = 3;
        rect.bottom = rect.top + (3 * rect.Height()) / 4;
    }
    const int W = rect.Width();
    const int H = rect.Height();
    painter.save();
    painter.setPen(gdi::SolidPen(Qt::black));
    gdi::Rectangle(painter, rect);

    const bool wide = kind != -1 && (setup.showDeviation || setup.showMinimum);
    const int columns = wide ? 4 : 3;
    const int unit = wide ? 40 : 20;
    for (int k = 1; k < columns; ++k)
        gdi::LineTo(painter, {rect.left + (k * W) / columns, rect.top},
                    {rect.left + (k * W) / columns, rect.bottom});
    const float a = static_cast<float>(H) * 0.25f / 10.0f;
    for (int k = 1; k < rows; ++k) {
        const int y = Trunc(k * (H - a) / rows + rect.top);
        gdi::LineTo(painter, {rect.left, y}, {rect.right, y});
    }
    if (setup.defectColumn == 1 || !preview) {
        const int y = Trunc(rect.top + (3 * H) / 4 + a);
        gdi::LineTo(painter, {rect.left, y}, {rect.right, y});
    }

    const bool minimum = setup.showMinimum && preview;
    const int t = rect.top + H / 25;
    QString captions[4] = {QStringLiteral("平均值"), QStringLiteral("标准差"),
                           QStringLiteral("临界值"), QStringLiteral("离差值")};
    if (minimum) {
        captions[1] = QStringLiteral("最小值");
        if (!setup.showDeviation) captions[3] = QStringLiteral("标准差");
    }
    for (int k = 0; k < columns; ++k)
        gdi::TextOut(painter, rect.left + (k * W) / columns + W / unit, t, captions[k]);
    if (!section || !doc.m_pAlgorithm || !IsSectionDrawable(section)) {
        painter.restore();
        return;
    }

    const curves::AnalysedRange range = curves::RangeOf(*section);
    const int first = range.start;
    const int last = range.end;
    const int n = range.Count();
    const int step = setup.decimation;
    const auto valuesOf = [&](const std::vector<float>& curve) {
        std::vector<float> values;
        if (n > 0 && last < static_cast<int>(curve.size()))
            values.assign(curve.begin() + first, curve.begin() + last + 1);
        return values;
    };
    const auto columnX = [&](int c) {
        if (c > 0) return rect.left + (c * W) / columns + W / unit;
        const bool shift = kind == 0 && setup.sectionsPerPage >= 1 && wide;
        return rect.left + W / unit + unit / 2 - (shift ? 15 : 0);
    };
    const bool thirdColumn =
        columns == 4 && ((minimum && !setup.showDeviation) || setup.showDeviation);
    const auto writeRow = [&](int y, float mean, float deviation, float lowest, float critical,
                              float cv, const char* meanFormat, const char* lowFormat) {
        gdi::TextOut(painter, columnX(0), y, Format(meanFormat, mean));
        gdi::TextOut(painter, columnX(1), y,
                     minimum ? Format(lowFormat, lowest) : Format(meanFormat, deviation));
        gdi::TextOut(painter, columnX(2), y, Format(meanFormat, critical));
        if (thirdColumn)
            gdi::TextOut(
                painter, columnX(3), y,
                setup.showDeviation ? Format("%.1f%%", cv * 100.0) : Format(meanFormat, deviation));
    };

    // Velocity: mean, deviation and Cv from the standard's evaluation.
    std::vector<float> speed = valuesOf(section->m_pSpeedCurve);
    float mean = 0.0f, deviation = 0.0f, cv = 0.0f;
    {
        std::vector<float> work = speed;
        doc.m_pAlgorithm->CalcSpeedCriticalEx(work.data(), static_cast<int>(work.size()),
                                              sections.data(), index, mean, deviation, cv, step);
    }
    std::vector<float> work = speed;
    const float speedMin =
        CAlgorithm::MinSelected(work.data(), static_cast<int>(work.size()), section, step);
    work = speed;
    const float speedCritical = doc.GetSpeedCritical(work.data(), static_cast<int>(work.size()),
                                                     sections.data(), index, step);
    writeRow(t + H / rows, mean, deviation, speedMin, speedCritical, cv, "%2.3f", "%.3f");

    // Amplitude, from the rebuilt curve.
    section->BuildAmplitudeCurve();
    const std::vector<float> amp = valuesOf(section->m_pAmpCurve);
    const int count = static_cast<int>(amp.size());
    const auto stat = [&](auto function) {
        std::vector<float> copy = amp;
        return function(copy.data(), count, section, step);
    };
    const float ampMean = stat(CAlgorithm::MeanSelected);
    const float ampDeviation = stat(CAlgorithm::StdDevSelected);
    const float ampCv = stat(CAlgorithm::CvSelected);
    const float ampMin = stat(CAlgorithm::MinSelected);
    float ampCritical = 0.0f;
    const size_t entry = static_cast<size_t>(index);
    if (entry < doc.m_header.m_ampRange.size() && doc.m_header.m_ampRange[entry].m_bManual) {
        ampCritical = section->m_fAmpCritical;
    } else {
        std::vector<float> copy = amp;
        ampCritical = doc.m_pAlgorithm->CalcAmpCritical(copy.data(), count, section, step);
    }
    writeRow(t + (2 * H) / rows, ampMean, ampDeviation, ampMin, ampCritical, ampCv, "%3.1f",
             "%.2f");

    if (setup.defectColumn == 1) {
        QFont font = painter.font();
        font.setLetterSpacing(QFont::PercentageSpacing, 50);
        painter.setFont(font);
        for (int j = 0; j < 3; ++j) {
            const float start = section->m_fDefect[j];
            const float end = section->m_fDefect[j + 5];
            if (start == -1.0f) continue;
            QString text;
            if (end > 5e-6f) text = Format("%.2f-", start) + Format("%.2f", end);
            gdi::TextOut(painter, rect.left + (j * W) / columns + W / 60, t + (3 * H) / 4, text);
        }
    }
    painter.restore();
}
