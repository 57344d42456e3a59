/*
 * Draws one measuring point's wave as a picture with a header table, a time scale, an amplitude
 * scale and vertical lines at the arrival and the peak. DrawWavePicture sets the pen and font that
 * all the helpers then use, and label sizes are measured from that same font. DrawAxisScale runs
 * both scales, which take their tick spacing from CalcAxisSteps. The amplitude scale hands back
 * the boxes of its labels so that the unit can be placed clear of them.
 */
#include "drawing/bmp_out.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "drawing/number_text.h"
#include "drawing/qt_text.h"
#include "model/helpers.h"
#include "model/instrument_model.h"
#include "model/pile_header_record.h"
#include "model/print_settings.h"
#include "model/sam_list.h"
#include "model/sam_node.h"

namespace {

// The picture's layout in pixels.
constexpr int kLeft = 5;
constexpr int kRight = 815;
constexpr int kPlotWidth = kRight - kLeft;  // 810
constexpr int kGridRows[] = {5, 45, 85};
// Left edges of five cells, each kHeaderCellWidth apart: 5 + 162 = 167, and so on to 653. The last
// cell ends at 815, which is kRight, so these values have to change together.
constexpr int kGridColumns[] = {5, 167, 329, 491, 653};
constexpr int kHeaderCellWidth = 162;
// The middle of the plot's height, (85 + 495) / 2. DrawAmplitudeScale works out the same middle
// from its band, so moving one without the other would shift the scale against the wave.
constexpr int kZeroLine = 290;
constexpr int kPlotBottom = 495;
constexpr const char* kTopCaptions[] = {"桩号:", "桩长:", "桩径:", "剖面:", "深度:"};
constexpr const char* kBottomCaptions[] = {"增益:", "跨距:", "声速:", "日期:", "仪器:"};

float depthAt(const CSamList& section, int index) {
    // An index outside the section takes the nearest end point, so -1 reads the first one; an
    // empty section gives depth 0.
    const int count = section.GetCount();
    if (count == 0) return 0.0f;
    return section.GetNode(std::clamp(index, 0, count - 1))->m_fSourDepth;
}

// The tube's label in the tube-symbol style: 1.., A.. or a...
char tubeLetter(int tube, int style) {
    // Tubes count from 0: tube 2 becomes 'C' in style 1, 'c' in style 2 and '3' in any other
    // style.
    const char first = style == 1 ? 'A' : style == 2 ? 'a' : '1';
    return static_cast<char>(first + tube);
}

}  // namespace

// Asked for at the thinnest weight, which Arial does not have: it is drawn
// at its normal weight (a thinner stand-in loses the decimal points).
CBMPOut::CBMPOut() : m_fontLarge(gdi::Font(QStringLiteral("Arial"), 14, QFont::Normal)) {
    // Black and white only: the picture goes to a 1-bit file.
    m_fontLarge.setStyleStrategy(QFont::NoAntialias);
}

AxisSteps CBMPOut::CalcAxisSteps(int rangeEnd, int start, int pixelStart, int pixelEnd) {
    AxisSteps steps;
    // Widened before subtracting, so two distant ints cannot overflow.
    const long long span = static_cast<long long>(rangeEnd) - start;
    float major = 1.0f;
    // Finds the largest power of ten not above the span, and at least 1. A span of 2000 leaves
    // 200, 20 and 2 in turn, so major becomes 1000 and minor 200.
    for (long long rest = std::llabs(span) / 10; rest > 0; rest /= 10) major *= 10.0f;
    steps.major = major;
    steps.minor = major / 5.0f;
    // The first multiple strictly above start: with major 100, a start of 100 gives 200. A
    // negative start could give 0 or less, so the next line raises the result to one major step.
    steps.firstMajor = (std::floor(static_cast<float>(start) / major) + 1.0f) * major;
    if (steps.firstMajor < major) steps.firstMajor = major;
    // Unlike firstMajor this may equal start: with minor 20, a start of 100 gives 100, and 105
    // gives 120.
    steps.firstMinor =
        start <= 0 ? 0.0f : std::ceil(static_cast<float>(start) / steps.minor) * steps.minor;
    // Guards the division by the span. A span of 500 over 810 pixels gives 1.62 pixels a unit, so
    // a major step of 100 takes 162 pixels and a minor one 32.4.
    if (span > 0) {
        const float perUnit = static_cast<float>(pixelEnd - pixelStart) / static_cast<float>(span);
        steps.majorPixels = perUnit * steps.major;
        steps.minorPixels = perUnit * steps.minor;
    }
    return steps;
}

