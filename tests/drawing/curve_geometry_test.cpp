// The arithmetic of a curve page: clamping and mapping, the vertices of a
// curve with points without wave, smoothing, the decimated PSD and the ticks
// and labels of the value and depth axes, against the numbers of the rules.
#include "drawing/curve_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "drawing/curve_sections.h"

using namespace curves;
using curvetest::Grid;
using curvetest::MakeSection;

namespace {

const gdi::Rect kPlot{20, 20, 620, 820};  // 600 wide, 800 high

std::vector<QPoint> VelocityVertices(const CSamList& section, int step = 0,
                                     const CurveAxis& axis = {6, 0, false}) {
    const AnalysedRange range = RangeOf(section);
    return CurveVertices(section, DepthSpan(section),
                         std::span<const float>(section.m_pSpeedCurve).subspan(range.start), axis,
                         step, kLayoutScreen, kPlot);
}

}  // namespace

TEST(CurveMapping, ClampsValuesIntoTheAxisRange) {
    struct Case {
        float value;
        int max, min;
        float expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {7.2f, 6, 0, 6.0f}, {-1.0f, 6, 0, 0.0f}, {3.5f, 6, 0, 3.5f},
        {6.0f, 6, 0, 6.0f}, {5.0f, 3, 7, 3.0f},  // both hold: the maximum wins
        {nan, 6, 1, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ClampToRange(c.value, c.max, c.min), c.expected);
    }
}

TEST(CurveMapping, ValuesAndDepthsToDeviceUnits) {
    // Value axis left to right, reversed from the right edge; truncation.
    EXPECT_EQ(ValueToX(6.0f, 6, 0, kPlot, false), 620);
    EXPECT_EQ(ValueToX(0.0f, 6, 0, kPlot, false), 20);
    EXPECT_EQ(ValueToX(3.95f, 6, 0, kPlot, false), 20 + 395);
    EXPECT_EQ(ValueToX(3.0f, 6, 0, kPlot, true), 620 - 300);
    EXPECT_EQ(ValueToX(100.0f, 150, 0, kPlot, true), 620 - 400);
    // An empty range (max = min) maps to the starting edge instead of dividing by 0.
    EXPECT_EQ(ValueToX(3.0f, 4, 4, kPlot, false), 20);
    EXPECT_EQ(ValueToX(3.0f, 4, 4, kPlot, true), 620);
    // Depth: screen layout downward from plot.top; print layout in a y-up page.
    EXPECT_EQ(DepthToY(5.0f, 20.0f, kLayoutScreen, kPlot), 20 + 200);
    EXPECT_EQ(DepthToY(0.0f, 20.0f, kLayoutScreen, kPlot), 20);
    EXPECT_EQ(DepthToY(20.0f, 20.0f, kLayoutScreen, kPlot), 820);
    const gdi::Rect printPlot{20, -20, 620, -820};
    EXPECT_EQ(DepthToY(5.0f, 20.0f, kLayoutPrint, printPlot), -220);
    // A zero span puts every depth on the top edge.
    EXPECT_EQ(DepthToY(3.0f, 0.0f, kLayoutScreen, kPlot), 20);
}

