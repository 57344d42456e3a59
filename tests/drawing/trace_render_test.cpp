// Painting of one trace and of the band: the five modes, enhancement and
// software filtering on a display copy, gain normalisation and the pixel
// values of the image modes.
#include "drawing/trace_render.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "model/sam_node.h"
#include "signal/spectrum.h"
#include "support_gui/recording_paint_device.h"

using namespace wavetrain;

namespace {

// The vector is taken by value and is gone when the function returns, so the tests count on the
// node keeping its samples itself. One `arrival` fills four pick positions in a row, so a test
// that needs a pick elsewhere sets that member afterwards.
CSamNode NodeWithWave(std::vector<uint16_t> wave, float gain = 1.0f, int arrival = 0) {
    CSamNode node(wave.data(), static_cast<int>(wave.size()), 1.0f, 1.0f, 0.8f, gain, 0.0f,
                  arrival, arrival, arrival, arrival, 0.0f);
    return node;
}

// A new QImage has undefined contents, so it is filled before use. RGB32 pixels read back opaque,
// which lets the probes compare them directly with qRgb values.
QImage WhiteImage(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Neutral settings: a mean gain of 1 against the node's default gain of 1 leaves samples unscaled,
// and one pixel per sample puts sample i in column i. Fields not set here keep the defaults of
// TraceStyle.
TraceStyle Style(int mode) {
    TraceStyle style;
    style.mode = mode;
    style.intervalMag = 1;
    style.meanGain = 1.0f;
    style.pxPerSample = 1.0f;
    return style;
}

}  // namespace

TEST(TraceRender, EnhancementFlattensBeforeTheThirdPickAndAmplifiesAfter) {
    std::vector<uint16_t> wave = {2047, 2050, 0, 4095, 2048, 2100, 1000, 4095};
    std::vector<uint16_t> expected(wave.size());
    for (size_t i = 0; i < wave.size(); ++i) {
        const int w = wave[i];
        // Both branches pivot on 2047: the second is 3 * (w - 2047) + 2047 multiplied out, so 2100
        // becomes 2206. Index 4 itself is already amplified. The limit matters at the last sample,
        // where 4095 gives 8191.
        const int v = i < 4 ? (w - 2047) / 3 + 2047 : 3 * w - 4094;
        expected[i] = static_cast<uint16_t>(std::clamp(v, 0, 4095));
    }
    EnhanceWave(wave.data(), static_cast<int>(wave.size()), 4);
    EXPECT_EQ(wave, expected);
    EXPECT_EQ(wave[2], 1365);  // (0 - 2047) / 3 + 2047, truncated toward zero
    EXPECT_EQ(wave[6], 0);     // 3000 - 4094 limited
    EXPECT_EQ(wave[7], 4095);
}

TEST(TraceRender, PaintingNeverChangesTheStoredWave) {
    std::vector<uint16_t> samples(256);
    // Values run from 1848 to 2247. Adding 2048 before taking off 200 keeps the unsigned sum from
    // wrapping below zero.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint16_t>(2048 + ((i * 37) % 400) - 200);
    const CSamNode node = NodeWithWave(samples, 1.0f, 60);
    // Kept to tell afterwards whether the node still holds the very same buffer; comparing values
    // alone would miss one replaced by an equal copy.
    const WaveBuffer before = node.m_pWave;
    TraceStyle style = Style(kCurve);
    style.enhance = true;
    style.softFilter = true;
    style.filterInterval = 0.4f;
    for (int mode = 1; mode <= 5; ++mode) {
        style.mode = mode;
        QImage image = WhiteImage(300, 60);
        QPainter painter(&image);
        DrawTrace(painter, node, style, 256, 0, 40, true, nullptr);
        // The last argument alternates so that both of its values are painted, true for modes 2
        // and 4.
        DrawBand(painter, &node, style, 256, 0.4f, 0, 60, 1.0f, mode % 2 == 0);
    }
    EXPECT_TRUE(node.m_pWave.sharesWith(before));
    EXPECT_TRUE(std::equal(samples.begin(), samples.end(), node.m_pWave.data()));
    // The display copy did change.
    EXPECT_NE(DisplayWave(node, 256, style), samples);
}

TEST(TraceRender, SoftFilterOnlyPastTheFirstSamples) {
    // Each pair brackets the limit: filtering starts at 11 for an interval of 1.0 and at 33 for
    // 0.4. Index times interval gives 11 and 13.2 there, so the limit is not one fixed product of
    // the two.
    EXPECT_FALSE(SoftFilterApplies(10, 1.0f));
    EXPECT_TRUE(SoftFilterApplies(11, 1.0f));
    EXPECT_FALSE(SoftFilterApplies(32, 0.4f));
    EXPECT_TRUE(SoftFilterApplies(33, 0.4f));

    std::vector<uint16_t> samples(128);
    // Neighbouring samples swing by 700 at every step, the fastest change the sampling can hold,
    // so it shows plainly whether the filter ran.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint16_t>(i % 2 ? 2400 : 1700);
    TraceStyle style = Style(kCurve);
    style.softFilter = true;
    style.filterInterval = 1.0f;
    EXPECT_EQ(DisplayWave(NodeWithWave(samples, 1.0f, 10), 128, style), samples);
    // An arrival at 10 is too early and leaves the whole copy as stored. At 40 the filter runs,
    // but only on the samples before the arrival; from sample 40 on they must stay exact.
    const std::vector<uint16_t> filtered = DisplayWave(NodeWithWave(samples, 1.0f, 40), 128, style);
    EXPECT_FALSE(std::equal(samples.begin(), samples.begin() + 40, filtered.begin()));
    EXPECT_TRUE(std::equal(samples.begin() + 40, samples.end(), filtered.begin() + 40));
}

TEST(TraceRender, CurveSampleSwing) {
    const TraceStyle style = Style(kCurve);
    // A full-scale sample lies half a slot from the baseline.
    EXPECT_EQ(SampleY(0, 0, 40, style, 1.0f, true), 60);
    // The slot is the distance between the two y arguments, 40 - 0, so the swing is 20 either way.
    // Higher samples lie higher on the screen: 0 gives 40 + 20 and 4096 gives 40 - 20. 4096 is one
    // past the largest sample, which makes the upper swing exact.
    EXPECT_EQ(SampleY(4096, 0, 40, style, 1.0f, true), 20);
    TraceStyle loud = style;
    loud.valueMag = 10;
    EXPECT_EQ(SampleY(0, 0, 40, loud, 1.0f, true), 60);  // limited to the same swing
    TraceStyle inverted = style;
    // The phase sign mirrors the sample about the baseline, so the 60 above turns into 20.
    inverted.phaseSign = -1;
    EXPECT_EQ(SampleY(0, 0, 40, inverted, 1.0f, true), 20);
    // Gain normalisation; a gain of 0 from a file counts as the mean gain.
    EXPECT_FLOAT_EQ(GainRatio(2.0f, 4.0f), 0.5f);
    EXPECT_FLOAT_EQ(GainRatio(2.0f, 0.0f), 1.0f);
    // A mean gain of 0 also yields 1; a plain quotient of 0 / 3 would flatten the trace onto its
    // baseline.
    EXPECT_FLOAT_EQ(GainRatio(0.0f, 3.0f), 1.0f);

    // Pixel probe: a wave held at full scale draws a line 20 px under the baseline.
    QImage image = WhiteImage(100, 80);
    QPainter painter(&image);
    // The node's gain of 0 takes the fallback checked above, so the ratio is 1 and sample 0 lands
    // on row 60.
    DrawTrace(painter, NodeWithWave(std::vector<uint16_t>(64, 0), 0.0f), style, 64, 0, 40, false, nullptr);
    painter.end();
    EXPECT_EQ(image.pixel(30, 60), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(30, 40), qRgb(255, 255, 255));
}

TEST(TraceRender, GreyImageOfTheZeroLevelIsGrey127) {
    const TraceStyle grey = Style(kGreyImage);
    // With levels running from 0 to 14, the zero level falls on the middle one, 7.
    const ImageLevel zero = ImageLevelOf(2048, grey, 1.0f);
    EXPECT_EQ(zero.level, 7);
    EXPECT_EQ(zero.grey, 127);

    QImage image = WhiteImage(80, 60);
    QPainter painter(&image);
    DrawTrace(painter, NodeWithWave(std::vector<uint16_t>(64, 2048)), grey, 64, 10, 30, false, nullptr);
    painter.end();
    EXPECT_EQ(image.pixel(20, 30), qRgb(127, 127, 127));
    EXPECT_EQ(image.pixel(63, 21), qRgb(127, 127, 127));  // the last sample's own rectangle
    // 64 samples at one pixel each fill columns 0 to 63, so column 64 is the first left untouched.
    EXPECT_EQ(image.pixel(64, 30), qRgb(255, 255, 255));
    // One slot high, from trunc(y1 - s/2 - 0.5) to trunc(y1 + s/2) exclusive.
    EXPECT_EQ(image.pixel(20, 18), qRgb(255, 255, 255));
    // The slot is 30 - 10 = 20 high: 30 - 10 - 0.5 = 19.5 truncates to row 19, and 30 + 10 = 40 is
    // the first row outside.
    EXPECT_EQ(image.pixel(20, 19), qRgb(127, 127, 127));
    EXPECT_EQ(image.pixel(20, 39), qRgb(127, 127, 127));
    EXPECT_EQ(image.pixel(20, 40), qRgb(255, 255, 255));
}

TEST(TraceRender, ColourImageUsesThePalette) {
    const TraceStyle colour = Style(kColourImage);
    // Levels run against the samples: the highest takes entry 0, the blue end of the palette, and
    // the lowest takes entry 14, the red end.
    EXPECT_EQ(ImageLevelOf(4095, colour, 1.0f).level, 0);
    EXPECT_EQ(ImageLevelOf(0, colour, 1.0f).level, 14);
    std::vector<uint16_t> wave(64, 4095);
    std::fill(wave.begin() + 32, wave.end(), 0);
    QImage image = WhiteImage(80, 40);
    QPainter painter(&image);
    DrawTrace(painter, NodeWithWave(wave), colour, 64, 0, 20, false, nullptr);
    painter.end();
    EXPECT_EQ(image.pixel(10, 20), qRgb(0, 0, 190));
    EXPECT_EQ(image.pixel(40, 20), qRgb(255, 0, 0));

    // The pixel probes reach only the two end entries, so the whole table is compared as well.
    const QRgb expected[15] = {qRgb(0, 0, 190),     qRgb(50, 50, 220),   qRgb(100, 100, 255),
                               qRgb(6, 180, 200),   qRgb(20, 180, 220),  qRgb(100, 200, 230),
                               qRgb(100, 255, 255), qRgb(150, 150, 60),  qRgb(200, 200, 100),
                               qRgb(237, 247, 60),  qRgb(240, 240, 200), qRgb(196, 100, 0),
                               qRgb(210, 80, 0),    qRgb(220, 40, 0),    qRgb(255, 0, 0)};
    EXPECT_TRUE(std::equal(std::begin(expected), std::end(expected), std::begin(kImagePalette)));
}

TEST(TraceRender, PositivePhaseDrawsEachLobeAsItsOwnLine) {
    // Two lobes above the zero level, separated and followed by samples below it.
    std::vector<uint16_t> wave(40, 1800);
    for (int i = 5; i < 12; ++i) wave[static_cast<size_t>(i)] = 2600;
    for (int i = 20; i < 26; ++i) wave[static_cast<size_t>(i)] = 2300;
    // Pixels cannot tell two separate lines from one joined line, so the paint calls are recorded
    // and counted instead.
    RecordingPaintDevice device(100, 100);
    {
        QPainter painter(&device);
        DrawTrace(painter, NodeWithWave(wave), Style(kPositivePhase), 40, 0, 50, false, nullptr);
    }
    int polylines = 0;
    for (const RecordedCall& call : device.calls) {
        if (call.kind != RecordedCall::Kind::Polyline) continue;
        ++polylines;
        // The bound is strict: y grows downward, and a point on the baseline itself would fail
        // too.
        for (const QPointF& point : call.points) EXPECT_LT(point.y(), 50);  // only above the baseline
    }
    // Lobes joined across the gap would give one line, and a line for the samples below the zero
    // level would add a third.
    EXPECT_EQ(polylines, 2);
}

TEST(TraceRender, SegmentGreyStaysInRange) {
    // Grey falls as the sample rises. The zero level is 128 here but 127 in the grey image mode,
    // so the two conversions are not interchangeable.
    EXPECT_EQ(SegmentGrey(2048, 1.0f), 128);
    EXPECT_EQ(SegmentGrey(4095, 3.0f), 0);  // a weak point's gain ratio pushes past black
    EXPECT_EQ(SegmentGrey(0, 1.0f), 255);
}

TEST(TraceRender, PointWithoutWaveDrawsOnlyARedBaselineWhenCurrent) {
    // This node holds no samples, so the length of the red baseline has to come from the 64 passed
    // to DrawTrace.
    const CSamNode empty;
    TraceMarks marks;
    QImage image = WhiteImage(80, 40);
    {
        QPainter painter(&image);
        DrawTrace(painter, empty, Style(kCurve), 64, 0, 20, false, &marks);
    }
    EXPECT_EQ(image, WhiteImage(80, 40));
    EXPECT_TRUE(marks.arrival.empty());
    {
        QPainter painter(&image);
        DrawTrace(painter, empty, Style(kCurve), 64, 0, 20, true, &marks);
    }
    EXPECT_EQ(image.pixel(0, 20), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(62, 20), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(63, 20), qRgb(255, 255, 255));  // the line's last pixel is left out
}

TEST(TraceRender, MarksAtTheRoundedUpPicks) {
    CSamNode node = NodeWithWave(std::vector<uint16_t>(64, 2048), 1.0f, 10);
    node.m_nPeak = 13;
    node.m_nSpectrumIdx = 3;
    TraceStyle style = Style(kCurve);
    style.pxPerSample = 1.5f;
    style.spectrumRefine = 2;
    TraceMarks marks;
    QImage image = WhiteImage(120, 40);
    QPainter painter(&image);
    DrawTrace(painter, node, style, 64, 0, 20, false, &marks);
    ASSERT_EQ(marks.arrival.size(), 1u);
    // A mark's x is the pick times the pixels per sample, rounded up, and its y is the baseline:
    // 10 * 1.5 = 15.
    EXPECT_EQ(marks.arrival[0], QPoint(15, 20));
    EXPECT_EQ(marks.peak[0], QPoint(20, 20));  // ceil(19.5)
    EXPECT_EQ(marks.spectrum[0], QPoint(9, 20));
}

TEST(TraceRender, CurveModePixelsEqualAPolylineThroughEverySample) {
    // Long flat runs, a rough stretch from 100 to 139 and a lone spike at 200 are where merging or
    // skipping points would most easily change the picture.
    std::vector<uint16_t> wave(300, 2048);
    for (size_t i = 100; i < 140; ++i) wave[i] = static_cast<uint16_t>(2048 + ((i * 97) % 900) - 450);
    wave[200] = 4000;
    const TraceStyle style = Style(kCurve);
    QImage drawn = WhiteImage(320, 80);
    {
        QPainter painter(&drawn);
        DrawTrace(painter, NodeWithWave(wave), style, 300, 10, 40, false, nullptr);
    }
    QImage reference = WhiteImage(320, 80);
    {
        QPainter painter(&reference);
        QPen pen(Qt::black);
        // Qt's default square cap reaches past the end point, so the reference needs the flat cap
        // to end where the trace does.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        std::vector<QPoint> points;
        for (int i = 0; i < 300; ++i) points.emplace_back(i, SampleY(wave[static_cast<size_t>(i)], 10, 40, style, 1.0f, true));
        painter.drawPolyline(points.data(), static_cast<int>(points.size()));
    }
    EXPECT_EQ(drawn, reference);
}

TEST(TraceRender, BandSpectrumIsScaledByItsSpanButNotShifted) {
    // A broad bump in the middle. Its spectrum's smallest line (the mean is
    // taken out before the transform) is tiny but not 0; a very tall band
    // makes a shift by it visible.
    std::vector<uint16_t> wave(256);
    for (size_t i = 0; i < wave.size(); ++i) {
        const double d = (static_cast<double>(i) - 128.0) / 6.0;
        wave[i] = static_cast<uint16_t>(2048 + 1500 * std::exp(-d * d / 2));
    }
    const CSamNode node = NodeWithWave(wave);
    TraceStyle style = Style(1);
    style.spectrumRefine = 32;  // the lowest 8 lines
    // With 5 taken off at top and bottom, the drawing area is exactly 4000000 high.
    const int left = 0, top = 0, right = 512, bottom = 4000010;
    // Recording the calls needs no pixels; an image this tall would take about 8 GB.
    RecordingPaintDevice device(right, bottom);
    {
        QPainter painter(&device);
        DrawBandSpectrum(painter, node, style, 256, 0.4f, left, top, right, bottom);
    }
    std::vector<float> spectrum(256, 0.0f);
    int peak = 0;
    MainFrequency(wave.data(), 256, 0.4f, spectrum.data(), &peak, -1);
    // The span is taken over the 256 / 32 = 8 lines that are drawn, not over the whole spectrum.
    const float lo = *std::min_element(spectrum.begin(), spectrum.begin() + 8);
    const float hi = *std::max_element(spectrum.begin(), spectrum.begin() + 8);
    const double height = (bottom - 5) - (top + 5);
    // Without this guard the test could pass emptily: a shift of under one unit might vanish in
    // the truncation to whole numbers below.
    ASSERT_GT(lo * height / (hi - lo), 3.0);  // a shift by lo would show
    const auto polyline = std::find_if(
        device.calls.begin(), device.calls.end(),
        [](const RecordedCall& call) { return call.kind == RecordedCall::Kind::Polyline; });
    // Both assertions stop the test before a missing polyline is dereferenced or a short one is
    // read past its end.
    ASSERT_NE(polyline, device.calls.end());
    ASSERT_EQ(polyline->points.size(), 8u);
    const double areaBottom = bottom - 5;
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        // Since `lo` is not subtracted, the smallest line stands lo * height / (hi - lo) above the
        // area's bottom, and the largest rises past its top by the same amount.
        EXPECT_EQ(static_cast<int>(polyline->points[i].y()),
                  static_cast<int>(areaBottom - spectrum[i] * height / (hi - lo)));
    }
}
