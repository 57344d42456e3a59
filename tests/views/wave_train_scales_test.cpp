// Scales around the wave train: the depth ruler's step and ticks, the time
// ticks, the magnifier's slider mapping and its column layout.
#include <gtest/gtest.h>

#include <cmath>

#include "views/wave_train_scales.h"

using namespace wavetrain;

TEST(RulerScale, DepthStepRoundsTheSpacingUp) {
    struct Case {
        float spacing, step;
    };
    // Spacings go up to the next step: 0.12 gives 0.15, 0.3 gives 0.5. A tiny excess is forgiven,
    // so 0.0505 stays at 0.05 while 0.0506 moves to 0.1. Two cases leave this rule: 2.0 comes down
    // to 1.5, and 0.0004 is returned unchanged.
    const Case cases[] = {{0.2f, 0.2f},   {0.12f, 0.15f}, {0.6f, 1.0f},   {2.0f, 1.5f},
                          {0.0004f, 0.0004f}, {0.05f, 0.05f}, {0.0505f, 0.05f}, {0.0506f, 0.1f},
                          {0.25f, 0.25f}, {0.3f, 0.5f},   {1.0f, 1.0f},   {1.0006f, 1.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spacing);
        EXPECT_FLOAT_EQ(RulerDepthStep(c.spacing), c.step);
    }
}

TEST(RulerScale, DepthTicksEveryStepWithWholeMetreLabels) {
    DepthScaleInput in;
    in.pxPerPoint = 10.0f;
    in.pointSpacing = 0.2f;
    in.pileLength = 20.0f;
    in.clientHeight = 2000;
    const std::vector<DepthTick> ticks = DepthTicks(in);
    ASSERT_EQ(ticks.size(), 101u);  // 0 .. 20 m every 0.2 m
    for (size_t i = 0; i < ticks.size(); ++i) {
        SCOPED_TRACE(i);
        // Depth 0 sits one slot down, at 10 px, hence i + 1.
        EXPECT_EQ(ticks[i].y, static_cast<int>((i + 1) * 10));
        EXPECT_EQ(ticks[i].major, i % 5 == 0);  // 0, 1, 2, ... m
    }

    // Slots of 3 px: every third step drawn, labels every 15 steps (3 m).
    in.pxPerPoint = 3.0f;
    const std::vector<DepthTick> sparse = DepthTicks(in);
    // Steps 0, 3, 6 .. 99 are drawn, which makes 34 ticks. Entry 5 is step 15, at 15 * 0.2 = 3 m;
    // entry 4 is step 12, at 2.4 m, and stays minor.
    ASSERT_EQ(sparse.size(), 34u);
    EXPECT_FLOAT_EQ(sparse[1].depth, 0.6f);
    EXPECT_TRUE(sparse[5].major);
    EXPECT_NEAR(sparse[5].depth, 3.0f, 1e-5);
    EXPECT_FALSE(sparse[4].major);
}

TEST(RulerScale, DepthTicksFollowTheBand) {
    DepthScaleInput in;
    in.pxPerPoint = 10.0f;
    in.pointSpacing = 0.2f;
    in.pileLength = 2.0f;
    in.clientHeight = 600;
    in.bandHeight = 100;
    in.bandPosition = 2;
    in.curOrdinal = 4;
    const std::vector<DepthTick> ticks = DepthTicks(in);
    ASSERT_EQ(ticks.size(), 11u);
    EXPECT_EQ(ticks[2].y, 30);                  // above the current point: unchanged
    // The ordinal counts from 1, so ordinal 4 is entry 3. Its tick lies three slots, half a slot
    // and the band down, at 135 px. The band takes the place of that point's own slot, which is
    // why the next tick is at 140 px and not 150.
    EXPECT_EQ(ticks[3].y, 3 * 10 + 5 + 100);    // the current point's tick
    EXPECT_EQ(ticks[4].y, 50 + 100 - 10);       // below: shifted by band - slot

    in.bandPosition = 1;
    EXPECT_EQ(DepthTicks(in)[0].y, 110);
    // A spacing of 0 from a damaged file draws no scale.
    in.pointSpacing = 0.0f;
    EXPECT_TRUE(DepthTicks(in).empty());
}

