// Onset function, first pick and earlier candidates of the automatic picker.
#include "analysis/pick_onset.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using namespace picker;

namespace {

// Straightforward mean of |v| over [k+from, k+to] with the padding values.
float BruteMean(const std::vector<float>& v, int k, int from, int to, float before, float after) {
    float sum = 0.0f;
    for (int i = k + from; i <= k + to; ++i) {
        sum += i < 0 ? before : i >= static_cast<int>(v.size()) ? after : std::fabs(v[i]);
    }
    return sum / static_cast<float>(to - from + 1);
}

float MeanAbs(const std::vector<float>& v, int from, int to) {
    float sum = 0.0f;
    for (int i = from; i <= to; ++i) sum += std::fabs(v[i]);
    return sum / static_cast<float>(to - from + 1);
}

}  // namespace

TEST(PickEnvelope, WindowsAndPadding) {
    std::vector<float> v(50);
    for (int i = 0; i < 50; ++i) v[i] = std::sin(0.7f * i) * (i % 7 + 1);
    const int e = 49;
    std::vector<float> out(50);

    // Centred, P = 9: h = 4, 9 samples, padding count max(3, 1) = 3.
    CentredEnvelope(v, 0, e, 9, out);
    for (int k : {0, 2, 20, 47, 49})
        EXPECT_NEAR(out[k], BruteMean(v, k, -4, 4, MeanAbs(v, 1, 3), MeanAbs(v, 46, 48)), 1e-4f);
    // Centred, P = 40: h = 20, 41 samples, padding count trunc(4.1 + 0.5) = 4.
    CentredEnvelope(v, 0, e, 40, out);
    EXPECT_NEAR(out[3], BruteMean(v, 3, -20, 20, MeanAbs(v, 1, 4), MeanAbs(v, 45, 48)), 1e-4f);
    // Trailing L = 30: padding before s over 3 samples.
    TrailingEnvelope(v, 0, e, 30, out);
    for (int k : {0, 10, 29, 49})
        EXPECT_NEAR(out[k], BruteMean(v, k, -29, 0, MeanAbs(v, 1, 3), 0), 1e-4f);
    // Leading L = 45: padding count trunc(4.5 + 0.5) = 5 after e.
    LeadingEnvelope(v, 0, e, 45, out);
    for (int k : {0, 4, 49})
        EXPECT_NEAR(out[k], BruteMean(v, k, 0, 44, 0, MeanAbs(v, 44, 48)), 1e-4f);
}

TEST(PickMaxAndMin, FirstIndexOnTiesAndReplacedMaximumSkipsMinimum) {
    const std::vector<float> v = {2, 5, 1, 5, 1, 0.5f};
    MaxAndMin m = FindMaxAndMin(v, 0, 5);
    EXPECT_EQ(m.maxIndex, 1);
    EXPECT_EQ(m.minIndex, 5);
    // A rising sequence never updates the minimum from its start.
    const std::vector<float> rising = {3, 4, 5};
    m = FindMaxAndMin(rising, 0, 2);
    EXPECT_EQ(m.minIndex, 0);
    EXPECT_EQ(m.maxIndex, 2);
}

TEST(PickOnsetFunction, AllZeroWave) {
    const std::vector<float> y(200, 0.0f);
    std::vector<float> r(200, -1.0f);
    const OnsetPick pick = BuildOnsetFunction(y, 0, 199, 20.0f, r);
    EXPECT_EQ(pick.B0, 0);
    EXPECT_FLOAT_EQ(pick.R, 1.0f);
    EXPECT_FLOAT_EQ(pick.u, 0.0f);
    EXPECT_FALSE(pick.earlier.found);
}

TEST(PickOnsetFunction, DynamicRangeCappedAt200AndPickAtRise) {
    // Silence, then a loud sine from sample 150: the envelope minimum 0 is
    // raised to 0.005 of the maximum.
    std::vector<float> y(400, 0.0f);
    for (int i = 150; i < 400; ++i) y[i] = 500.0f * std::sin(0.3f * (i - 150));
    std::vector<float> r(400);
    const OnsetPick pick = BuildOnsetFunction(y, 0, 399, 20.0f, r);
    EXPECT_FLOAT_EQ(pick.R, 200.0f);
    EXPECT_GE(pick.B0, 130);
    EXPECT_LE(pick.B0, 150);
    // Two equal maxima of the ratio: the earlier one is taken.
    EXPECT_FLOAT_EQ(pick.u, r[pick.B0]);
    for (int i = 0; i < pick.B0; ++i) EXPECT_LT(r[i], pick.u);
}

