/*
 * Paints single measuring points of a wave train into a QPainter, as a trace in its slot or
 * enlarged in a band. DrawTrace, DrawBand and DrawBandSpectrum get their samples from DisplayWave,
 * which copies the stored wave and applies enhancement and filtering to the copy, so the node
 * stays as it was. DrawTrace then turns samples into heights, greys or palette colours through
 * small pure functions, corrected by the ratio of mean gain to the point's own gain. Horizontal
 * positions of samples come from SampleX, which keeps traces, fills and band lines in step.
 */
#include "drawing/trace_render.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QString>

#include "analysis/algorithm.h"
#include "drawing/gdi_adapter.h"
#include "drawing/pixel_trunc.h"
#include "model/sam_node.h"
#include "platform/numbers.h"
#include "signal/spectrum.h"
#include "signal/wave_filter.h"

namespace wavetrain {

// Indexed by ImageLevel::level. With a phase sign of +1 and greyLow below greyHigh, the highest
// samples get level 0, the blue end, and the lowest ones the red end.
const QRgb kImagePalette[15] = {
    qRgb(0, 0, 190),     qRgb(50, 50, 220),   qRgb(100, 100, 255), qRgb(6, 180, 200),
    qRgb(20, 180, 220),  qRgb(100, 200, 230), qRgb(100, 255, 255), qRgb(150, 150, 60),
    qRgb(200, 200, 100), qRgb(237, 247, 60),  qRgb(240, 240, 200), qRgb(196, 100, 0),
    qRgb(210, 80, 0),    qRgb(220, 40, 0),    qRgb(255, 0, 0)};

namespace {

// The sample value that lies on the zero line, the middle of the 0..4095 range EnhanceWave limits
// to.
constexpr int kZeroLevel = 2048;
constexpr float kFilterHighPassHz = 20000.0f;
constexpr float kFilterLowPassHz = 30000.0f;

int SampleX(int i, float pxPerSample) { return Trunc(static_cast<double>(i) * pxPerSample); }

// Adds one entry to each of the three lists, so equal indices belong to the same trace. Positions
// are rounded up, unlike SampleX: sample 101 at 0.5 pixels gives 51 here and 50 there. A null
// `marks` means the caller collects none.
void AppendMarks(const CSamNode& node, const TraceStyle& style, int y1, TraceMarks* marks) {
    if (!marks) return;
    const double s = style.pxPerSample;
    marks->peak.emplace_back(std::max(0, Trunc(std::ceil(node.m_nPeak * s))), y1);
    marks->arrival.emplace_back(std::max(0, Trunc(std::ceil(node.m_nArrival * s))), y1);
    // A spectrum index counts in lines that are spectrumRefine samples wide, so it is multiplied
    // back. Index 40 at refinement 2 and 1 pixel per sample lands at x = 80, where
    // DrawBandSpectrum puts it in a band 512 pixels wide for 512 samples.
    marks->spectrum.emplace_back(
        std::max(0, Trunc(node.m_nSpectrumIdx * s * std::max(1, style.spectrumRefine))), y1);
}

// Signed offset above the threshold of modes 2 and 3 (M_i).
double PositiveValue(int w, const TraceStyle& style, float ratio) {
    // The threshold is compared after the gain correction but before any magnification. With ratio
    // 1, threshold 100 and sign +1, sample 2148 gives exactly 0, which DrawPositivePhase leaves
    // out and DrawSegments keeps.
    return ((w - kZeroLevel) * static_cast<double>(ratio) - style.threshold) * style.phaseSign;
}

void DrawCurve(QPainter& painter, const std::vector<uint16_t>& wave, const TraceStyle& style,
               float y0, float y1, float ratio) {
    // Inner points of a level run add no pixel: they are left out, which
    // makes the thin traces of a long section several times cheaper.
    std::vector<QPoint> points;
    points.reserve(wave.size());
    for (size_t i = 0; i < wave.size(); ++i) {
        const QPoint point(SampleX(static_cast<int>(i), style.pxPerSample),
                           SampleY(wave[i], y0, y1, style, ratio, true));
        const size_t n = points.size();
        // Only the end of a level run moves on; its first point stays, so the slopes on both sides
        // start at the right x. Heights 5, 5, 5, 7 keep the points of samples 0, 2 and 3.
        if (n >= 2 && points[n - 1].y() == point.y() && points[n - 2].y() == point.y())
            points[n - 1] = point;
        else
            points.push_back(point);
    }
    gdi::Polyline(painter, points.data(), static_cast<int>(points.size()));
}

void DrawPositivePhase(QPainter& painter, const std::vector<uint16_t>& wave,
                       const TraceStyle& style, float y0, float y1, float ratio) {
    std::vector<QPoint> lobe;
    // Each lobe is a polyline of its own; one shared list would join neighbouring lobes across the
    // samples left out between them.
    const auto flush = [&] {
        gdi::Polyline(painter, lobe.data(), static_cast<int>(lobe.size()));
        lobe.clear();
    };
    for (size_t i = 0; i < wave.size(); ++i) {
        if (PositiveValue(wave[i], style, ratio) > 0) {
            lobe.emplace_back(SampleX(static_cast<int>(i), style.pxPerSample),
                              SampleY(wave[i], y0, y1, style, ratio, false));
        } else if (!lobe.empty()) {
            flush();
        }
    }
    // A lobe that reaches the last sample has no later sample to end it.
    flush();
}

void DrawSegments(QPainter& painter, const std::vector<uint16_t>& wave, const TraceStyle& style,
                  int y1, float ratio, bool highlight) {
    const int n = static_cast<int>(wave.size());
    int previous = -1;  // x where the open run's last piece ended; -1: no run
    for (int i = 0; i < n; ++i) {
        if (PositiveValue(wave[i], style, ratio) < 0) {
            // Forgetting the position keeps the next run from being joined to this one across the
            // gap.
            previous = -1;
            continue;
        }
        const int x = SampleX(i, style.pxPerSample);
        if (previous >= 0) {
            // A piece takes the grey of the sample at its right end. The first sample of a run
            // only sets the starting x, so a run of one sample paints nothing.
            const int g = SegmentGrey(wave[i], ratio);
            painter.setPen(gdi::SolidPen(highlight ? QColor(255, 0, 0) : QColor(g, g, g)));
            gdi::LineTo(painter, {previous, y1}, {x, y1});
        }
        previous = x;
    }
}

}  // namespace

void EnhanceWave(uint16_t* samples, int count, int pick3) {
    for (int i = 0; i < count; ++i) {
        const int w = samples[i];
        // Both branches scale the distance from 2047, by a third before the pick and by three from
        // it on. Sample 2347 becomes 2147 before it and 2947 after it. The sum is kept in an int
        // because it can leave the sample range: 2730 gives 4096 and is cut to 4095.
        const int v = i < pick3 ? (w - 2047) / 3 + 2047 : 3 * w - 4094;
        samples[i] = static_cast<uint16_t>(std::clamp(v, 0, 4095));
    }
}

bool SoftFilterApplies(int arrival, float sampleInterval) {
    // The limit itself is excluded: at 1 us an arrival at sample 10 is not filtered, one at 11 is.
    return arrival > (sampleInterval < 1.0f ? 32 : 10);
}

std::vector<uint16_t> DisplayWave(const CSamNode& node, int count, const TraceStyle& style) {
    if (!node.HasWave() || count <= 0) return {};
    // The steps below index `count` samples in place, so the copy must have that length first.
    const WaveBuffer fitted = node.m_pWave.fittedTo(count);
    std::vector<uint16_t> wave(fitted.data(), fitted.data() + fitted.size());
    if (style.enhance) EnhanceWave(wave.data(), count, node.m_nPick3);
    if (style.softFilter && SoftFilterApplies(node.m_nArrival, style.filterInterval)) {
        // The arrival may lie beyond the samples shown; the filter must not run past the copy.
        // Input and output are the same array.
        const int before = std::min(node.m_nArrival, count);
        FilterWave(before, wave.data(), wave.data(), style.filterInterval, 1,
                               kFilterHighPassHz, 1, kFilterLowPassHz);
    }
    return wave;
}

float GainRatio(float meanGain, float gain) {
    // Written as negations so that NaN gains also end up at 1.
    if (!(gain > 0.0f) || !(meanGain > 0.0f)) return 1.0f;
    const float ratio = meanGain / gain;
    // A tiny gain can make the quotient overflow to infinity, which would spoil every coordinate
    // computed from it.
    return std::isfinite(ratio) ? ratio : 1.0f;
}

// Samples above the zero line rise from the baseline when the phase sign is +1. In a slot 64
// pixels high with ratio 1, valueMag 1 and intervalMag 5, sample 2176 gives p = -128 and a y 10
// pixels above y1.
int SampleY(int w, float y0, float y1, const TraceStyle& style, float ratio, bool limitBoth) {
    const double perUnit = (static_cast<double>(y1) - y0) / 4096.0;
    double p = (kZeroLevel - w) * static_cast<double>(ratio) * style.valueMag;
    // The limit comes before intervalMag, so a curve can still reach intervalMag half slots from
    // its baseline. Without `limitBoth` the side of samples above the zero line is left open.
    p = limitBoth ? std::clamp(p, -2048.0, 2048.0) : std::min(p, 2048.0);
    return Trunc(y1 + perUnit * style.intervalMag * style.phaseSign * p);
}

// Maps a sample to a darkness d that falls as the sample rises, then rounds d to the nearest of
// `levels` evenly spaced greys. Sample 2048 with ratio 1, range 0..255 and 15 levels gives d =
// 127, level 7 and grey 127.
ImageLevel ImageLevelOf(int w, const TraceStyle& style, float ratio) {
    int q = std::clamp((w - kZeroLevel) * style.valueMag + kZeroLevel, 0, 4095);
    if (style.phaseSign != 1) q = 4096 - q;
    const int lo = style.greyLow;
    const int hi = style.greyHigh;
    const int r = hi - lo;
    const int d = std::clamp(Trunc(hi - q * static_cast<double>(r) * ratio / 4096.0), 0, 255);
    // At least two levels keep the divisors below from being zero; at most 15 keep the level
    // inside kImagePalette.
    const int levels = std::max(2, std::min(style.levels, 15));
    const int twice = 2 * levels - 2;
    ImageLevel result;
    // The two end levels cover half a step each, the inner ones a whole step. For 0..255 in 15
    // levels, level 0 ends below 9 and the last one starts at 245.
    if (d < lo + r / twice) {
        result = {0, lo};
    } else if (d >= lo + (2 * levels - 3) * r / twice) {
        result = {levels - 1, hi};
    } else {
        int c = 1;
        while (c < levels - 1 && !(d < lo + (2 * c + 1) * r / twice)) ++c;
        result = {c, lo + c * r / (levels - 1)};
    }
    result.grey = std::clamp(result.grey, 0, 255);
    return result;
}

// The ratio multiplies the whole sample, not its distance from the zero line: sample 2048 is grey
// 128 at ratio 1 and black at ratio 2.
int SegmentGrey(int w, float ratio) {
    return std::clamp(255 - Trunc(w * static_cast<double>(ratio) / 4096.0 * 255.0), 0, 255);
}

void DrawTrace(QPainter& painter, const CSamNode& node, const TraceStyle& style, int samples,
               float y0, float y1, bool highlight, TraceMarks* marks) {
    const int baseline = Trunc(y1);
    if (!node.HasWave()) {
        if (highlight) {
            painter.setPen(gdi::SolidPen(QColor(255, 0, 0)));
            gdi::LineTo(painter, {0, baseline}, {SampleX(samples - 1, style.pxPerSample), baseline});
        }
        // Returning here leaves no marks, so the mark lists can be shorter than the number of
        // traces.
        return;
    }
    // Taking the shorter length means a short wave ends early instead of being padded.
    const int count = std::min(samples, node.m_pWave.size());
    const std::vector<uint16_t> wave = DisplayWave(node, count, style);
    const float ratio = GainRatio(style.meanGain, node.m_fGain);
    AppendMarks(node, style, baseline, marks);
    // The highlight colour reaches the curve and positive-phase modes through this pen.
    // DrawSegments sets its own for each piece, and the image modes fill by sample colour, so
    // highlighting does not change them.
    painter.setPen(gdi::SolidPen(highlight ? QColor(255, 0, 0) : QColor(0, 0, 0)));
    switch (style.mode) {
        case kPositivePhase: DrawPositivePhase(painter, wave, style, y0, y1, ratio); break;
        case kSegments: DrawSegments(painter, wave, style, baseline, ratio, highlight); break;
        case kGreyImage:
        case kColourImage: {
            const int n = static_cast<int>(wave.size());
            const float slot = y1 - y0;
            // The strip is centred on the baseline. The extra half pixel makes neighbours overlap
            // rather than leave a gap: a slot 90..100 fills from 94 to 105, the next one,
            // 100..110, from 104.
            const int top = Trunc(y1 - 0.5f * slot - 0.5f);
            const int bottom = Trunc(y1 + 0.5f * slot);
            const auto colourOf = [&](int w) {
                const ImageLevel level = ImageLevelOf(w, style, ratio);
                return style.mode == kGreyImage ? qRgb(level.grey, level.grey, level.grey)
                                                : kImagePalette[level.level];
            };
            if (n == 0) break;
            QRgb runColour = colourOf(wave[0]);
            int runStart = 0;
            for (int i = 1; i < n; ++i) {
                const QRgb colour = colourOf(wave[i]);
                const int x = SampleX(i, style.pxPerSample);
                // Neighbouring samples of one colour share a rectangle. Where several samples fall
                // on one pixel, a run can have no width, and the last colour carries on from
                // there.
                if (colour != runColour) {
                    gdi::FillRect(painter, runStart, top, x, bottom, QColor(runColour));
                    runStart = x;
                    runColour = colour;
                }
            }
            const int lastX = SampleX(n - 1, style.pxPerSample);
            gdi::FillRect(painter, runStart, top, lastX, bottom, QColor(runColour));
            // The last sample has no successor to end its rectangle, so it is closed at the x one
            // sample further on.
            gdi::FillRect(painter, lastX, top, SampleX(n, style.pxPerSample), bottom,
                          QColor(colourOf(wave[static_cast<size_t>(n - 1)])));
            break;
        }
        // Mode values without a case of their own are drawn as curves too.
        default: DrawCurve(painter, wave, style, y0, y1, ratio); break;
    }
}

void DrawBand(QPainter& painter, const CSamNode* node, const TraceStyle& style, int samples,
              float sampleInterval, int y0, int y1, float depth, bool waveGraph) {
    const int width = SampleX(samples, style.pxPerSample);
    if (!waveGraph) {
        if (node && node->HasWave())
            DrawBandSpectrum(painter, *node, style, samples, sampleInterval, 0, y0, width, y1);
        return;
    }
    const int height = y1 - y0;
    const int middle = y0 + height / 2;
    painter.setPen(gdi::SolidPen(QColor(0, 0, 0)));
    gdi::LineTo(painter, {0, middle}, {width, middle});
    gdi::TextOut(painter, 5, y0 + height / 8, QString::fromStdString(platform::formatC("%4.2f", depth)));
    if (!node || !node->HasWave()) return;

    const int count = std::min(samples, node->m_pWave.size());
    const std::vector<uint16_t> wave = DisplayWave(*node, count, style);
    // The limit of 2048 either way fills exactly half the band's height. Gain ratio, valueMag and
    // intervalMag play no part here; only bandMag enlarges the wave.
    const double perUnit = height / 4096.0;
    std::vector<QPoint> points;
    points.reserve(wave.size() + 1);
    // Starts the line on the zero line at the left edge, hence the one extra point reserved.
    points.emplace_back(0, middle);
    for (size_t i = 0; i < wave.size(); ++i) {
        const double u = std::clamp(
            style.phaseSign * (kZeroLevel - static_cast<double>(wave[i])) * style.bandMag, -2048.0, 2048.0);
        points.emplace_back(SampleX(static_cast<int>(i), style.pxPerSample), Trunc(middle + perUnit * u));
    }
    gdi::Polyline(painter, points.data(), static_cast<int>(points.size()));

    // An arrival index below 1 puts the line at the left edge.
    const int arrivalX = node->m_nArrival < 1 ? 0 : SampleX(node->m_nArrival, style.pxPerSample);
    painter.setPen(gdi::SolidPen(style.timeLine, 2));
    gdi::LineTo(painter, {arrivalX, y0}, {arrivalX, y1});
    const int peakX = SampleX(node->m_nPeak, style.pxPerSample);
    painter.setPen(gdi::SolidPen(style.ampLine, 2));
    gdi::LineTo(painter, {peakX, y0}, {peakX, y1});
}

void DrawBandSpectrum(QPainter& painter, const CSamNode& node, const TraceStyle& style,
                      int samples, float sampleInterval, int left, int top, int right, int bottom) {
    painter.setPen(gdi::SolidPen(QColor(0, 0, 0)));
    painter.setBrush(Qt::white);
    // Qt draws a one-pixel outline one pixel beyond the given width and height, so the reduced
    // size keeps the border inside right and bottom.
    painter.drawRect(left, top, right - left - 1, bottom - top - 1);
    painter.setBrush(Qt::NoBrush);

    const int n = std::min(samples, node.m_pWave.size());
    const std::vector<uint16_t> wave = DisplayWave(node, n, style);
    // The spectrum routine writes 256 lines; the rest of the n values stay 0.
    std::vector<float> spectrum(static_cast<size_t>(std::max(n, 256)), 0.0f);
    int peakLine = 0;
    // The peak line found here is not used; the marker below stands at the index stored in the
    // node.
    MainFrequency(wave.data(), n, sampleInterval, spectrum.data(), &peakLine, -1);
    const int shown = n / std::max(1, style.spectrumRefine);
    // With no line to show, the empty frame stays. The minimum and maximum need at least one
    // value, and `shown` is a divisor below.
    if (shown < 1) return;
    const auto first = spectrum.begin();
    const float lo = *std::min_element(first, first + shown);
    const float hi = *std::max_element(first, first + shown);
    // Scaled by the span of the values but not shifted by their minimum.
    const float h = hi - lo == 0.0f ? 1.0f : hi - lo;
    const int areaTop = top + 5;
    const int areaBottom = bottom - 5;
    const double width = right - left;
    const double height = areaBottom - areaTop;
    std::vector<QPoint> points(static_cast<size_t>(shown));
    for (int i = 0; i < shown; ++i)
        points[static_cast<size_t>(i)] = {
            Trunc(left + i * width / shown),
            Trunc(areaBottom - spectrum[static_cast<size_t>(i)] * height / h)};
    gdi::Polyline(painter, points.data(), shown);
    const int peakX = Trunc(width / shown * node.m_nSpectrumIdx) + left;
    painter.setPen(gdi::SolidPen(style.spectrumLine));
    gdi::LineTo(painter, {peakX, top}, {peakX, bottom});
}

}  // namespace wavetrain