TEST(CurveVertices, SkipTheEndsWithoutWaveAndRepeatInsideGaps) {
    // 8 points 1.4 .. 0 m; the deepest and the two shallowest have no wave,
    // point 3 inside the range has none either.
    CSamList section = MakeSection(Grid(8), {false, true, true, false, true, true, false, false});
    for (int i = 0; i < 8; ++i) section.m_pSpeedCurve[static_cast<size_t>(i)] = 1.0f + 0.5f * i;
    section.m_pSpeedCurve[5] = 7.2f;  // beyond the axis: clamped to its end

    const AnalysedRange range = RangeOf(section);
    EXPECT_EQ(range.leading, 1);
    EXPECT_EQ(range.trailing, 2);
    const std::vector<QPoint> vertices = VelocityVertices(section);
    ASSERT_EQ(vertices.size(), 5u);  // points 1..5
    const float span = 1.4f;
    const auto y = [&](float depth) { return DepthToY(depth, span, kLayoutScreen, kPlot); };
    EXPECT_EQ(vertices[0], QPoint(ValueToX(1.5f, 6, 0, kPlot, false), y(1.2f)));
    EXPECT_EQ(vertices[2], vertices[1]);  // point 3 without wave repeats point 2
    EXPECT_EQ(vertices[4], QPoint(620, y(0.4f)));

    // Step 1 takes every second point from the first with a wave: 1, 3 (repeat), 5 ... of
    // (5 - 0 - 2 - 1 + 1) / 2 = 2 vertices.
    EXPECT_EQ(VelocityVertices(section, 1).size(), 2u);
    // The amplitude axis reversed: the smallest value at the right edge.
    section.m_pSpeedCurve[1] = 0.0f;
    EXPECT_EQ(VelocityVertices(section, 0, {6, 0, true})[0].x(), 620);
}

TEST(CurveVertices, EmptyAndWavelessRangesGiveNone) {
    CSamList waveless = MakeSection(Grid(5), {false, false, false, false, false});
    EXPECT_TRUE(VelocityVertices(waveless).empty());
    CSamList section = MakeSection(Grid(5), {true, true, true, true, true});
    section.m_nLastPoint = -1;
    EXPECT_TRUE(VelocityVertices(section).empty());
    section.m_nLastPoint = 99;  // a range past the list is cut to it
    section.m_nFirstPoint = -3;
    EXPECT_EQ(VelocityVertices(section).size(), 5u);
    CSamList empty;
    EXPECT_TRUE(RangeOf(empty).Empty());
    EXPECT_EQ(DepthSpan(empty), 0.0f);
}

TEST(CurveSmoothing, MeansOfThreeInOrderWithTheEndsKept) {
    CSamList section = MakeSection(Grid(6), {false, true, true, true, true, false});
    const std::vector<float> curve = {9, 3, 6, 9, 3, 9, 0, 0, 0, 0, 0, 0};
    const std::vector<float> smoothed = SmoothedCurve(section, curve);
    EXPECT_EQ(smoothed[0], 9.0f);  // without wave: not part of the run
    EXPECT_EQ(smoothed[1], 3.0f);  // first with a wave keeps its value
    EXPECT_FLOAT_EQ(smoothed[2], (3.0f + 6.0f + 9.0f) / 3.0f);
    EXPECT_FLOAT_EQ(smoothed[3], (smoothed[2] + 9.0f + 3.0f) / 3.0f);  // runs in order
    EXPECT_EQ(smoothed[4], 3.0f);  // last with a wave keeps its value
    EXPECT_EQ(smoothed[5], 9.0f);

    CSamList two = MakeSection(Grid(2), {true, true});
    const std::vector<float> pair = {1, 5, 0, 0};
    EXPECT_EQ(SmoothedCurve(two, pair), pair);
}