TEST(PickEarlierCandidate, Rules) {
    struct Case {
        const char* name;
        std::vector<float> r;
        int B0;
        bool found;
        int index;
    };
    const Case cases[] = {
        {"never below 1.2 before B0", {1.5f, 2, 3, 9, 20}, 4, false, 0},
        {"latest of equal maxima wins", {4, 1, 4, 1, 0.5f, 1, 8}, 6, true, 2},
        {"too weak against u", {3.5f, 1, 1, 1, 10}, 4, false, 0},
        {"must exceed 3", {3.0f, 1, 1, 1, 5}, 4, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const EarlierCandidate e = FindEarlierCandidate(c.r, 0, c.B0, c.r[c.B0]);
        EXPECT_EQ(e.found, c.found);
        if (c.found) {
            EXPECT_EQ(e.index, c.index);
        }
    }
}

TEST(PickHalfWaves, IndexOfPick) {
    const std::vector<float> c = {10, 20, 30};
    struct Case {
        int N;
        float B;
        int k;
    };
    const Case cases[] = {{0, 5, 0},  {1, 10, 0}, {1, 11, 1},    {3, 10, 0},
                          {3, 31, 3}, {3, 20, 1}, {3, 20.5f, 2}, {3, 30, 2}};
    for (const Case& x : cases) EXPECT_EQ(HalfWaveIndexOf(c, x.N, x.B), x.k) << x.N << " " << x.B;
}

TEST(PickHalfWaves, FollowingStatsTrimsOnlyFromSix) {
    // Crossings 0, 10, 20, ...; durations of half-waves 1.. as listed.
    auto stats = [](const std::vector<float>& durations) {
        std::vector<float> c = {0.0f};
        for (float d : durations) c.push_back(c.back() + d);
        c.push_back(c.back() + 10.0f);  // the last one is never used (up to N - 2)
        std::vector<float> amp(c.size(), 2.0f);
        return FollowingHalfWaveStats(c, static_cast<int>(c.size()), amp, 0);
    };
    // Five following half-waves: nothing trimmed.
    HalfWaveStats s = stats({10, 10, 10, 10, 20});
    EXPECT_EQ(s.count, 5);
    EXPECT_FLOAT_EQ(s.meanDuration, 12.0f);
    // Seven: the two with the largest deviation (30 and 2) are dropped.
    s = stats({10, 11, 9, 30, 10, 2, 10});
    EXPECT_EQ(s.count, 5);
    EXPECT_FLOAT_EQ(s.meanDuration, 10.0f);
    EXPECT_NEAR(s.spread, std::sqrt(0.4f), 1e-5f);
    EXPECT_FLOAT_EQ(s.meanPeak, 2.0f);
    // k at the last crossings: all zero.
    std::vector<float> c = {1, 2, 3};
    std::vector<float> amp(3, 1.0f);
    EXPECT_EQ(FollowingHalfWaveStats(c, 3, amp, 2).count, 0);
    EXPECT_EQ(FollowingHalfWaveStats(c, 3, amp, 3).count, 0);
}

TEST(PickRecords, SortIsStableAndAscending) {
    std::vector<std::array<float, 2>> records = {{0, 3}, {1, 1}, {2, 3}, {3, 0}, {4, 1}, {5, 2}};
    SortRecordsByKey<2>(records, 1);
    const float order[] = {3, 1, 4, 5, 0, 2};
    for (std::size_t i = 0; i < records.size(); ++i) EXPECT_EQ(records[i][0], order[i]);
}

TEST(PickEarlierCandidate, MustLieMoreThanFourPeriodsBefore) {
    // Regular half-waves every 10 samples, louder after the candidate than
    // after B0, so the candidate scores better; exactly 4 periods before B0
    // it is still not taken.
    std::vector<float> c, amp;
    for (int i = 0; i < 40; ++i) {
        c.push_back(10.0f * i + 5.0f);
        amp.push_back(i < 20 ? 100.0f : 50.0f);
    }
    const float Tp = 20.0f;
    EXPECT_EQ(ChooseEarlierCandidate(c, 40, amp, Tp, 250, 170), 250);
    EXPECT_EQ(ChooseEarlierCandidate(c, 40, amp, Tp, 250, 169), 169);
    // Equally loud on both sides: both scores 0, and B0 stays.
    const std::vector<float> flat(40, 50.0f);
    EXPECT_EQ(ChooseEarlierCandidate(c, 40, flat, Tp, 250, 169), 250);
}

TEST(PickEarlierPeak, FailsForShortPeriodsAndFindsPeakBehindDip) {
    std::vector<float> r(300, 1.0f);
    EXPECT_FALSE(FindEarlierPeak(r, 0, 299, 200, 9.9f, 10.0f).found);
    // Smoothed ratio: a peak of 9 at 150, a dip at 165, the pick at 190.
    for (int i = 0; i < 300; ++i) {
        const float d1 = static_cast<float>(i - 150), d2 = static_cast<float>(i - 190);
        r[i] = 1.0f + 8.0f * std::exp(-d1 * d1 / 40.0f) + 9.0f * std::exp(-d2 * d2 / 40.0f);
    }
    const EarlierPeak p = FindEarlierPeak(r, 0, 299, 190, 60.0f, 10.0f);
    ASSERT_TRUE(p.found);
    EXPECT_EQ(p.index, 150);
    EXPECT_GT(p.value, 7.0f);
    // Too weak against u: not accepted.
    EXPECT_FALSE(FindEarlierPeak(r, 0, 299, 190, 60.0f, 30.0f).found);
}
