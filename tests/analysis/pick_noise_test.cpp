// Noise window and noise trend line of the automatic picker.
#include "analysis/pick_noise.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace picker;

namespace {

std::vector<float> Noise(int n, float slope, float offset) {
    std::vector<float> x(n);
    for (int i = 0; i < n; ++i)
        x[i] = slope * i + offset + static_cast<float>((i * 7919) % 13) - 6.0f;
    return x;
}

float MeanOf(const std::vector<float>& x, int from, int to) {
    float sum = 0.0f;
    for (int i = from; i <= to; ++i) sum += x[i];
    return sum / static_cast<float>(to - from + 1);
}

}  // namespace

TEST(PickLineFit, ExactLineAndDegenerateWindow) {
    std::vector<float> v(40);
    for (int i = 0; i < 40; ++i) v[i] = 0.25f * i - 3.0f;
    TrendLine line = FitLineRms(v, 10, 39);
    EXPECT_NEAR(line.slope, 0.25f, 1e-6f);
    EXPECT_NEAR(line.intercept, -3.0f, 1e-4f);
    EXPECT_NEAR(line.rms, 0.0f, 1e-5f);
    // One sample: the denominator vanishes and the slope is 1e10.
    line = FitLineRms(v, 5, 5);
    EXPECT_FLOAT_EQ(line.slope, 1e10f);
    // Constant samples: slope 0, rms 0.
    const std::vector<float> flat(20, 7.0f);
    line = FitLineRms(flat, 0, 19);
    EXPECT_FLOAT_EQ(line.slope, 0.0f);
    EXPECT_FLOAT_EQ(line.intercept, 7.0f);
    EXPECT_FLOAT_EQ(line.rms, 0.0f);
}

TEST(PickNoiseWindow, ShortCases) {
    const std::vector<float> x = Noise(300, 0.0f, 3.0f);
    // A pick at the very start: the single sample s.
    TrendLine t = ChooseNoiseWindow(x, 0, 1, 20.0f, 10.0f);
    EXPECT_FLOAT_EQ(t.slope, 0.0f);
    EXPECT_FLOAT_EQ(t.intercept, x[0]);
    EXPECT_FLOAT_EQ(t.rms, 0.0f);
    // diff = 12 with Tp = 20: end = s + 5, six samples, mean and RMS.
    t = ChooseNoiseWindow(x, 0, 12, 20.0f, 10.0f);
    EXPECT_FLOAT_EQ(t.slope, 0.0f);
    EXPECT_FLOAT_EQ(t.intercept, MeanOf(x, 0, 5));
    // diff = 18, Tp = 20 (between 0.667 Tp and Tp): end = B - trunc(6.66 + 0.5) = 11.
    t = ChooseNoiseWindow(x, 0, 18, 20.0f, 10.0f);
    EXPECT_FLOAT_EQ(t.intercept, MeanOf(x, 0, 11));
    // diff = 25 > Tp, not long: end = trunc(25.5 - 10) = 15, 16 samples fitted.
    t = ChooseNoiseWindow(x, 0, 25, 20.0f, 10.0f);
    const TrendLine fitted = FitLineRms(x, 0, 15);
    EXPECT_FLOAT_EQ(t.slope, fitted.slope);
    EXPECT_FLOAT_EQ(t.intercept, fitted.intercept);
}

TEST(PickNoiseWindow, LongCaseSegmentsIntoElevenCandidates) {
    // diff = 100, Tp = 20, R = 40: end = B - 10, start = B - 50, L = 30,
    // 11 candidates of 31 samples; the result is the quiet-segment choice.
    std::vector<float> x = Noise(400, 0.05f, -2.0f);
    const int B = 150;
    for (int i = 100; i < 106; ++i) x[i] += 40.0f * ((i % 2) ? 1.0f : -1.0f);  // loud stretch
    const TrendLine t = ChooseNoiseWindow(x, 50, B, 20.0f, 40.0f);
    const QuietSegment q = ChooseQuietSegment(x, B - 50, B - 10, 30.0f);
    EXPECT_EQ(q.end - q.start, 30);
    EXPECT_GE(q.start, 106);  // a quiet candidate after the loud stretch wins
    EXPECT_FLOAT_EQ(t.slope, q.line.slope);
    EXPECT_FLOAT_EQ(t.rms, q.line.rms);
}

TEST(PickQuietSegment, RankSumAndTieBreak) {
    // A rough ramp, then a flat stretch: the flat candidates rank first both
    // by RMS and by |slope|.
    std::vector<float> x(60);
    for (int i = 0; i < 60; ++i) x[i] = i < 30 ? 2.0f * i + 0.5f * (i % 2) : 5.0f;
    const QuietSegment q = ChooseQuietSegment(x, 0, 59, 8.0f);
    EXPECT_GE(q.start, 30);
    EXPECT_FLOAT_EQ(q.line.slope, 0.0f);
    // A window no longer than the length: one fit over all of it.
    const QuietSegment whole = ChooseQuietSegment(x, 40, 46, 9.0f);
    EXPECT_EQ(whole.start, 40);
    EXPECT_EQ(whole.end, 46);
    // Lengths of 7 or less become 7 (8 samples per candidate).
    const QuietSegment small = ChooseQuietSegment(x, 30, 59, 3.0f);
    EXPECT_EQ(small.end - small.start, 7);
}
