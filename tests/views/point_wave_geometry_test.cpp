// The wave pane's geometry: tick steps, the axes and trace of one drawing,
// the display copy and the mapping of a click to a sample.
#include "views/point_wave_geometry.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pointwave;

TEST(PointWaveTicks, StepsRoundTheTimeUpAndTheAmplitudeDown) {
    const struct {
        float value;
        bool time;
        int step, end;
    } cases[] = {
        {1024.0f, true, 1000, 2000}, {500.0f, true, 100, 600}, {37.5f, false, 10, 30},
        {1.0f, true, 1, 1},          {0.0f, false, 1, 1},      {8.5f, true, 1, 9},
        {99.0f, false, 10, 90},      {100.0f, true, 100, 200}, {5000.0f, false, 1000, 5000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const TickStep result = c.time ? TimeTickStep(c.value) : AmpTickStep(c.value);
        EXPECT_EQ(result.step, c.step);
        EXPECT_EQ(result.end, c.end);
    }
}

TEST(PointWaveLayout, OneTickForAThousandMicrosecondsAndTheTraceInsideThePane) {
    WaveInput in;
    in.width = 1061;
    in.height = 240;
    in.samples = 1024;
    in.interval = 1.0f;
    in.delay = 0.0f;
    in.gain = 1.0f;
    in.wave.assign(1024, 2048);
    in.wave[100] = 4095;  // 1999 mV at the top
    in.wave[101] = 0;
    in.arrival = 100;
    in.peak = 101;
    const WaveLayout layout = LayoutWave(in);
    ASSERT_EQ(layout.timeTicks.size(), 1u);
    EXPECT_EQ(layout.timeTicks[0].label, "1000");
    EXPECT_EQ(layout.timeTicks[0].x, 15 + 1000);
    EXPECT_EQ(layout.amplitude.step, 1000);
    EXPECT_EQ(layout.amplitude.end, 1000);
    ASSERT_EQ(layout.ampTicks.size(), 4u);
    EXPECT_EQ(layout.ampTicks[0].label, "1000");
    EXPECT_EQ(layout.ampTicks[1].label, "-1000");
    EXPECT_EQ(layout.ampTicks[2].label, "500");
    EXPECT_EQ(layout.traceX.size(), 1025u);
    for (int y : layout.traceY) {
        EXPECT_GE(y, 0);
        EXPECT_LT(y, in.height);
    }
    EXPECT_EQ(layout.traceY[101], 5);      // the top sample
    EXPECT_EQ(layout.arrivalX, 15 + 100);  // rounded
    EXPECT_EQ(layout.peakX, 15 + 101);

    in.magnify = 4.0f;  // magnified beyond the pane: clipped to its edges
    const WaveLayout magnified = LayoutWave(in);
    EXPECT_EQ(magnified.traceY[101], 0);
    EXPECT_EQ(magnified.traceY[102], in.height - 1);

    in.interval = 0.0f;  // nothing to scale
    EXPECT_EQ(LayoutWave(in).scale, 0.0f);
    EXPECT_TRUE(LayoutWave(in).traceX.empty());
}

TEST(PointWaveDisplay, EnhancementPressesTheLeadAndTriplesTheRest) {
    const std::vector<uint16_t> wave{2047, 2050, 1000, 2060, 100, 4000};
    const std::vector<uint16_t> shown = DisplayCopy(wave.data(), 6, true, 3, false, 0, 1.0f);
    // Before the split (v - 2047) / 3 + 2047; after it 3 v - 4094, within 0..4095.
    EXPECT_EQ(shown, (std::vector<uint16_t>{2047, 2048, 1698, 2086, 0, 4095}));
    // The soft filter leaves a wave whose arrival is within the lead alone.
    EXPECT_EQ(DisplayCopy(wave.data(), 6, false, 0, true, 6, 1.0f), wave);
}

TEST(PointWaveClicks, HalfWayPicksTheLaterSampleAndLeftOfTheAxisGivesPeakZero) {
    // 2 px per us at 1 us per sample.
    EXPECT_EQ(NearestSample(15 + 201, 2.0f, 1.0f, 512), 101);
    EXPECT_EQ(NearestSample(15 + 200, 2.0f, 1.0f, 512), 100);
    EXPECT_EQ(NearestSample(0, 2.0f, 1.0f, 512), 0);
    EXPECT_EQ(NearestSample(15 + 2 * 1000, 2.0f, 1.0f, 512), 511);
    EXPECT_EQ(NearestSample(15 + 2 * 1600, 2.0f, 1.0f, 512), -1);  // beyond 1000 us of any
    EXPECT_EQ(ClickedPeakSample(13, 2.0f, 1.0f), 0);
    EXPECT_LT(ClickedPeakSample(5, 2.0f, 1.0f), 0);
    EXPECT_EQ(ClickedPeakSample(14 + 240, 2.0f, 1.0f), 120);
}
