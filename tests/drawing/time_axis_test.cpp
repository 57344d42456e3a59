// The time axis of a wave column: which figures a column of its own width
// shows, over it and under it alike, where the unit stands and how the
// ticks keep out of the labels' row.
#include "drawing/time_axis.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace curves;

namespace {

// Figures as wide as Times New Roman's, wider than the average character:
// 10 units a digit, 9 a letter, on lines 12 high.
int Width(const QString& text) {
    int w = 0;
    for (const QChar c : text) w += c == ' ' || c == '.' ? 4 : c.isDigit() ? 10 : 9;
    return w;
}
const ValueLabelMetrics kTimes{6, 12, Width};

// The x of `value` on an axis from `delay` over `scale` us across `band`.
double TickX(const gdi::Rect& band, double delay, double scale, double value) {
    return band.left + (value - delay) * band.Width() / scale;
}

struct Case {
    float scale;
    float delay;
};
constexpr Case kCases[] = {{51.2f, 0.0f},     {102.4f, 10.0f},  {204.8f, 195.0f},
                           {307.2f, 150.0f},  {512.0f, 0.0f},   {1024.0f, 0.0f},
                           {2048.0f, 190.0f}, {12000.0f, 0.0f}, {307.2f, 0.0f}};
// From a six-a-page point table's wave area to a whole page's column.
constexpr int kWidths[] = {48, 60, 90, 120, 240, 600};

}  // namespace

// Over the column and under it the axis shows the same figures in one
// size, at least two, each whole inside the band with its middle on its
// own tick, apart from the next, and the unit after the last of them,
// inside the band too; on a page whose y grows upward as on one whose y
// grows downward.
TEST(TimeAxis, HeadAndFootShowTheSameFiguresAtLeastTwoAndTheUnitLast) {
    for (const Case& c : kCases)
        for (const int width : kWidths)
            for (const int down : {1, -1}) {
                SCOPED_TRACE(testing::Message() << c.scale << " us from " << c.delay << ", "
                                                << width << " wide, y " << down);
                const gdi::Rect head{100, 0, 100 + width, 30 * down};
                const gdi::Rect foot{100, 500 * down, 100 + width, 530 * down};
                const float max = c.delay + c.scale;
                const AxisDrawing over =
                    TimeAxisGeometry(c.delay, max, TimeAxisSide::Head, head, kTimes);
                const AxisDrawing under =
                    TimeAxisGeometry(c.delay, max, TimeAxisSide::Foot, foot, kTimes);
                ASSERT_GE(over.labels.size(), 3u);
                ASSERT_EQ(over.labels.size(), under.labels.size());
                EXPECT_EQ(over.labels.back().text, QStringLiteral("us"));
                double lastEnd = head.left;
                for (size_t k = 0; k < over.labels.size(); ++k) {
                    const AxisLabel& label = over.labels[k];
                    EXPECT_EQ(label.text, under.labels[k].text);
                    EXPECT_EQ(label.x, under.labels[k].x);
                    EXPECT_EQ(label.scale, under.labels[k].scale);
                    const double w = std::ceil(Width(label.text) * label.scale);
                    EXPECT_GT(label.x, lastEnd) << label.text.toStdString();
                    EXPECT_LE(label.x + w, head.right) << label.text.toStdString();
                    lastEnd = label.x + w;
                    if (label.text == QStringLiteral("us")) continue;
                    ASSERT_TRUE(label.centredOn.has_value()) << label.text.toStdString();
                    EXPECT_NEAR(*label.centredOn,
                                TickX(head, c.delay, c.scale, label.text.toDouble()), 1.0);
                    EXPECT_NEAR(label.x + w / 2, *label.centredOn, 1.0);
                }
            }
}