TEST(DecimatedPsd, FivePairsFromTenPointsWithStepOne) {
    // Arrivals at 10, 12, 15, ... samples of 0.4 us; depths 1.8 .. 0 m.
    const std::vector<int> arrivals = {10, 12, 15, 19, 24, 30, 37, 45, 54, 64};
    CSamList section = MakeSection(Grid(10), std::vector<bool>(10, true), arrivals);
    float entries[5] = {-1, -1, -1, -1, -1};
    CalcDecimatedPsd(section, 1, entries, 5);
    const auto expected = [&](int a, int b) {
        const float dt =
            section.GetArrivalTime(section.NodeAt(a)) - section.GetArrivalTime(section.NodeAt(b));
        const float dz = section.NodeAt(a)->m_fSourDepth - section.NodeAt(b)->m_fSourDepth;
        return std::trunc(dt * dt / dz);
    };
    EXPECT_EQ(entries[0], expected(0, 2));
    EXPECT_EQ(entries[1], expected(2, 4));
    EXPECT_EQ(entries[2], expected(4, 6));
    EXPECT_EQ(entries[3], expected(6, 8));
    EXPECT_EQ(entries[4], 0.0f);  // (8, 10): point 10 lies beyond the list
    // Truncated, not rounded: (13 samples x 0.4 us)^2 / 0.4 m = 67.6 -> 67.
    EXPECT_EQ(entries[2], 67.0f);

    // A point without wave and two points at one depth give 0.
    section.m_nodes[2]->Clear();
    section.m_nodes[7]->m_fSourDepth = section.m_nodes[6]->m_fSourDepth;
    CalcDecimatedPsd(section, 0, entries, 5);
    EXPECT_EQ(entries[1], 0.0f);
    EXPECT_EQ(entries[2], 0.0f);
    EXPECT_EQ(entries[3], expected(3, 4));
    float fan[1];
    CalcDecimatedPsd(section, 0, fan, 1, 6);
    EXPECT_EQ(fan[0], 0.0f);
}

// Labels of 6 units a character, the blanks that right-align a number
// at half of that, on lines 12 high.
const ValueLabelMetrics kSixWide{
    6, 12, [](const QString& text) {
        const qsizetype glyphs = text.trimmed().size();
        return static_cast<int>(6 * glyphs + 3 * (text.size() - glyphs));
    }};

TEST(ValueAxis, VelocityAxisOfTheTopBand) {
    // 0..6 km/s across 600 units, average character width 6.
    const AxisDrawing axis =
        ValueAxisGeometry({kAxisTop, 0, 6, "km/s", false, 5, false}, {20, 0, 620, 20}, kSixWide);
    // Major ticks at 1..5 rising a third of the band, then 31 minor ticks (0, 0.2, .. 6) a sixth.
    ASSERT_EQ(axis.ticks.size(), 5u + 31u);
    for (int b = 0; b < 5; ++b)
        EXPECT_EQ(axis.ticks[static_cast<size_t>(b)], QLine(120 + 100 * b, 14, 120 + 100 * b, 20));
    EXPECT_EQ(axis.ticks[5], QLine(20, 17, 20, 20));
    EXPECT_EQ(axis.ticks.back(), QLine(620, 17, 620, 20));
    const std::vector<AxisLabel> expected = {
        {115, 0, QStringLiteral("  1")},  {215, 0, QStringLiteral("  2")},
        {315, 0, QStringLiteral("  3")},  {415, 0, QStringLiteral("  4")},
        {515, 0, QStringLiteral("  5")},  {20, 0, QStringLiteral(" 0")},  // the minimum
        {585, 0, QStringLiteral("km/s")},
    };
    EXPECT_EQ(axis.labels, expected);

    // Reversed: the same ticks from the right edge, minor ticks on major ones left out.
    const AxisDrawing reversed =
        ValueAxisGeometry({kAxisTop, 0, 6, "km/s", true, 5, false}, {20, 0, 620, 20}, kSixWide);
    EXPECT_EQ(reversed.ticks[0], QLine(520, 14, 520, 20));
    EXPECT_EQ(reversed.ticks.size(), 5u + 31u - 6u);
    EXPECT_EQ(reversed.labels[0], (AxisLabel{520 - 1 - 6, 0, QStringLiteral("  1")}));
}

