// Half-wave windows around the pick and the choice of the arrival window.
#include "analysis/pick_windows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/pick_common.h"
#include "analysis/pick_window_choice.h"

using namespace picker;

namespace {

// A record with windows j at [S, S + D] and peaks at their middle, written
// into xr with the given signed values.
struct Windows {
    PickWorkRecord record;
    std::vector<float> xr = std::vector<float>(200, 0.0f);

    Windows() { ResetPickWorkRecord(record); }
    void set(int j, float start, float duration, float peak) {
        record.S(j) = start;
        record.E(j) = start + duration;
        record.D(j) = duration;
        const int i = static_cast<int>(start + duration / 2);
        record.I(j) = i;
        record.P(j) = std::fabs(peak);
        xr[i] = peak;
    }
    WindowChoiceContext context(float R, float thr = 1.0f, float Tp = 20.0f) const {
        return {xr, record, Tp, R, thr, 0};
    }
};

}  // namespace

TEST(PickWindowRules, DurationSpread) {
    struct Case {
        std::vector<float> d;
        float expected;
    };
    const Case cases[] = {
        {{10, 10, 10}, 0.0f},
        {{10, 0, 0}, -999.0f},  // fewer than two positive
        {{10, 20}, 5.0f / 15.0f},
        {{10, 20, -5}, 1.0f},  // a negative duration counts in the spread only
    };
    for (const Case& c : cases) EXPECT_NEAR(DurationSpread(c.d), c.expected, 1e-6f);
}

TEST(PickWindowRules, AcceptanceTiersAreStrict) {
    // R class 1 (F 5 4 3 2 1), regularity 1: tier 4 needs |v| > 2 and
    // 0.6 H < D < 1.5 H with H = 10.
    struct Case {
        float peak, duration;
        bool accepted;
    };
    const Case cases[] = {
        {2.5f, 10.0f, true},  {2.0f, 10.0f, false},  // amplitude bound strict
        {2.5f, 6.0f, false},  {2.5f, 15.0f, false},  // duration bounds strict
        {5.5f, 19.0f, true},                         // tier 1: (0, 2 H)
        {5.5f, 20.0f, false},                        // outside tier 1 bounds
    };
    for (const Case& c : cases) {
        Windows w;
        w.set(0, 50.0f, c.duration, c.peak);
        EXPECT_EQ(AcceptWindow(w.context(60.0f), 0, 1, 1), c.accepted)
            << c.peak << " " << c.duration;
    }
    EXPECT_EQ(DynamicRangeClass(40.0f), 2);
    EXPECT_EQ(DynamicRangeClass(40.5f), 1);
    EXPECT_EQ(DynamicRangeClass(20.0f), 3);
}

TEST(PickWindowRules, ThreeWindowsOppositeMiddleGivesSecond) {
    Windows w;
    w.set(-1, 20.0f, 10.0f, 0.5f);   // first: too weak
    w.set(0, 30.0f, 10.0f, -20.0f);  // second, opposite sign
    w.set(1, 40.0f, 10.0f, 20.0f);
    EXPECT_EQ(DecideAmongThreeWindows(w.context(60.0f), -1), 2);
}

TEST(PickWindowRules, ThreeWindowsFirstAcceptedOnlyAtClassTwo) {
    Windows w;
    w.set(-1, 20.0f, 10.0f, 1.5f);  // rejected at R class 1, accepted at classes 2
    w.set(0, 30.0f, 10.0f, 0.1f);
    w.set(1, 40.0f, 10.0f, 0.1f);
    EXPECT_EQ(DecideAmongThreeWindows(w.context(60.0f), -1), 1);
}

TEST(PickWindowRules, ThreeWindowsKeepAnAcceptedFirstThatTheOthersDoNotOutvote) {
    // Equal durations (regularity class 3) at R 60: |peak| 3 is accepted,
    // 0.5 rejected. Unless all three are accepted, an accepted first window
    // is the arrival, not the second or a third accepted at the strictest
    // classes.
    struct Case {
        float first, second, third;
    };
    for (const Case c : {Case{3.0f, -3.0f, 0.5f}, Case{3.0f, 0.5f, 3.0f}}) {
        SCOPED_TRACE(c.second);
        Windows w;
        w.set(-1, 20.0f, 10.0f, c.first);
        w.set(0, 30.0f, 10.0f, c.second);
        w.set(1, 40.0f, 10.0f, c.third);
        EXPECT_EQ(DecideAmongThreeWindows(w.context(60.0f), -1), 1);
    }
}

TEST(PickWindowRules, TwoWindowRuleWeighsTheWindowsItMapsTo) {
    // Window -1 weak, the pick's window 0 absent (quiet), +1 and +2 the
    // signal. The decision from -1 weighs -1, +1 and +2, and its "second"
    // maps to +1; weighing the absent window 0 instead chose +2.
    Windows w;
    w.set(-1, 10.0f, 10.0f, 0.5f);
    w.set(0, 20.0f, 10.0f, 0.1f);
    w.record.D(0) = 0.0f;
    w.record.quiet = 1;
    w.set(1, 30.0f, 10.0f, -3.0f);
    w.set(2, 40.0f, 10.0f, 3.0f);
    EXPECT_EQ(ChooseArrivalWindow(w.context(60.0f)), 1);
}