// No figure of the axis' step is left out where it would stand whole
// inside the band and a character clear of the labels beside it.
TEST(TimeAxis, LeavesOutNoFigureThatWouldStandWholeAndApart) {
    for (const Case& c : kCases)
        for (const int width : kWidths) {
            SCOPED_TRACE(testing::Message()
                         << c.scale << " us from " << c.delay << ", " << width << " wide");
            const gdi::Rect band{100, 0, 100 + width, 30};
            const TimeAxisFigures figures =
                DecideTimeAxisFigures(c.delay, c.delay + c.scale, band, kTimes);
            const AxisDrawing axis =
                TimeAxisGeometry(c.delay, c.delay + c.scale, TimeAxisSide::Head, band, kTimes);
            const double scale = figures.scale;
            for (double k = std::ceil(c.delay / figures.step);
                 k * figures.step <= c.delay + c.scale; ++k) {
                const QString text = TimeFigure(k * figures.step, figures.step);
                if (std::ranges::any_of(axis.labels,
                                        [&](const AxisLabel& l) { return l.text == text; }))
                    continue;
                const double w = Width(text) * scale;
                const double start = TickX(band, c.delay, c.scale, k * figures.step) - w / 2;
                const double room = 6 * scale;
                const bool whole = start >= band.left + room && start + w <= band.right - room;
                const bool apart = std::ranges::none_of(axis.labels, [&](const AxisLabel& l) {
                    const double end = l.x + Width(l.text) * scale;
                    return start < end + room && l.x < start + w + room;
                });
                EXPECT_FALSE(whole && apart) << text.toStdString() << " left out";
            }
        }
}

// A narrow column that holds one figure of the major step in the full font
// shows two: in a coarser step where that holds them, else smaller, the
// round figures of the major ticks rather than those of the minor ones.
TEST(TimeAxis, ANarrowColumnShowsTwoFiguresRatherThanOne) {
    // 150..457 us over 48 units: "300" alone stands whole in the full font.
    const TimeAxisFigures figures = DecideTimeAxisFigures(150.0f, 457.2f, {0, 0, 48, 30}, kTimes);
    EXPECT_EQ(figures.values, (std::vector<double>{200, 300}));
    EXPECT_LT(figures.scale, 1.0);
    // 0..1024 us: the minor step (200) labels what the one major tick cannot
    // (1000 stands where the unit does).
    const TimeAxisFigures wide = DecideTimeAxisFigures(0.0f, 1024.0f, {0, 0, 600, 30}, kTimes);
    EXPECT_EQ(wide.step, 200.0);
    EXPECT_EQ(wide.values, (std::vector<double>{200, 400, 600, 800}));
    EXPECT_EQ(wide.scale, 1.0);
    // Where the figures of the step crowd each other, every other one.
    const TimeAxisFigures crowded = DecideTimeAxisFigures(0.0f, 1024.0f, {0, 0, 120, 30}, kTimes);
    EXPECT_GE(crowded.values.size(), 2u);
    EXPECT_EQ(crowded.scale, 1.0);
}