TEST(ValueAxis, AmplitudeAxisOfTheBottomBandLabelsItsMinorTicks) {
    const AxisDrawing axis = ValueAxisGeometry({kAxisBottom, 0, 150, "dB", false, 2, true},
                                               {20, 880, 620, 900}, kSixWide);
    // Major tick at 100 (unlabelled), minor ticks at 0, 50, 100, 150 from the right edge.
    const std::vector<QLine> ticks = {QLine(220, 886, 220, 880), QLine(620, 883, 620, 880),
                                      QLine(420, 883, 420, 880), QLine(220, 883, 220, 880),
                                      QLine(20, 883, 20, 880)};
    EXPECT_EQ(axis.ticks, ticks);
    // The row stands 3 units right of the labels' offsets: "dB" keeps half a
    // character clear of the depth axis line at the band's left end.
    const std::vector<AxisLabel> labels = {
        {594, 890, QStringLiteral("  0")},
        {394, 890, QStringLiteral(" 50")},
        {194, 890, QStringLiteral("100")},
        {23, 890, QStringLiteral("dB")},
    };
    EXPECT_EQ(axis.labels, labels);
    // Reversed, the axis runs left to right.
    const AxisDrawing reversed = ValueAxisGeometry({kAxisBottom, 0, 150, "dB", true, 2, true},
                                                   {20, 880, 620, 900}, kSixWide);
    EXPECT_EQ(reversed.ticks[0], QLine(420, 886, 420, 880));
    EXPECT_EQ(reversed.ticks[1], QLine(20, 883, 20, 880));
}

// A time axis from a delay between two minor steps (10..410 us, minor step
// 20 us) ends its ticks at the band's end, in every kind of band.
TEST(ValueAxis, TicksOfAnAxisStartingBetweenStepsStayInTheBand) {
    for (const int kind : {kAxisTop, kAxisBottom, kAxisPlain}) {
        SCOPED_TRACE(kind);
        const AxisDrawing axis =
            ValueAxisGeometry({kind, 10, 410, "us", false, 5, false}, {20, 0, 820, 20}, kSixWide);
        ASSERT_FALSE(axis.ticks.empty());
        for (const QLine& tick : axis.ticks) {
            EXPECT_GE(tick.x1(), 20);
            EXPECT_LE(tick.x1(), 820);
        }
    }
}

// Figures wider than the font's average character (as Times New Roman's
// are): every label of a time axis, the unit "us" too, stays inside its
// band, so that it never reaches the next column's first label nor touches
// the line at its left end, and no two labels of a row meet, whatever the
// full scale and delay. A delay just short of a major step (195 us) puts the
// first label's offset past the band's left end; the row moving right must
// not carry "us" onto the next column's "200" (read "u2s00").
TEST(ValueAxis, LabelsOfTheirOwnWidthStayInTheirBandAndApart) {
    const auto width = [](const QString& text) {
        int w = 0;
        for (const QChar c : text) w += c == ' ' ? 4 : c == '.' ? 4 : c.isDigit() ? 10 : 9;
        return w;
    };
    const ValueLabelMetrics wide{6, 12, width};
    const gdi::Rect band{300, 0, 420, 20};  // a narrow column
    for (const int kind : {kAxisTop, kAxisPlain})
        for (const float scale : {51.2f, 102.4f, 204.8f, 307.2f, 1024.0f, 2048.0f, 12000.0f})
            for (const float delay : {0.0f, 10.0f, 150.0f, 190.0f, 195.0f, 199.0f}) {
                SCOPED_TRACE(testing::Message() << kind << ": " << scale << " us from " << delay);
                const AxisDrawing axis = ValueAxisGeometry(
                    {kind, delay, delay + scale, "us", false, 5, false}, band, wide);
                ASSERT_FALSE(axis.labels.empty());
                std::vector<std::pair<double, double>> extents;
                for (const AxisLabel& label : axis.labels) {
                    const qsizetype blanks = label.text.indexOf(label.text.trimmed());
                    const double start = label.x + width(label.text.left(blanks));
                    const double end = label.x + width(label.text);
                    EXPECT_GE(start, band.left + 3) << label.text.toStdString();
                    EXPECT_LE(end, band.right) << label.text.toStdString();
                    for (size_t k = 0; k < extents.size(); ++k)
                        if (std::abs(axis.labels[k].y - label.y) < 12) {
                            EXPECT_TRUE(end <= extents[k].first || start >= extents[k].second)
                                << label.text.toStdString() << " over "
                                << axis.labels[k].text.toStdString();
                        }
                    extents.emplace_back(start, end);
                }
            }
}