bool CBMPOut::DrawWavePicture(QImage& out, const CSamList& section, int sectionSlot,
                              const CSamNode& point, const PileHeaderRecord& header, int pointIndex,
                              const PrintSettings& settings) const {
    // Leaves `out` untouched, as it is assigned only after the drawing is finished.
    if (!point.HasWave()) return false;
    QImage picture(kWaveWidth, kWaveHeight, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(gdi::SolidPen(Qt::black));
    painter.setFont(m_fontLarge);
    DrawHeaderGrid(painter, section, sectionSlot, point, header, pointIndex, settings);

    // A gain of 4 gives a full scale of 500. A gain of 0 would divide by zero, so it becomes 0,
    // which DrawAmplitudeScale takes as no scale.
    const int fullScale =
        point.m_fGain == 0.0f ? 0 : static_cast<int>(2.0f / point.m_fGain * 1000.0f);
    // The x scale is the header's wave length; a shorter wave is drawn as
    // far as it goes.
    const int n = header.m_nSamples > 0 ? header.m_nSamples : point.m_pWave.size();
    DrawAxisScale(painter, kWaveWidth, kWaveHeight, n, fullScale, section.m_fSampleInterval,
                  point.m_fDelay, {kLeft, 475, kRight, kPlotBottom}, {kLeft, 85, 25, kPlotBottom});
    gdi::LineTo(painter, {kLeft, kZeroLine}, {kRight, kZeroLine});

    const int drawn = std::min(n, point.m_pWave.size());
    std::vector<QPoint> line;
    line.reserve(static_cast<std::size_t>(drawn) + 1);
    // The curve starts on the zero line at the left edge, hence the one extra point reserved
    // above.
    line.emplace_back(kLeft, kZeroLine);
    for (int k = 0; k < drawn; ++k) {
        const int sample = point.m_pWave[k];
        // Multiplying before dividing keeps the integer arithmetic useful, since k / n alone would
        // be 0. Sample 512 of 1024 lands at x = 410. Vertically, 2048 is the zero line at 290, a
        // sample of 0 falls to 495 and 4095 rises to 86, which keeps that range inside the plot.
        line.emplace_back(kLeft + kPlotWidth * k / n,
                          kZeroLine - ((410 * (sample - 2048)) / 2) / 2048);
    }
    gdi::Polyline(painter, line.data(), static_cast<int>(line.size()));

    // A negative arrival is drawn at the left edge.
    const int arrivalX = kLeft + kPlotWidth * std::max(point.m_nArrival, 0) / n;
    const int peakX = kLeft + kPlotWidth * point.m_nPeak / n;
    gdi::LineTo(painter, {arrivalX, 85}, {arrivalX, kPlotBottom});
    gdi::LineTo(painter, {peakX, 85}, {peakX, kPlotBottom});
    // Painting has to end before the image is handed over.
    painter.end();
    out = picture;
    return true;
}

void CBMPOut::DrawHeaderGrid(QPainter& painter, const CSamList& section, int sectionSlot,
                             const CSamNode& point, const PileHeaderRecord& header, int pointIndex,
                             const PrintSettings& settings) const {
    for (int y : kGridRows) gdi::LineTo(painter, {kLeft, y}, {kRight, y});
    for (int x : kGridColumns) gdi::LineTo(painter, {x, 5}, {x, 85});
    for (int c = 0; c < 5; ++c) {
        gdi::TextOut(painter, 20 + kHeaderCellWidth * c, 20, QString::fromUtf8(kTopCaptions[c]));
        gdi::TextOut(painter, 20 + kHeaderCellWidth * c, 60, QString::fromUtf8(kBottomCaptions[c]));
    }

    // Depths are printed relative to the one at m_nLastPoint. With 30.5 at the first point and 0.5
    // at the last, the length cell shows 30.00m, and a point at 10.5 shows 10.00m.
    const float shallowDepth = depthAt(section, section.m_nLastPoint);
    gdi::TextOut(painter, 96, 20, toQt(header.m_strPileNo));
    gdi::TextOut(
        painter, 243, 20,
        formatNumber("%3.2f", depthAt(section, section.m_nFirstPoint) - shallowDepth) + "m");
    gdi::TextOut(painter, 405, 20, formatNumber("%4.0f", header.m_fDiameter) + "mm");
    // One model builds the section name from its two tube numbers, the other looks it up by
    // section slot in the chosen alias table. For any other model, or a slot out of range, the
    // cell keeps only its caption.
    if (header.m_strModel == "TKZ-MW") {
        const int style = settings.tubeSymbols;
        gdi::TextOut(painter, 557, 20, QString(QChar(tubeLetter(section.m_nTube1, style))));
        gdi::TextOut(painter, 567, 20, QStringLiteral(" ― "));
        gdi::TextOut(painter, 587, 20, QString(QChar(tubeLetter(section.m_nTube2, style))));
    } else if (header.m_strModel == "TKZ-MWCT" && sectionSlot >= 0 && sectionSlot < kSectionCount) {
        const int table = std::clamp(settings.tubeSymbols, 0, kAliasTableCount - 1);
        gdi::TextOut(painter, 557, 20,
                     toQt(header.m_strSecAlias[static_cast<std::size_t>(table)]
                                              [static_cast<std::size_t>(sectionSlot)]));
    }
    gdi::TextOut(painter, 729, 20, formatNumber("%3.2f", point.m_fSourDepth - shallowDepth) + "m");

    gdi::TextOut(painter, 96, 60, formatNumber("%3.0f", point.m_fGain));
    gdi::TextOut(painter, 243, 60, formatNumber("%.0f", section.m_fSpacing * 1000.0f) + "mm");
    const auto& speeds = section.m_pSpeedCurve;
    // A point without an entry in the speed curve prints 0.000km/s.
    const float speed = pointIndex >= 0 && pointIndex < static_cast<int>(speeds.size())
                            ? speeds[static_cast<std::size_t>(pointIndex)]
                            : 0.0f;
    gdi::TextOut(painter, 405, 60, formatNumber("%2.3f", speed) + "km/s");
    gdi::TextOut(painter, 557, 60, toQt(DateWithoutTime(header.m_strDate)));
    gdi::TextOut(painter, 729, 60, toQt(PrintedInstrumentModel(header, settings.instrumentModel)));
}

void CBMPOut::DrawAxisScale(QPainter& painter, int width, int height, int samples, int fullScaleMv,
                            float interval, float delay, const gdi::Rect& timeBand,
                            const gdi::Rect& ampBand) const {
    gdi::LineTo(painter, {5, 5}, {5, height - 5});
    gdi::LineTo(painter, {width - 5, 5}, {width - 5, height - 5});
    gdi::LineTo(painter, {5, height - 5}, {width - 5, height - 5});
    // The amplitude scale comes first because the unit's place depends on its labels. It also
    // receives the top of the time band, below which it must not write.
    const std::vector<QRect> labels =
        DrawAmplitudeScale(painter, fullScaleMv, ampBand, timeBand.top);
    DrawTimeScale(painter, samples, interval, delay, timeBand);
    gdi::TextOut(painter, width - 20, height - 50, QStringLiteral("us"));
    // The unit heads the amplitude labels, where the full-scale value often
    // stands too: it moves right past every label it would cover.
    const QString unit = QStringLiteral("mv");
    const QFontMetrics metrics(painter.font());
    QRect unitBox(20, 86, metrics.horizontalAdvance(unit), metrics.height());
    // A move can push the unit onto a label already checked, so the pass repeats until nothing
    // moves. It ends because each move goes right, past the label that was hit, and that label
    // cannot be hit again.
    for (bool moved = true; moved;) {
        moved = false;
        for (const QRect& label : labels)
            if (label.intersects(unitBox)) {
                unitBox.moveLeft(label.right() + 1 + metrics.averageCharWidth());
                moved = true;
            }
    }
    gdi::TextOut(painter, unitBox.left(), unitBox.top(), unit);
}

std::vector<QRect> CBMPOut::DrawAmplitudeScale(QPainter& painter, int fullScaleMv,
                                               const gdi::Rect& band, int timeBandTop) const {
    std::vector<QRect> labels;
    // A gain of 0 has no full scale: the band keeps its frame only.
    if (fullScaleMv <= 0) return labels;
    const QFontMetrics metrics(painter.font());
    // Each text is recorded as it is drawn, so the returned boxes match what is on the picture.
    const auto label = [&](int x, int y, const QString& text) {
        gdi::TextOut(painter, x, y, text);
        labels.emplace_back(x, y, metrics.horizontalAdvance(text), metrics.height());
    };
    const int middle = (band.top + band.bottom) / 2;
    const int centreX = (band.left + band.right) / 2;
    const AxisSteps steps = CalcAxisSteps(fullScaleMv, 0, band.top, middle);
    const float pixelsPerMv =
        static_cast<float>(middle - band.top) / static_cast<float>(fullScaleMv);
    const int textHeight = metrics.height();
    // With fewer than two major steps in range, the major labels alone would say too little. A
    // full scale of 1000 has one major step, so minor ticks get labels too; 500 has five steps of
    // 100 and needs none.
    const bool labelMinors = static_cast<float>(fullScaleMv) / steps.major < 2.0f;

    // The same positive values are walked twice, first above the middle and then mirrored below it
    // with a minus sign on the labels.
    for (int sign : {1, -1}) {
        const auto yOf = [&](float value) {
            return middle - sign * static_cast<int>(std::lround(value * pixelsPerMv));
        };
        for (float value = steps.firstMajor; value <= static_cast<float>(fullScaleMv);
             value += steps.major) {
            const int y = yOf(value);
            gdi::LineTo(painter, {centreX, y}, {band.left, y});
            // The tick is drawn in any case; only text that would reach the time band is left out.
            // At full scale the lower end sits at y = 495, so its label is dropped.
            if (y + textHeight < timeBandTop)
                label(band.left + band.Width() * 3 / 4, y, formatNumber("%.0f", sign * value));
        }
        int tick = 0;
        // Starts one step in, because value 0 is the middle line itself. Only odd ticks get a
        // label: at a full scale of 1000 the minor step is 200, so 400 and 800 are written.
        for (float value = steps.firstMinor + steps.minor; value <= static_cast<float>(fullScaleMv);
             value += steps.minor, ++tick) {
            const int y = yOf(value);
            gdi::LineTo(painter, {band.left, y}, {band.left + band.Width() / 5, y});
            if (labelMinors && tick % 2 == 1 && y + textHeight < timeBandTop)
                label(band.left + band.Width() / 2, y, formatNumber("%.0f", sign * value));
        }
    }
    return labels;
}

void CBMPOut::DrawTimeScale(QPainter& painter, int samples, float interval, float delay,
                            const gdi::Rect& band) const {
    // 1000 samples at an interval of 0.5 with a delay of 100 run from 100 to 600.
    const int end = static_cast<int>(static_cast<float>(samples) * interval + delay);
    const int start = static_cast<int>(delay);
    // Written before the range check, so the delay appears even when there is no range to draw.
    gdi::TextOut(painter, band.left + 2, band.top, formatNumber("%3.0f", delay));
    // An empty range would make the pixel scale below divide by zero.
    if (end <= start) return;
    const AxisSteps steps = CalcAxisSteps(end, start, band.left, band.right);
    const float pixelsPerUs = static_cast<float>(band.Width()) / static_cast<float>(end - start);
    const auto xOf = [&](float value) {
        return band.left +
               static_cast<int>(std::lround((value - static_cast<float>(start)) * pixelsPerUs));
    };
    const int middle = (band.top + band.bottom) / 2;
    // Keeps about three characters clear after the delay text at the left end; a major label that
    // would start there is skipped, though its tick stays.
    const int labelLimit = band.left + 2 + 3 * QFontMetrics(painter.font()).averageCharWidth();
    for (float value = steps.firstMajor; value <= static_cast<float>(end); value += steps.major) {
        const int x = xOf(value);
        gdi::LineTo(painter, {x, middle}, {x, band.bottom});
        // The label starts one minor step left of its tick. For a range of 100 to 600 over 810
        // pixels from x = 5, the tick for 200 is at 167 and its text starts at 135.
        const int labelX = x - static_cast<int>(steps.minorPixels);
        if (labelX > labelLimit)
            gdi::TextOut(painter, labelX, band.top, formatNumber("%4.0f", value));
    }
    for (float value = steps.firstMinor; value <= static_cast<float>(end); value += steps.minor) {
        if (value < static_cast<float>(start)) continue;
        const int x = xOf(value);
        gdi::LineTo(painter, {x, band.bottom - band.Height() / 5}, {x, band.bottom});
    }
}
