// Moving-average removal, half-wave segmentation and period estimate of the
// automatic picker, checked against the rules' worked cases.
#include "analysis/pick_period.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace picker;

namespace {

std::vector<float> Ramp(int n) {
    std::vector<float> x(n);
    for (int i = 0; i < n; ++i) x[i] = static_cast<float>(i * i % 17) - 8.0f;
    return x;
}

// Sum of x[k-h] .. x[k-h+m-1] with the ends repeated, divided by W.
float ExpectedAverage(const std::vector<float>& x, int k, int h, int m, float W) {
    float sum = 0.0f;
    for (int i = k - h; i < k - h + m; ++i) {
        const int j = std::clamp(i, 0, static_cast<int>(x.size()) - 1);
        sum += x[j];
    }
    return sum / W;
}

}  // namespace

TEST(PickMovingAverage, WindowLengthAndDivisorFollowW) {
    struct Case {
        float W, raisedW;
        int h, m;
    };
    const Case cases[] = {
        {20.0f, 21.0f, 10, 21},  // an even whole W is raised: window 21 centred on k
        {20.7f, 20.7f, 10, 20},  // x[k-10] .. x[k+9], divided by 20.7
        {7.0f, 7.0f, 4, 7},      // odd whole W stays
    };
    const std::vector<float> x = Ramp(60);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.W);
        float W = c.W;
        std::vector<float> y(x.size());
        RemoveMovingAverage(x, 0, 59, W, y);
        EXPECT_EQ(W, c.raisedW);
        for (int k : {0, 5, 30, 59})
            EXPECT_NEAR(y[k], x[k] - ExpectedAverage(x, k, c.h, c.m, c.raisedW), 1e-4f) << k;
    }
}

TEST(PickMovingAverage, ConstantSignalBecomesZero) {
    const std::vector<float> x(40, 37.0f);
    std::vector<float> y(40, 1.0f);
    float W = 9.0f;
    RemoveMovingAverage(x, 0, 39, W, y);
    for (float v : y) EXPECT_FLOAT_EQ(v, 0.0f);
}

TEST(PickSegmentation, CrossingsPeaksAndZeroSamples) {
    // 0 ends a positive half-wave but not a negative one.
    const std::vector<float> v = {3, 5, 0, -2, 0, -1, 4, 4, -6};
    std::vector<float> c(v.size()), amp(v.size());
    const int N = SegmentHalfWaves(v, 0, 8, 0.0f, 0.0f, c, amp);
    ASSERT_EQ(N, 3);
    EXPECT_FLOAT_EQ(c[0], 2.0f);  // 5 -> 0: den -5, c = 2 - 0/-5
    EXPECT_FLOAT_EQ(amp[0], 5.0f);
    EXPECT_FLOAT_EQ(c[1], 6.0f - 4.0f / 5.0f);  // -1 -> 4
    EXPECT_FLOAT_EQ(amp[1], 2.0f);
    EXPECT_FLOAT_EQ(c[2], 8.0f - (-6.0f) / (-10.0f));
    EXPECT_FLOAT_EQ(amp[2], 4.0f);
}

TEST(PickSegmentation, EqualNeighboursPlaceCrossingAtSample) {
    // d(i) = d(i-1) = 0 after a positive start: den 0 becomes 1, c = i - d(i).
    const std::vector<float> v = {2, 0, 0};
    std::vector<float> c(3), amp(3);
    ASSERT_EQ(SegmentHalfWaves(v, 0, 2, 0.0f, 0.0f, c, amp), 1);
    EXPECT_FLOAT_EQ(c[0], 1.0f);
    // With a baseline the same samples are measured against the line.
    const std::vector<float> sloped = {1, 2, 3, 2, 1};
    ASSERT_EQ(SegmentHalfWaves(sloped, 0, 4, 1.0f, -0.5f, c, amp),
              1);  // d = 1.5, 1.5, 1.5, -0.5, -2.5
    EXPECT_FLOAT_EQ(c[0], 3.0f - (-0.5f) / (-2.0f));
}

namespace {

// Crossings with the given durations (first crossing at 10), peaks as given.
PeriodEstimate Estimate(const std::vector<float>& durations, const std::vector<float>& peaks,
                        float dt) {
    std::vector<float> c = {10.0f}, amp = {peaks.empty() ? 1.0f : peaks[0]};
    for (std::size_t i = 0; i < durations.size(); ++i) {
        c.push_back(c.back() + durations[i]);
        amp.push_back(peaks.empty() ? 1.0f : peaks[i + 1]);
    }
    return EstimateWavePeriod(static_cast<int>(c.size()), c, amp, 0, 500, dt);
}

}  // namespace

TEST(PickPeriodEstimate, CodesAndPeriods) {
    struct Case {
        const char* name;
        std::vector<float> durations;
        std::vector<float> peaks;
        int code;
        float periodUs;
    };
    const Case cases[] = {
        {"18/20/22 equal peaks", {18, 20, 22}, {}, 0, 42.0f * 0.5f},
        {"all equal: spread 0 empties selection 3", {20, 20, 20}, {}, 1, 1.0f},
        {"one duration", {25}, {}, 3, 50.0f * 0.5f},
        {"one strong half-wave among weak", {20, 20, 20, 20}, {1, 1, 1, 1, 9}, 3, 40.0f * 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PeriodEstimate e = Estimate(c.durations, c.peaks, 0.5f);
        EXPECT_EQ(e.code, c.code);
        EXPECT_NEAR(1e6f / e.frequency, c.periodUs, 1e-3f);
    }
}

TEST(PickPeriodEstimate, FewCrossings) {
    std::vector<float> c = {30.0f}, amp = {5.0f};
    PeriodEstimate e = EstimateWavePeriod(0, c, amp, 0, 99, 0.5f);
    EXPECT_EQ(e.code, 6);
    EXPECT_FLOAT_EQ(e.frequency, 1e6f / (2 * 99 * 0.5f));
    e = EstimateWavePeriod(1, c, amp, 0, 99, 0.5f);
    EXPECT_EQ(e.code, 5);
    EXPECT_FLOAT_EQ(e.frequency, 1e6f / (99 * 0.5f));
    // A zero sample interval makes T 0, which becomes 1 us.
    e = EstimateWavePeriod(0, c, amp, 0, 99, 0.0f);
    EXPECT_FLOAT_EQ(e.frequency, 1e6f);
}

TEST(PickPeriodEstimate, ConstantSignalHasNoCrossings) {
    const std::vector<float> x(100, 5.0f);
    std::vector<float> y(100), c(100), amp(100);
    float W = 11.0f;
    RemoveMovingAverage(x, 0, 99, W, y);
    const int N = SegmentHalfWaves(y, 0, 99, 0.0f, 0.0f, c, amp);
    EXPECT_EQ(N, 0);
    const PeriodEstimate e = EstimateWavePeriod(N, c, amp, 0, 99, 1.0f);
    EXPECT_EQ(e.code, 6);
    EXPECT_FLOAT_EQ(1e6f / e.frequency, 198.0f);
}