TEST(ValueAxis, ClassAxisAndDegenerateRanges) {
    // Classes 1..4 over 30 units, right to left: majors at 2 and 3 labelled "%1.0f" (no unit:
    // always); minor steps of 2 units are too close to draw.
    const AxisDrawing axis =
        ValueAxisGeometry({kAxisBottom, 1, 4, "", false, 5, false}, {0, 80, 30, 100}, kSixWide);
    const std::vector<QLine> ticks = {QLine(20, 86, 20, 80), QLine(10, 86, 10, 80)};
    EXPECT_EQ(axis.ticks, ticks);
    // The labels stand 31 px left of their ticks, past the band's left end
    // (onto the column before): the row moves right until "3" starts half a
    // character clear of the band's left line.
    const std::vector<AxisLabel> labels = {{20 - 1 - 30 + 24, 90, QStringLiteral("2")},
                                           {10 - 1 - 30 + 24, 90, QStringLiteral("3")}};
    EXPECT_EQ(axis.labels, labels);
    // Twice as wide, the minor ticks every 0.2 appear, unlabelled.
    EXPECT_EQ(
        ValueAxisGeometry({kAxisBottom, 1, 4, "", false, 5, false}, {0, 80, 60, 100}, kSixWide)
            .ticks.size(),
        2u + 16u);
    // A range of one value and no divisions draw nothing.
    EXPECT_TRUE(
        ValueAxisGeometry({kAxisTop, 5, 5, "km/s"}, {0, 0, 600, 20}, kSixWide).ticks.empty());
    EXPECT_TRUE(ValueAxisGeometry({kAxisTop, 0, 6, "km/s", false, 0}, {0, 0, 600, 20}, kSixWide)
                    .ticks.empty());
}

// Label widths of 3 pixels a character.
DepthLabelMetrics NarrowDigits(int cy, int reach = 0) {
    return {cy, [](const QString& text) { return 3 * static_cast<int>(text.size()); }, reach};
}

TEST(DepthAxis, LabelStepsOfShortAndLongRanges) {
    const gdi::Rect rect{0, 20, 20, 820};  // 800 high, 20 wide: thirds of 6, sixths of 3
    const int cy = 14;
    const DepthLabelMetrics metrics = NarrowDigits(cy);
    // 4.6 m: labels 0..4 at whole metres, minor ticks every 0.2 m up to 4.4, no bottom label.
    const AxisDrawing short_ = DepthAxisGeometry(4.6f, 0.0f, rect, metrics);
    ASSERT_EQ(short_.labels.size(), 5u);
    for (int d = 0; d < 5; ++d) {
        const int y = 20 + static_cast<int>(d * 800 / 4.6f);
        EXPECT_EQ(short_.labels[static_cast<size_t>(d)],
                  (AxisLabel{0, y - cy / 2, QString::number(d)}));
        EXPECT_EQ(short_.ticks[static_cast<size_t>(d)], QLine(14, y, 20, y));
    }
    EXPECT_EQ(short_.ticks.size(), 5u + 23u);
    EXPECT_EQ(short_.ticks.back().y1(), 20 + static_cast<int>(4.4 * 800 / 4.6f));

    // 23.4 m: labels 0, 5 .. 20, each centred on its depth (two characters
    // as one), and "23.40" inside the axis on its end.
    const AxisDrawing long_ = DepthAxisGeometry(23.4f, 0.0f, rect, metrics);
    ASSERT_EQ(long_.labels.size(), 6u);
    EXPECT_EQ(long_.labels[4].text, QStringLiteral("20"));
    EXPECT_EQ(long_.labels[4].y, 20 + static_cast<int>(20 * 800 / 23.4f) - cy / 2);
    EXPECT_EQ(long_.labels[5], (AxisLabel{0, 820 - cy, QStringLiteral("23.40")}));
    EXPECT_EQ(long_.ticks.size(), 5u + 24u);

    // A start depth shifts the texts; a multiple of 5 m gets no bottom label.
    const AxisDrawing shifted = DepthAxisGeometry(20.0f, 3.0f, rect, metrics);
    EXPECT_EQ(shifted.labels.front().text, QStringLiteral("3"));
    EXPECT_EQ(shifted.labels.back().text, QStringLiteral("23"));
    // A y-up rectangle lifts the labels the other way; no span, no axis.
    const AxisDrawing up = DepthAxisGeometry(4.6f, 0.0f, {0, -20, 20, -820}, metrics);
    EXPECT_EQ(up.labels[0].y, -20 + cy / 2);
    EXPECT_TRUE(DepthAxisGeometry(0.0f, 0.0f, rect, metrics).ticks.empty());
    EXPECT_TRUE(DepthAxisGeometry(std::nanf(""), 0.0f, rect, metrics).labels.empty());

    // A step of its own (a magnified view): whole metres as before, tenths
    // where the step makes them; a span that is a multiple of it ends on a
    // label, another gets the span at the bottom.
    const auto texts = [&](float span, float step) {
        DepthLabelMetrics stepped = metrics;
        stepped.labelStep = step;
        std::vector<QString> out;
        for (const AxisLabel& label : DepthAxisGeometry(span, 0.0f, rect, stepped).labels)
            out.push_back(label.text);
        return out;
    };
    EXPECT_EQ(texts(12.0f, 2.0f), (std::vector<QString>{"0", "2", "4", "6", "8", "10", "12"}));
    EXPECT_EQ(texts(11.0f, 2.0f),
              (std::vector<QString>{"0", "2", "4", "6", "8", "10", "11.00"}));
    EXPECT_EQ(texts(1.6f, 0.4f), (std::vector<QString>{"0", "0.4", "0.8", "1.2", "1.6"}));
}