TEST(RulerScale, LabelsOnlyWholeMetresOnLongPiles) {
    EXPECT_TRUE(IsLabelDepth(3.0f, 20.0f, 0.2f));
    EXPECT_FALSE(IsLabelDepth(3.2f, 20.0f, 0.2f));
    // A pile under one metre has no whole metre past 0 to label, so 0.4 m, five steps of 0.08 m,
    // counts instead.
    EXPECT_TRUE(IsLabelDepth(0.4f, 0.8f, 0.08f));
}

TEST(RulerScale, TimeTicksStartAtTheCurrentPointsDelay) {
    const std::vector<TimeTick> plain = TimeTicks(100, 1.0f, 0, 1024, 0, 0.4f);
    // The tick for k = -1 lies left of the window, so users of the list must expect a negative x.
    ASSERT_EQ(plain.size(), 12u);  // k = -1 .. 10
    EXPECT_EQ(plain[0].x, -100);
    EXPECT_EQ(plain[1].x, 0);
    EXPECT_EQ(plain[11].x, 1000);
    EXPECT_EQ(plain[11].micros, 400);

    // 25 samples of delay, scrolled by 10 px at 2 px per sample.
    const std::vector<TimeTick> shifted = TimeTicks(20, 2.0f, 25, 1024, 10, 1.0f);
    // Delay and scroll both move the ticks left, by 25 * 2 + 10 = 60 px, but leave the times
    // alone: entry 1 lies at 40 - 60 = -20 px and still reads 20.
    EXPECT_EQ(shifted.front().x, 20 * 2 * 0 - 10 - 50);
    EXPECT_EQ(shifted.front().micros, 0);
    EXPECT_EQ(shifted[1].x, 40 - 10 - 50);
    EXPECT_EQ(shifted[1].micros, 20);

    EXPECT_EQ(DelaySamples(10.0f, 0.4f), 25);
    EXPECT_EQ(DelaySamples(10.0f, 0.0f), 0);  // a sample interval of 0 from a file
    EXPECT_EQ(TimeLabelOffset(0), 6);
    EXPECT_EQ(TimeLabelOffset(40), 10);
    EXPECT_EQ(TimeLabelOffset(400), 15);
}

TEST(Magnifier, SliderAndMagnificationMapBothWays) {
    // The round trip also proves that no two positions share a magnification, since one of them
    // would then come back changed.
    for (int position = 0; position <= 100; ++position) {
        SCOPED_TRACE(position);
        EXPECT_EQ(SliderFromMagnification(MagnificationFromSlider(position)), position);
    }
    EXPECT_FLOAT_EQ(MagnificationFromSlider(73), 1.35f);
    EXPECT_EQ(SliderFromMagnification(1.35f), 73);
    EXPECT_FLOAT_EQ(MagnificationFromSlider(0), 12.5f);
    EXPECT_FLOAT_EQ(MagnificationFromSlider(100), 0.01f);
    EXPECT_EQ(SliderFromMagnification(10.0f), 10);  // outside every band
    EXPECT_EQ(SliderFromMagnification(20.0f), 10);
    EXPECT_EQ(SliderFromMagnification(1.0f), 80);
}

TEST(Magnifier, ColumnLayoutFollowsTheBand) {
    const MagnifierPlaces top = MagnifierLayout(800, 200, 1, 48.0f, true);
    EXPECT_EQ(top.sliderY, 48);
    EXPECT_EQ(top.sliderHeight, 200);
    EXPECT_EQ(top.pageUpY, 48 + 200 + 150);
    EXPECT_EQ(top.pageDownY, 48 + 200 + 300 + 50);

    const MagnifierPlaces bottom = MagnifierLayout(800, 200, 3, 48.0f, true);
    EXPECT_EQ(bottom.sliderY, 800 - 200 - 20);
    EXPECT_EQ(bottom.pageUpY, 150 + 48);
    EXPECT_EQ(bottom.pageDownY, 300 + 48 + 50);

    const MagnifierPlaces middle = MagnifierLayout(800, 200, 2, 48.0f, true);
    // Centred in the height left under the top 48 px: 552 / 2 + 48 = 324.
    EXPECT_EQ(middle.sliderY, (800 - 48 - 200) / 2 + 48);
    EXPECT_FALSE(middle.movesButtons);
}