TEST(PickWindowRules, ThreeWindowsAllAcceptedAtLowRangeGiveZero) {
    Windows w;
    w.set(0, 30.0f, 10.0f, 9.0f);
    w.set(1, 40.0f, 10.0f, -9.0f);
    w.set(2, 50.0f, 10.0f, 9.0f);
    EXPECT_EQ(DecideAmongThreeWindows(w.context(12.0f), 0), 0);
    // Mapped as any other result: window 0 + 0 - 1 = -1, which is unset here.
    EXPECT_EQ(ChooseArrivalWindow(w.context(12.0f)), -1);
}

TEST(PickWindowRules, TwoWindowsOnlyFirstAcceptedGivesFirstAfterRetry) {
    Windows w;
    w.set(0, 30.0f, 10.0f, 10.0f);
    w.set(1, 40.0f, 10.0f, 0.1f);
    EXPECT_EQ(DecideAmongTwoWindows(w.context(60.0f), 0), 1);
    // Only the next one accepted: 2.
    Windows n;
    n.set(0, 30.0f, 10.0f, 0.1f);
    n.set(1, 40.0f, 10.0f, 10.0f);
    EXPECT_EQ(DecideAmongTwoWindows(n.context(60.0f), 0), 2);
}

TEST(PickWindowRules, NoWindowsChooseNone) {
    Windows w;
    const int j = ChooseArrivalWindow(w.context(60.0f));
    EXPECT_TRUE(j < -2 || j > 2);
    // A single loud window is chosen by itself.
    w.set(1, 40.0f, 10.0f, 10.0f);
    EXPECT_EQ(ChooseArrivalWindow(w.context(60.0f)), 1);
}

namespace {

// Quiet noise, then sine half-waves of 10 samples at the listed starts.
std::vector<float> HalfWaves(int n, const std::vector<int>& loudStarts, float level) {
    std::vector<float> xr(n);
    for (int i = 0; i < n; ++i) xr[i] = (i % 2 ? 0.3f : -0.3f);  // crosses at every sample
    for (int start : loudStarts) {
        for (int i = 0; i < 10; ++i)
            xr[start + i] = level * std::sin(3.14159265f * (i + 0.5f) / 10.0f) *
                            ((start / 10) % 2 ? -1.0f : 1.0f);
    }
    return xr;
}

}  // namespace

TEST(PickWindowCollect, PickInFirstHalfWaveHasNoBackwardWindows) {
    std::vector<float> xr(100);
    for (int i = 0; i < 100; ++i) xr[i] = 50.0f * std::sin(3.14159265f * (i + 0.5f) / 10.0f);
    std::vector<float> c = {10, 20, 30, 40, 50};
    PickWorkRecord r;
    ResetPickWorkRecord(r);
    CollectNeighbourHalfWaves(xr, c, 5, 0, 20.0f, 10.0f, 60.0f, 1.0f, r);
    EXPECT_EQ(r.quiet, 0);
    EXPECT_EQ(r.backCount, 0);
    EXPECT_FALSE(IsSet(r.S(-1)));
    EXPECT_FALSE(IsSet(r.S(0)));
    EXPECT_FLOAT_EQ(r.S(1), 10.0f);
    EXPECT_FLOAT_EQ(r.E(1), 20.0f);
    EXPECT_FLOAT_EQ(r.S(2), 20.0f);
}

TEST(PickWindowCollect, BurstBeforeQuietGapIsDiscarded) {
    // Loud half-waves at 20 and 30 (a noise burst), a quiet gap, then the
    // signal's half-waves at 100, 110, 120.
    const std::vector<float> xr = HalfWaves(200, {20, 30, 100, 110, 120}, 50.0f);
    PickWorkRecord r;
    ResetPickWorkRecord(r);
    r.backCount = 3;
    r.forwardCount = 3;
    auto window = [&](int j, float s) {
        r.S(j) = s;
        r.E(j) = s + 10.0f;
    };
    window(-2, 20);
    window(-1, 30);
    window(0, 100);
    window(1, 110);
    window(2, 120);
    MeasureHalfWaveWindows(xr, 20.0f, 5.0f, 50.0f,
                           r);  // minLen = Tp / 4 = 5; no refinement (10 <= Tp / 2)
    EXPECT_FALSE(IsSet(r.S(-1)));
    EXPECT_FALSE(IsSet(r.S(-2)));
    EXPECT_FLOAT_EQ(r.D(-1), 0.0f);
    EXPECT_FLOAT_EQ(r.D(0), 10.0f);
    EXPECT_NEAR(r.P(0), 50.0f * std::sin(3.14159265f * 4.5f / 10.0f), 1e-3f);
    EXPECT_EQ(r.positiveCount, 3);
    EXPECT_FLOAT_EQ(r.spread, 0.0f);
}