// A label wider than its room moves left, within the reach, until it ends
// clear of the ticks at its height and of the axis line; one that does not
// fit even there is drawn smaller, from the leftmost place.
TEST(DepthAxis, WideLabelsEndClearOfTheTicksAndTheAxisLine) {
    const gdi::Rect rect{100, 0, 160, 1200};  // 60 wide: long ticks from x 140
    const int cy = 16;                        // gaps of 4 before a tick, 2 before the line
    const auto wide = [](const QString& text) { return 12 * static_cast<int>(text.size()); };
    const AxisDrawing axis = DepthAxisGeometry(12.0f, 0.0f, rect, {cy, wide, 30});
    ASSERT_EQ(axis.labels.size(), 4u);
    // "0" and "5" fit at the left edge, beside their ticks.
    EXPECT_EQ(axis.labels[0].x, 100);
    EXPECT_EQ(axis.labels[1].x, 100);
    // "10" fits before its tick too; "12.00" at the bottom, where no tick
    // stands, may run up to the axis line: its 60 pixels need 2 of the reach.
    EXPECT_EQ(axis.labels[2].x, 100);
    EXPECT_EQ(axis.labels[3], (AxisLabel{160 - 2 - 60, 1200 - cy, QStringLiteral("12.00")}));
    // Without the reach "12.00" is drawn smaller in the 58 pixels it has.
    const AxisDrawing narrow = DepthAxisGeometry(12.0f, 0.0f, rect, {cy, wide, 0});
    EXPECT_EQ(narrow.labels[3].x, 100);
    EXPECT_DOUBLE_EQ(narrow.labels[3].scale, 58.0 / 60.0);
    // A single character, centred on its tick, ends before the tick.
    const auto wider = [](const QString& text) { return 50 * static_cast<int>(text.size()); };
    const AxisDrawing centred = DepthAxisGeometry(12.0f, 0.0f, rect, {cy, wider, 30});
    EXPECT_EQ(centred.labels[1].x, 140 - 4 - 50);
    EXPECT_EQ(centred.labels[1].scale, 1.0);
}