// An axis whose font may not shrink below its size (a picture's smallest
// legible text) keeps it: where two figures do not stand beside the unit,
// the unit takes a row of its own at the axis' end, on the figures' far
// side from the ticks and inside the band, and the figures the whole axis;
// where the band holds one row, fewer figures rather than smaller ones.
TEST(TimeAxis, AFontThatMayNotShrinkPutsTheUnitOnARowOfItsOwn) {
    for (const Case& c : kCases)
        for (const int down : {1, -1}) {
            SCOPED_TRACE(testing::Message() << c.scale << " us from " << c.delay << ", y " << down);
            const float max = c.delay + c.scale;
            const gdi::Rect low{100, 0, 148, 30 * down};
            EXPECT_GE(DecideTimeAxisFigures(c.delay, max, low, kTimes, 1.0).scale, 1.0);

            const gdi::Rect head{100, 0, 190, 48 * down};
            const TimeAxisFigures figures = DecideTimeAxisFigures(c.delay, max, head, kTimes, 1.0);
            EXPECT_EQ(figures.scale, 1.0);
            if (!figures.unitOnItsOwnRow) continue;
            EXPECT_GE(figures.values.size(), 2u);
            const gdi::Rect foot{100, 500 * down, 190, 548 * down};
            for (const auto& [side, band] :
                 {std::pair{TimeAxisSide::Head, head}, std::pair{TimeAxisSide::Foot, foot}}) {
                const AxisDrawing axis = TimeAxisGeometry(c.delay, max, side, band, kTimes, 1.0);
                ASSERT_EQ(axis.labels.size(), figures.values.size() + 1);
                const AxisLabel& unit = axis.labels.back();
                const AxisLabel& figure = axis.labels.front();
                EXPECT_EQ(unit.text, QStringLiteral("us"));
                EXPECT_LE(unit.x + Width(unit.text), band.right);
                // Rows 12 high: the unit's wholly over the figures' on the
                // head, under them on the foot, both inside the band.
                const int apart = down * (figure.y - unit.y);
                EXPECT_GE(side == TimeAxisSide::Head ? apart : -apart, 12);
                for (const int y : {unit.y, figure.y}) {
                    EXPECT_GE(down * (y - band.top), 0) << y;
                    EXPECT_LE(down * (y - band.top) + 12, 48) << y;
                }
                const int rowEdge = side == TimeAxisSide::Head ? figure.y + down * 12 : figure.y;
                for (const QLine& tick : axis.ticks)
                    EXPECT_GE((side == TimeAxisSide::Head ? down : -down) * (tick.y1() - rowEdge),
                              0);
            }
        }
    // 150..457 us over 90 units: beside the unit only "300" stands whole.
    const TimeAxisFigures apart =
        DecideTimeAxisFigures(150.0f, 457.2f, {0, 0, 90, 48}, kTimes, 1.0);
    EXPECT_TRUE(apart.unitOnItsOwnRow);
    EXPECT_GE(apart.values.size(), 2u);
}

// Ticks a third (major) and a sixth (minor) of the band high, none rising
// into the row of the labels over the column nor hanging into the row
// under it, the ones under the unit short.
TEST(TimeAxis, TicksKeepOutOfTheLabelsRow) {
    for (const int height : {20, 30, 60})
        for (const int down : {1, -1}) {
            SCOPED_TRACE(testing::Message() << height << " high, y " << down);
            const gdi::Rect head{0, 0, 600, height * down};
            const AxisDrawing over =
                TimeAxisGeometry(150.0f, 457.2f, TimeAxisSide::Head, head, kTimes);
            // y grows toward the page's bottom as `down` says: the labels'
            // row ends a line under its top.
            const int rowBottom = over.labels.front().y + down * 12;
            ASSERT_FALSE(over.ticks.empty());
            for (const QLine& tick : over.ticks) {
                EXPECT_EQ(tick.y2(), head.bottom);
                EXPECT_GE(down * (tick.y1() - rowBottom), 0) << tick.x1();
                EXPECT_LE(std::abs(tick.y1() - tick.y2()), height / 3);
            }
            const gdi::Rect foot{0, 0, 600, height * down};
            const AxisDrawing under =
                TimeAxisGeometry(150.0f, 457.2f, TimeAxisSide::Foot, foot, kTimes);
            for (const QLine& tick : under.ticks) {
                EXPECT_EQ(tick.y2(), foot.top);
                EXPECT_LE(down * (tick.y1() - under.labels.front().y), 0) << tick.x1();
            }
        }
    // 30 high, room for the ticks: majors at 200, 300, 400 a third high, the rest a sixth.
    const AxisDrawing axis =
        TimeAxisGeometry(150.0f, 457.2f, TimeAxisSide::Head, {0, 0, 600, 60}, kTimes);
    for (const QLine& tick : axis.ticks) {
        const double value = 150.0 + tick.x1() * 307.2 / 600;
        const bool major = std::fabs(std::remainder(value, 100.0)) < 1.0;
        EXPECT_EQ(tick.y2() - tick.y1(), major ? 20 : 10) << value;
    }
}