TEST(PickWindowCollect, QuietGapDropsWeakWindowsOnlyWhereTheSignalStandsClear) {
    // Weak half-waves at 100 and 110 (the pick's and the next), a quiet gap,
    // a weak one at 140. With a clear signal elsewhere in the wave (R 50) the
    // first two are a noise burst and go; in a wave barely above its noise
    // (R 5) they are the start of the signal and stay.
    const std::vector<float> xr = HalfWaves(200, {100, 110, 140}, 8.0f);
    for (const float R : {50.0f, 5.0f}) {
        SCOPED_TRACE(R);
        PickWorkRecord r;
        ResetPickWorkRecord(r);
        r.backCount = 1;
        r.forwardCount = 3;
        for (const int j : {0, 1}) {
            r.S(j) = 100.0f + 10.0f * j;
            r.E(j) = r.S(j) + 10.0f;
        }
        r.S(2) = 140.0f;
        r.E(2) = 150.0f;
        MeasureHalfWaveWindows(xr, 20.0f, 5.0f, R, r);  // peaks < 2 thr, gap 20 > minLen 5
        EXPECT_EQ(IsSet(r.S(0)), R < 20.0f);
        EXPECT_EQ(IsSet(r.S(1)), R < 20.0f);
        EXPECT_FLOAT_EQ(r.S(2), 140.0f);
    }
}

TEST(PickWindowThreshold, AtLeastTwiceTheNoiseAndRangeFraction) {
    std::vector<float> xr(200, 0.0f);
    // Silent wave: only the noise RMS counts, times kk.
    EXPECT_FLOAT_EQ(ArrivalAmplitudeThreshold(xr, 0, 100, 199, 20.0f, 5.0f, 10.0f, 3.0f, 2.0f),
                    6.0f);
    // Loud after the pick with u > 15 and R >= 50: frac becomes 1 / R.
    for (int i = 150; i < 200; ++i) xr[i] = 1000.0f;
    EXPECT_FLOAT_EQ(ArrivalAmplitudeThreshold(xr, 0, 100, 199, 20.0f, 20.0f, 50.0f, 3.0f, 2.0f),
                    2.0f * 1000.0f / 50.0f);
    EXPECT_FLOAT_EQ(ArrivalAmplitudeThreshold(xr, 0, 100, 199, 20.0f, 10.0f, 50.0f, 3.0f, 2.0f),
                    2.0f * 0.005f * 1000.0f);
}

TEST(PickWindowTangents, TriangleRefinesToItsFlanks) {
    // |xr| rises linearly from 0 at 42 to a peak at 50 and falls to 0 at 58.
    std::vector<float> a(100, 0.0f);
    for (int i = 42; i <= 58; ++i) a[i] = 8.0f - std::fabs(static_cast<float>(i - 50));
    // Tp = 20: h = 4, the four-sample tangents with the slope over four steps
    // divided by 3; the latest start crossing is 47.5 - 5.5 * 0.75.
    TangentWindow t = RefineWindowByTangents(a, 40.0f, 60.0f, 50, 20.0f);
    EXPECT_EQ(t.status, 2);  // width 13.25 against g = 10
    EXPECT_FLOAT_EQ(t.start, 43.375f);
    EXPECT_FLOAT_EQ(t.end, 56.625f);

    // Tp = 30: h = 6, least-squares tangents find the flanks' zeros.
    std::vector<float> b(100, 0.0f);
    for (int i = 30; i <= 70; ++i) b[i] = 20.0f - std::fabs(static_cast<float>(i - 50));
    t = RefineWindowByTangents(b, 28.0f, 72.0f, 50, 30.0f);
    EXPECT_NEAR(t.start, 30.0f, 1e-3f);
    EXPECT_NEAR(t.end, 70.0f, 1e-3f);
    EXPECT_EQ(t.status, 0);  // width 40: still too wide, but closer than 44

    // A flat top: no falling tangent, the end stays.
    std::vector<float> flat(100, 0.0f);
    for (int i = 42; i <= 60; ++i) flat[i] = i < 50 ? static_cast<float>(i - 42) : 8.0f;
    EXPECT_FLOAT_EQ(RefineWindowByTangents(flat, 40.0f, 60.0f, 50, 20.0f).end, 60.0f);
}

TEST(PickRefineArrival, ChosenWindowThatWasNeverSetFallsBackToThePickHalfWave) {
    // Faint noise, then from sample 100 a sine of 10-sample half-waves: the
    // windows 0, 1, 2 after the pick are all accepted, and at a dynamic range
    // of 15 or less the rules give "the window before the first", window -1,
    // which no loud half-wave set. The pick's own half-wave is taken instead
    // of a tangent search over the whole range, which found the last flank.
    std::vector<float> x(200);
    for (int i = 0; i < 200; ++i) {
        x[i] = i < 100 ? (i % 2 ? 0.3f : -0.3f)
                       : 9.0f * std::sin(3.14159265f * (i - 100 + 0.5f) / 10.0f);
    }
    const int A = RefineArrival(x, 60, 103, 140, 20.0f, 5.0f, 12.0f, 0.0f, 0.0f, 1.0f);
    EXPECT_NEAR(A, 100, 2);
}
