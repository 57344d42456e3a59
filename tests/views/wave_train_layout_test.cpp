// Geometry of the wave train: fitting, dense-section doubling, pass choice,
// busy thresholds, drawn ordinals, range markers, scrolling and depth
// lookups, checked against worked numbers of the layout.
#include <gtest/gtest.h>

#include <memory>

#include "model/sam_list.h"
#include "views/wave_train_layout.h"

using namespace wavetrain;

namespace {

// A three-tube pile section of 20 m at 0.2 m: 101 grid points.
TrainInput P3Input() {
    // The grid has 20 / 0.2 + 1 = 101 places, one more than the 100 points. Slot heights are
    // divided by 101, while ordinals and list indices go by 100. Fields not set here keep their
    // defaults, which the tests expect to mean a 200 px band at the top.
    TrainInput in;
    in.clientWidth = 1200;
    in.clientHeight = 900;
    in.samples = 1024;
    in.pileLength = 20.0f;
    in.pointSpacing = 0.2f;
    in.pointCount = 100;
    in.curPoint = 50;
    in.rangeStart = 3;
    in.rangeEnd = 99;
    return in;
}

// Nodes are appended in the order given, so callers must list the depths deepest first, as a
// section holds them.
CSamList SectionAtDepths(std::initializer_list<float> depths) {
    CSamList section;
    for (float depth : depths) {
        auto node = std::make_unique<CSamNode>();
        node->m_fSourDepth = depth;
        section.AppendNode(std::move(node));
    }
    return section;
}

}  // namespace

TEST(WaveTrainLayout, FitsTheGridBelowTheBand) {
    const TrainLayout layout = ComputeLayout(P3Input());
    // The slot height is what the band and the scale strip leave, shared by the grid: 680 / 101,
    // about 6.7 px.
    EXPECT_FLOAT_EQ(layout.pxPerPoint, (900.0f - 200.0f - kScaleStripHeight) / 101.0f);
    EXPECT_FLOAT_EQ(layout.pxPerSample, 1200.0f / 1024.0f);
    EXPECT_TRUE(layout.fitsWidth);
    EXPECT_EQ(layout.trainWidth, 1200);
    EXPECT_EQ(layout.pictureHeight, 900);
    EXPECT_EQ(layout.firstOrdinal, 0);
    // The end ordinal is exclusive, so 0 to 100 covers all 100 points. The current ordinal counts
    // from 1 instead: list index 50 gives 100 - 50 = 50.
    EXPECT_EQ(layout.endOrdinal, 100);
    EXPECT_EQ(layout.curOrdinal, 50);

    TrainInput hidden = P3Input();
    hidden.bandShown = false;
    EXPECT_FLOAT_EQ(ComputeLayout(hidden).pxPerPoint, (900.0f - kScaleStripHeight) / 101.0f);
}

TEST(WaveTrainLayout, NarrowWindowDrawsOnePixelPerSampleWithMoreHeight) {
    TrainInput in = P3Input();
    in.clientWidth = 1000;
    const TrainLayout layout = ComputeLayout(in);
    // In 1000 px the 1024 samples would get less than one pixel each. The scale stays at 1, the
    // train becomes wider than the window, and the slots are computed from 17 px more height.
    EXPECT_FALSE(layout.fitsWidth);
    EXPECT_FLOAT_EQ(layout.pxPerSample, 1.0f);
    EXPECT_EQ(layout.trainWidth, 1024);
    EXPECT_FLOAT_EQ(layout.pxPerPoint, (917.0f - 200.0f - kScaleStripHeight) / 101.0f);
}

TEST(WaveTrainLayout, DamagedScalesNeverGiveAZeroSlot) {
    struct Case {
        float length, spacing;
        int clientHeight;
        float slot;
    };
    // When length over spacing gives no usable number, the 100 points take the place of the grid.
    // The last case overflows: 1e30 / 1e-30 is beyond the range of a float. A window lower than
    // the band leaves no height at all, and the slot is then held at 1 px.
    const Case cases[] = {
        {20.0f, 0.0f, 900,
         (900.0f - 200.0f - kScaleStripHeight) / 100.0f},  // spacing 0: the points count
        {20.0f, -0.2f, 900, (900.0f - 200.0f - kScaleStripHeight) / 100.0f},
        {20.0f, 0.2f, 150, 1.0f},  // shorter than the band
        {1.0e30f, 1.0e-30f, 900, (900.0f - 200.0f - kScaleStripHeight) / 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spacing);
        TrainInput in = P3Input();
        in.pileLength = c.length;
        in.pointSpacing = c.spacing;
        in.clientHeight = c.clientHeight;
        EXPECT_FLOAT_EQ(ComputeLayout(in).pxPerPoint, c.slot);
    }
}

