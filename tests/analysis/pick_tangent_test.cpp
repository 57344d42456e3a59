// Tangent onset inside the arrival window and the amplitude-reading sample.
#include "analysis/pick_tangent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/pick_common.h"

using namespace picker;

TEST(PickClippedPeak, FlatTopOfThreeOrMore) {
    struct Case {
        std::vector<float> v;
        bool clipped;
        int p, q;
    };
    const Case cases[] = {
        // Range [1, 8] (from 0, to 9): top 2047 at 4..6, p = 3, q = 7.
        {{0, 100, 900, 1800, 2047, 2047, 2047, 1500, 600, 0}, true, 3, 7},
        // Two samples at the top only: q - p = 3.
        {{0, 100, 900, 1800, 2047, -2047, 1500, 800, 600, 0}, false, 3, 6},
        // No smaller sample to the right: q is the range end.
        {{0, 0, 10, 20, 30, 40, 50, 60, 70, 0}, false, 7, 8},
    };
    for (const Case& c : cases) {
        const ClippedPeak peak = FindClippedPeak(c.v, 0.0f, 9.0f);
        EXPECT_EQ(peak.clipped, c.clipped);
        EXPECT_EQ(peak.p, c.p);
        EXPECT_EQ(peak.q, c.q);
    }
}

TEST(PickFitLength, WindowCases) {
    std::vector<float> v(200, 0.0f);
    for (int i = 100; i < 120; ++i) v[i] = 300.0f * std::sin(3.14159265f * (i - 100) / 20.0f);
    struct Case {
        const char* name;
        int S, E, P;
        FitRange expected;
    };
    const Case cases[] = {
        {"both unset", kUnsetIndex, kUnsetIndex, 110, {4, 80, 140}},  // trunc(20/5 + 0.5)
        {"only E", kUnsetIndex, 121, 110, {4, 80, 100}},              // lo + (E - lo) div 2
        {"only S, not clipped", 100, kUnsetIndex, 110, {4, 100, 110}},
        // Peak nearer the end, its distance above a third: fit the falling side.
        {"both, peak late", 100, 120, 113, {7, 100, 120}},
        {"both, peak in the middle", 100, 120, 110, {8, 100, 120}},  // trunc(0.4 * 20 + 0.5)
        {"short window", 100, 103, 101, {2, 100, 103}},              // at least 2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FitRange fit = ChooseFitLength(v, c.S, c.E, c.P, 20.0f, 80, 140);
        EXPECT_EQ(fit.length, c.expected.length);
        EXPECT_EQ(fit.from, c.expected.from);
        EXPECT_EQ(fit.to, c.expected.to);
    }
}

TEST(PickFitLength, ClippedWindowUsesFlankAndSearchesToMiddleOfTop) {
    std::vector<float> v(200, 0.0f);
    for (int i = 100; i <= 104; ++i) v[i] = 500.0f * (i - 100);  // rising flank 100..104
    for (int i = 105; i <= 112; ++i) v[i] = 2047.0f;             // flat top
    for (int i = 113; i <= 125; ++i) v[i] = 2047.0f - 150.0f * (i - 112);
    // Range [101, 129]: p = 104, q = 113. Flank before the top 4 < after 17:
    // length 4, within 0.4 * 30 and 0.8 * (130 - 108.5); search to 109.
    const FitRange fit = ChooseFitLength(v, 100, 130, 108, 20.0f, 80, 140);
    EXPECT_EQ(fit.length, 4);
    EXPECT_EQ(fit.from, 100);
    EXPECT_EQ(fit.to, TruncToInt(0.5 * (104 + 113) + 0.5));
}

TEST(PickTangentOnset, LineZeroAndFallbacks) {
    // A ramp starting at 50.
    std::vector<float> xr(120, 0.0f);
    for (int i = 50; i < 120; ++i) xr[i] = 10.0f * (i - 50);
    // Least squares (n = 6): the latest tangent wholly on the ramp crosses at 50.
    EXPECT_NEAR(FindTangentOnset(xr, 6, 40, 70, 0), 50.0f, 1e-3f);
    // Short tangents (n = 3) divide the rise over two steps by 3, so their
    // zero lies early: through (52, 20) with slope 20 / 3 it crosses at 49.
    EXPECT_NEAR(FindTangentOnset(xr, 3, 40, 70, 0), 49.0f, 1e-4f);
    // A fit longer than the range returns the range start: A = S' + 1.
    EXPECT_FLOAT_EQ(FindTangentOnset(xr, 40, 40, 70, 0), 40.0f);
    // A falling negative flank is accepted too (polarity 0), a rising one
    // only for polarity >= 0.
    std::vector<float> neg(xr.size());
    for (std::size_t i = 0; i < xr.size(); ++i) neg[i] = -xr[i];
    EXPECT_NEAR(FindTangentOnset(neg, 6, 40, 70, 0), 50.0f, 1e-3f);
    EXPECT_FLOAT_EQ(FindTangentOnset(neg, 6, 40, 70, 1), 40.0f);
}

namespace {

std::vector<float> Lobes(int n, int start, const std::vector<float>& lobes, int width) {
    std::vector<float> x(n, 0.0f);
    int at = start;
    for (float height : lobes) {
        for (int i = 0; i < width; ++i)
            x[at + i] = height * std::sin(3.14159265f * (i + 1) / (width + 1));
        at += width;
    }
    return x;
}

}  // namespace

TEST(PickFinalArrival, Cases) {
    const float Tp = 20.0f;
    // Flat to the end: arrival A, amplitude at A + trunc(Tp / 4 + 1.5).
    std::vector<float> flat(200, 0.2f);
    FinalPick f = FinalArrivalAndPeak(flat, 60, 0.0f, 0.0f, Tp, 199);
    EXPECT_FLOAT_EQ(f.arrival, 60.0f);
    EXPECT_EQ(f.ampIdx, 66);

    // A small precursor lobe starting at A whose crossing comes within a
    // quarter period: the arrival moves to the crossing, the amplitude is
    // read on the second lobe.
    std::vector<float> x = Lobes(200, 60, {8, -300, 280}, 4);
    f = FinalArrivalAndPeak(x, 60, 0.0f, 0.0f, Tp, 199);
    EXPECT_GT(f.arrival, 63.0f);
    EXPECT_LE(f.arrival, 64.0f);
    EXPECT_EQ(f.ampIdx, 65 + 1);  // the -300 lobe's first top sample, plus 1

    // The first lobe lasts longer than a quarter period: the arrival stays
    // at A and the amplitude is read after the first lobe's peak.
    x = Lobes(200, 60, {300, -300}, 10);
    f = FinalArrivalAndPeak(x, 60, 0.0f, 0.0f, Tp, 199);
    EXPECT_FLOAT_EQ(f.arrival, 60.0f);
    EXPECT_EQ(f.ampIdx, 64 + 1);  // first lobe's first top sample, plus 1

    // The trend line is removed before rounding: the same lobes on a slope.
    std::vector<float> sloped = x;
    for (int i = 0; i < 200; ++i) sloped[i] += 0.5f * i + 3.0f;
    const FinalPick g = FinalArrivalAndPeak(sloped, 60, 0.5f, 3.0f, Tp, 199);
    EXPECT_FLOAT_EQ(g.arrival, f.arrival);
    EXPECT_EQ(g.ampIdx, f.ampIdx);
}