// For a height of 900 the divisor is 168.75, so 168 points still give n = 1 and 169 give n = 2.
// With 2000 points the root is 3.44, n is 4 and the slots are doubled three times. The last case
// shows that a height of only 4 px is not doubled, although the formula alone would ask for it.
TEST(WaveTrainLayout, DenseSectionsAreDoubledSoTheirTracesStayApart) {
    struct Case {
        int points, usableHeight, doublings;
    };
    // n = ceil(sqrt(c / (H' * 150 / 800))), doubled n - 1 times.
    const Case cases[] = {{101, 900, 0}, {168, 900, 0}, {169, 900, 1},
                          {2000, 900, 3}, {1000, 900, 2}, {5, 4, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        EXPECT_EQ(DenseDoublings(c.points, c.usableHeight), c.doublings);
    }
}

// Mode 1 is cached only when at least 100 slots fit under the band: 700 / 7 is exactly 100, but
// 700 / 7.01 is 99.9 and draws directly. Modes 4 and 5 are cached without regard to that number,
// as the last case shows with 900 / 30 = 30 slots.
TEST(WaveTrainLayout, PassChoice) {
    struct Case {
        int lastBand;
        bool fast;
        int clientHeight, lastBandHeight;
        float slot;
        int mode;
        DrawPass pass;
    };
    const Case cases[] = {
        {kBandMiddle, true, 900, 200, 1.0f, 4, DrawPass::Direct},  // middle band: never cached
        {kBandTop, false, 900, 200, 1.0f, 1, DrawPass::Direct},    // fast drawing off
        {kBandTop, true, 900, 200, 7.0f, 1, DrawPass::Cached},     // 700 / 7 = 100 slots
        {kBandTop, true, 900, 200, 7.01f, 1, DrawPass::Direct},
        {kBandTop, true, 900, 200, 7.01f, 4, DrawPass::Cached},    // image modes
        {kBandBottom, true, 900, 0, 30.0f, 5, DrawPass::Cached},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        EXPECT_EQ(ChoosePass(c.lastBand, c.fast, c.clientHeight, c.lastBandHeight, 0, c.slot, c.mode),
                  c.pass);
    }
}

// The limits themselves don't count as busy. The box comes from 1501 points in modes 1 and 3, and
// from 1001 in modes 4 and 5.
TEST(WaveTrainLayout, BusyBoxThresholds) {
    EXPECT_TRUE(NeedsBusyBox(1501, 1));
    EXPECT_FALSE(NeedsBusyBox(1500, 1));
    EXPECT_TRUE(NeedsBusyBox(1501, 3));
    EXPECT_TRUE(NeedsBusyBox(1001, 4));
    EXPECT_FALSE(NeedsBusyBox(1000, 4));
    EXPECT_TRUE(NeedsBusyBox(1001, 5));
}

TEST(WaveTrainLayout, SlotsStackShallowestFirstAroundTheBand) {
    TrainInput in = P3Input();
    TrainLayout top = ComputeLayout(in);
    const float s = top.pxPerPoint;
    EXPECT_FLOAT_EQ(top.SlotTop(0), 200.0f);
    // The baseline is the lower edge of a slot, so trace 3 has four slot heights above it plus the
    // band.
    EXPECT_FLOAT_EQ(top.Baseline(3), 4 * s + 200.0f);
    EXPECT_EQ(top.ListIndexOf(0), 99);  // the shallowest point on top

    in.bandPosition = kBandMiddle;
    const TrainLayout middle = ComputeLayout(in);
    // This ordinal counts from 0: 100 - 50 - 1 = 49, one less than curOrdinal.
    const int cur = middle.CurrentOrdinal0();  // ordinal 49
    EXPECT_EQ(cur, 49);
    EXPECT_FLOAT_EQ(middle.SlotTop(cur - 1), (cur - 1) * s);
    EXPECT_FLOAT_EQ(middle.MiddleBandTop(), cur * s + s / 2);
    // The band takes the place of the current point's slot, so slots below it move down by the
    // band's height less one slot. Those above are not moved.
    EXPECT_FLOAT_EQ(middle.SlotTop(cur + 1), (cur + 1) * s + 200.0f - s);

    in.bandPosition = kBandBottom;
    const TrainLayout bottom = ComputeLayout(in);
    EXPECT_FLOAT_EQ(bottom.SlotTop(0), 0.0f);
    EXPECT_FLOAT_EQ(bottom.bandBottomY, 100.5f * s);
}

TEST(WaveTrainLayout, RangeMarkersSitOnTheBottomOfTheirSlots) {
    TrainInput in = P3Input();
    const TrainLayout top = ComputeLayout(in);
    const float s = top.pxPerPoint;
    ASSERT_TRUE(top.topMarker.shown);
    // The cast cuts off the fraction. The trace's lower edge is one slot below the band.
    EXPECT_EQ(top.topMarker.y, static_cast<int>(s + 200.0f));  // list index 99 is ordinal 0
    ASSERT_TRUE(top.bottomMarker.shown);
    // Index 3 is ordinal 100 - 3 - 1 = 96, and its lower edge lies 97 slots down. One pixel of
    // tolerance allows for the conversion to whole pixels.
    EXPECT_NEAR(top.bottomMarker.y, 97 * s + 200.0f, 1.0);  // list index 3, ordinal 96

    // Middle band: the current point as the shallow end marks the band's top.
    in.bandPosition = kBandMiddle;
    in.rangeEnd = 50;
    const TrainLayout middle = ComputeLayout(in);
    EXPECT_EQ(middle.topMarker.y, static_cast<int>(49 * s + s / 2));
    EXPECT_NEAR(middle.bottomMarker.y, 97 * s + 200.0f - s, 1.0);
    in.rangeStart = 50;
    in.rangeEnd = 99;
    // As the deep end, the current point is marked at the band's lower edge. The sum equals 49.5
    // slots plus 200, which is the band's top plus its height.
    EXPECT_EQ(ComputeLayout(in).bottomMarker.y, static_cast<int>(50 * s + s / 2 + 200.0f - s));

    // Ranges outside the point list (a damaged file) draw no marker.
    in.rangeStart = -1;
    in.rangeEnd = 150;
    const TrainLayout none = ComputeLayout(in);
    EXPECT_FALSE(none.topMarker.shown);
    EXPECT_FALSE(none.bottomMarker.shown);
}

TEST(WaveTrainLayout, ZoomedTrainHigherThanTheCapDrawsOnlyTheVisibleTraces) {
    TrainInput in = P3Input();
    in.pointCount = 500;
    in.curPoint = 10;
    in.rangeStart = 0;
    in.rangeEnd = 499;
    in.zoomLevel = 3;
    in.pxPerPoint = 20.0f;
    in.scrollY = 3000;
    const TrainLayout layout = ComputeLayout(in);
    // The picture is 500 slots of 20 px, half a slot, the scale strip and the band.
    EXPECT_EQ(layout.pictureHeight, 500 * 20 + 10 + kScaleStripHeight + 200);
    EXPECT_EQ(layout.scrollY, 3000);
    // Drawing starts one trace before the scroll position, 3000 / 20 - 1 = 149, so a slot cut by
    // the edge is still drawn. The end lies 101 traces further on.
    EXPECT_EQ(layout.firstOrdinal, 149);
    EXPECT_EQ(layout.endOrdinal, 149 + 1 + 100);
    EXPECT_FALSE(layout.topMarker.shown);  // both ends lie outside the drawn traces
    EXPECT_FALSE(layout.bottomMarker.shown);

    // Near the end the remaining traces are all drawn.
    in.scrollY = 9000;
    // Here the start is 449, and 449 + 101 would be 550, so the end is limited to the number of
    // points.
    EXPECT_EQ(ComputeLayout(in).endOrdinal, 500);
    // A zoomed train under the cap draws every trace from the first.
    in.pointCount = 60;
    in.scrollY = 200;
    const TrainLayout small = ComputeLayout(in);
    EXPECT_EQ(small.firstOrdinal, 9);
    EXPECT_EQ(small.endOrdinal, 60);
}

// Below the band, trace k starts at k slots plus the band's height, so position 500 gives (500 -
// 200) / 10 = 30. Above it there is no such shift, and 50 / 10 less one trace gives 4. Inside the
// band the result is the current trace itself, ordinal 10 counted from 0.
TEST(WaveTrainLayout, MiddleBandFirstOrdinal) {
    // Band (current ordinal 11, 1-based) above the scroll position.
    EXPECT_EQ(FirstOrdinal(500, 10.0f, true, 200, 11, 100, 100, 800), 30);
    // Scroll position above the band's trace.
    EXPECT_EQ(FirstOrdinal(50, 10.0f, true, 200, 11, 100, 100, 800), 4);
    // Scroll position inside the band.
    EXPECT_EQ(FirstOrdinal(150, 10.0f, true, 200, 11, 100, 100, 800), 10);
}

TEST(WaveTrainLayout, ScrollSteps) {
    // Line up and line down move by different amounts.
    EXPECT_EQ(VerticalLineUp(500, 800, 200, 10.0f), -510);
    // Line down advances by the window less the band and one slot: 500 + 800 - 200 - 10.
    EXPECT_EQ(VerticalLineDown(500, 800, 200, 10.0f), 1090);
    // A page is ten slots, and the result is cut to a whole slot: 503 - 100 = 403 becomes 400, and
    // 603 becomes 600.
    EXPECT_EQ(VerticalPage(503, 10.0f, -1), 400);
    EXPECT_EQ(VerticalPage(503, 10.0f, +1), 600);
    // The step is given in samples and scaled to pixels: 10 samples of 2 px move by 20.
    EXPECT_EQ(HorizontalStep(100, 2.0f, 10), 120);
    EXPECT_EQ(HorizontalStep(100, 2.0f, -50), 0);
    EXPECT_EQ(PageScrollHeight(800, 200, 10.0f), 580);
    // The page height is the window less the band and two slots. That would be negative here, so
    // it is held at 0.
    EXPECT_EQ(PageScrollHeight(100, 200, 10.0f), 0);
}

TEST(WaveTrainLayout, EnsureVisibleScrollsOnlyWhenTheCurrentPointIsOutOfSight) {
    // Visible ordinals at position 1000, slot 10, 800 - 200 px free: 101 .. 159.
    EXPECT_EQ(EnsureVisible(1000, 5000, 800, 200, 0, 10.0f, 120), 1000);
    // The scroll goes one slot further than needed, so the point doesn't sit right at the edge:
    // 101 - 50 + 1 = 52 slots up, and in the next case 200 - 159 + 1 = 42 down.
    EXPECT_EQ(EnsureVisible(1000, 5000, 800, 200, 0, 10.0f, 50), 1000 - 52 * 10);
    EXPECT_EQ(EnsureVisible(1000, 5000, 800, 200, 0, 10.0f, 200), 1000 + 42 * 10);
    EXPECT_EQ(EnsureVisible(100, 5000, 800, 200, 0, 10.0f, 1), 0);
    // The full step would lead past the end, so the result stops at the largest scroll position,
    // 1200, just as the case before it stops at 0.
    EXPECT_EQ(EnsureVisible(1000, 1200, 800, 200, 0, 10.0f, 400), 1200);
}

TEST(WaveTrainLayout, DepthToPointIndex) {
    // Deepest first: 2.0, 1.8, ..., 0.2.
    const CSamList section =
        SectionAtDepths({2.0f, 1.8f, 1.6f, 1.4f, 1.2f, 1.0f, 0.8f, 0.6f, 0.4f, 0.2f});
    // The result counts from the end of the list: the deepest point, first of ten, gives 9.
    EXPECT_EQ(DepthToPointIndex(section, 2.0f), 9);
    EXPECT_EQ(DepthToPointIndex(section, 1.8f), 8);
    EXPECT_EQ(DepthToPointIndex(section, 1.75f), 0);  // no such depth
    EXPECT_EQ(DepthToPointIndex(section, 0.2f), 0);   // the last point is never examined
    // The near lookup takes the first point that isn't deeper than the depth asked for. For 1.75
    // that is 1.6 and not the closer 1.8. A tiny tolerance lets 1.6 still match when the depth
    // falls short of it by a rounding error.
    EXPECT_EQ(DepthToPointIndexNear(section, 1.75f), 7);
    EXPECT_EQ(DepthToPointIndexNear(section, 1.6f - 0.000004f), 7);
    // A depth below the whole pile gives the deepest point.
    EXPECT_EQ(DepthToPointIndexNear(section, 5.0f), 9);
    EXPECT_EQ(DepthToPointIndex(CSamList{}, 1.0f), 0);
}

TEST(WaveTrainLayout, TrainTooLongForOnePixelSlotsScrolls) {
    TrainInput in = P3Input();
    in.pileLength = 400.0f;  // 2001 grid points in 680 px
    in.pointCount = 2000;
    in.curPoint = 100;
    in.rangeStart = 0;
    in.rangeEnd = 1999;
    in.scrollY = 1000;
    const TrainLayout layout = ComputeLayout(in);
    EXPECT_EQ(layout.zoomLevel, 1);
    // Sharing 680 px among 2001 places would give a third of a pixel, so the slot is raised to 1
    // px and the train scrolls although it is not zoomed.
    EXPECT_FLOAT_EQ(layout.pxPerPoint, 1.0f);
    // The 0 is the half slot, which vanishes in whole pixels when a slot is 1 px high.
    EXPECT_EQ(layout.pictureHeight, 2000 + 0 + kScaleStripHeight + 200);
    EXPECT_EQ(layout.scrollY, 1000);
    EXPECT_EQ(layout.firstOrdinal, 999);
}
