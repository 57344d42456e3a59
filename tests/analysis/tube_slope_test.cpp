// The tube-inclination corrections: the linear correction on a section with a
// known velocity drift, the template correction's robust trend (outliers
// rejected and bridged, limits, short ranges) and the gap bridge.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "analysis/algorithm.h"
#include "analysis/robust_trend.h"
#include "model/sam_list.h"

namespace {

constexpr float kDt = 0.4f;      // us
constexpr float kDelay = 10.0f;  // us

// A section of `velocities.size()` points 0.2 m apart, deepest (10 m) first,
// each with a wave and the distance that gives it its velocity; the points
// listed in `withoutWave` have none.
std::unique_ptr<CSamList> sectionWithVelocities(const std::vector<float>& velocities,
                                                const std::vector<int>& withoutWave = {}) {
    auto section = std::make_unique<CSamList>();
    section->m_fSampleInterval = kDt;
    section->m_nSamples = 64;
    const std::vector<uint16_t> wave(64, 2048);
    for (int i = 0; i < static_cast<int>(velocities.size()); ++i) {
        bool hasWave = true;
        for (int j : withoutWave) hasWave = hasWave && j != i;
        const int arrival = 500 + 3 * i;
        const float time = arrival * kDt + kDelay;
        const float depth = 10.0f - 0.2f * static_cast<float>(i);
        section->AppendNode(std::make_unique<CSamNode>(
            hasWave ? wave.data() : nullptr, 64, depth, depth, velocities[i] * time / 1000.0f, 1.0f,
            kDelay, arrival, arrival, arrival, arrival, 0.0f));
    }
    section->BuildDepthCurve();
    section->BuildVelocityCurve();
    return section;
}

float travelTime(const CSamNode& node) { return node.m_nArrival * kDt + node.m_fDelay; }

}  // namespace

TEST(TubeSlope, LinearCorrectionRemovesAKnownDriftBetweenTheTwoPoints) {
    // Velocity drifts by 0.05 km/s per metre of depth above point a = 16;
    // point b = 4. Points 0..3 sit above b, 17..19 after a.
    const int a = 16, b = 4;
    std::vector<float> v(20);
    for (int i = 0; i < 20; ++i) {
        const float z = 10.0f - 0.2f * static_cast<float>(i);
        const float za = 10.0f - 0.2f * a;
        v[i] = 4.0f + 0.05f * (z - za) + (i > a ? 0.3f : 0.0f);
    }
    auto section = sectionWithVelocities(v, {2});
    const std::vector<float> before = section->m_pSpeedCurve;
    const float k =
        (before[b] - before[a]) / (section->m_pDepthCurve[b] - section->m_pDepthCurve[a]);

    CAlgorithm::CorrectTubeSlopeLinear(section.get(), a, b);

    const float shiftAtB =
        k * std::fabs(section->m_nodes[b]->m_fSourDepth - section->m_pDepthCurve[a]);
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        const CSamNode& node = *section->m_nodes[i];
        const float corrected = section->m_pSpeedCurve[i];
        if (i >= b && i <= a) {
            EXPECT_NEAR(corrected, 4.0f, 1e-4f);  // the undrifted velocity
        } else if (i < b && node.HasWave()) {
            EXPECT_NEAR(corrected, before[i] - shiftAtB, 1e-5f);
        } else {
            EXPECT_EQ(corrected, before[i]);  // after a, or no wave above b
        }
        if (i > a || (i < b && !node.HasWave())) continue;
        EXPECT_NEAR(node.m_fDistance,
                    node.HasWave() ? corrected * travelTime(node) / 1000.0f : 0.0f, 1e-6f);
    }
}

TEST(TubeSlope, LinearCorrectionWithoutASlopeChangesNothing) {
    auto section = sectionWithVelocities({4.0f, 4.1f, 4.2f});
    section->m_pDepthCurve[2] = section->m_pDepthCurve[0];
    const std::vector<float> before = section->m_pSpeedCurve;
    CAlgorithm::CorrectTubeSlopeLinear(section.get(), 2, 0);
    CAlgorithm::CorrectTubeSlopeLinear(section.get(), 7, 0);  // past the curve
    CAlgorithm::CorrectTubeSlopeLinear(nullptr, 1, 0);
    EXPECT_EQ(section->m_pSpeedCurve, before);
}

TEST(TubeSlope, TemplateRejectsASingleOutlierAndBridgesItsGap) {
    // A drifting straight run with a small alternating ripple and one
    // outlier; the analysed range leaves two points out at each end.
    const int n = 40, outlier = 20;
    std::vector<float> v(n);
    for (int i = 0; i < n; ++i) v[i] = 4.0f + 0.01f * i + (i % 2 ? 0.01f : -0.01f);
    v[outlier] = 3.0f;
    v[0] = v[n - 1] = 9.0f;
    auto section = sectionWithVelocities(v);
    section->m_nFirstPoint = 2;
    section->m_nLastPoint = n - 3;
    const std::vector<float> before = section->m_pSpeedCurve;

    // The trend fit of the range on its own: the outlier is rejected, the
    // trend across it follows the line of its neighbours.
    const std::vector<double> w(before.begin() + 2, before.begin() + n - 2);
    const RobustTrend fit = FitTrendRobust(w, 20, 2.5, 100.0, 0.0);
    const int j = outlier - 2;
    for (int i = 0; i < static_cast<int>(w.size()); ++i)
        EXPECT_EQ(fit.flags[i], i == j ? kTrendRejected : kTrendKept) << i;
    EXPECT_NEAR(fit.trend[j], 4.0 + 0.01 * outlier, 0.012);

    CAlgorithm::CorrectTubeSlopeByTemplate(section.get(), 20, 100.0f, 0.0f);

    const float mean = static_cast<float>(fit.mean);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE("point " + std::to_string(i));
        const float corrected = section->m_pSpeedCurve[i];
        if (i < 2 || i > n - 3) {
            EXPECT_EQ(corrected, before[i]);  // outside the analysed range
            continue;
        }
        // The drift is gone: what remains is the ripple around the mean, and
        // the outlier's own deviation.
        const float expectedDeviation = i == outlier ? -1.2f : (i % 2 ? 0.01f : -0.01f);
        EXPECT_NEAR(corrected - mean, expectedDeviation, 0.012f);
        EXPECT_NEAR(section->m_nodes[i]->m_fDistance,
                    corrected * travelTime(*section->m_nodes[i]) / 1000.0f, 1e-6f);
    }
}

TEST(TubeSlope, TemplateWithEveryVelocityOutOfLimitsKeepsTheVelocities) {
    std::vector<float> v = {4.0f, 4.1f, 4.3f, 4.2f, 4.05f, 4.15f};
    auto section = sectionWithVelocities(v);
    for (auto& node : section->m_nodes) node->m_fDistance = 0.0f;

    const RobustTrend fit =
        FitTrendRobust(std::vector<double>(v.begin(), v.end()), 2, 2.5, 3.0, 1.0);
    for (int flag : fit.flags) EXPECT_EQ(flag, kTrendRejected);
    for (double t : fit.trend) EXPECT_EQ(t, 0.0);
    EXPECT_EQ(fit.mean, 0.0);

    CAlgorithm::CorrectTubeSlopeByTemplate(section.get(), 2, 3.0f, 1.0f);
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(section->m_pSpeedCurve[i], v[i]);
        // Only the distances are recomputed.
        EXPECT_NEAR(section->m_nodes[i]->m_fDistance,
                    v[i] * travelTime(*section->m_nodes[i]) / 1000.0f, 1e-6f);
    }
}

TEST(TubeSlope, ARangeNoLongerThanTheWindowGetsOneLineThroughEveryValue) {
    // Seven values, window 20 (h = 10): one least-squares line, the value
    // outside the limits included.
    const std::vector<double> w = {4.0, 4.2, 4.1, 4.4, 4.3, 9.0, 4.5};
    TrendLine all;
    FitLineLeastSquares(w, 0, 6, all);
    const std::vector<TrendLine> lines = ComputeWindowRegressions(w, {1, 1, 1, 1, 1, -1, 1}, 6, 21);
    for (const TrendLine& line : lines) {
        EXPECT_DOUBLE_EQ(line.slope, all.slope);
        EXPECT_DOUBLE_EQ(line.intercept, all.intercept);
    }
}

TEST(TubeSlope, WindowRegressionsMatchAFitOverEachCutWindowOfKeptValues) {
    std::vector<double> w(30);
    std::vector<int> flags(30, kTrendKept);
    for (int i = 0; i < 30; ++i) w[i] = 4.0 + 0.03 * i + 0.1 * std::sin(i * 1.7);
    for (int i : {0, 7, 8, 22}) flags[i] = kTrendRejected;

    const int h = 3;
    const std::vector<TrendLine> lines = ComputeWindowRegressions(w, flags, 29, 2 * h + 1);
    for (int j = 0; j < 30; ++j) {
        std::vector<double> kept;
        std::vector<double> at;
        for (int i = std::max(0, j - h); i <= std::min(29, j + h); ++i)
            if (flags[i] == kTrendKept) {
                kept.push_back(w[i]);
                at.push_back(i);
            }
        double n = kept.size(), si = 0, sii = 0, sv = 0, siv = 0;
        for (size_t k = 0; k < kept.size(); ++k) {
            si += at[k];
            sii += at[k] * at[k];
            sv += kept[k];
            siv += at[k] * kept[k];
        }
        const double slope = (n * siv - si * sv) / (n * sii - si * si);
        SCOPED_TRACE("position " + std::to_string(j));
        ASSERT_GT(n, 2);
        EXPECT_NEAR(lines[j].slope, slope, 1e-9);
        EXPECT_NEAR(lines[j].intercept, (sv - slope * si) / n, 1e-9);
    }
    // Fewer than three kept values leave the line undefined.
    std::vector<int> sparse(30, kTrendRejected);
    sparse[10] = sparse[12] = kTrendKept;
    EXPECT_FALSE(ComputeWindowRegressions(w, sparse, 29, 2 * h + 1)[11].defined());
}

TEST(TubeSlope, GapBridgeRunsFromTheLeftLineToTheRightLine) {
    const TrendLine left{0.0, 1.0}, right{0.0, 3.0};
    const struct {
        int t, n;
        std::vector<double> expected;  // trend[t .. n]
    } cases[] = {
        {2, 3, {0, 0}},               // G = 1: nothing
        {2, 4, {0, 2, 0}},            // G = 2: the mean of both lines
        {2, 5, {0, 2, 2, 0}},         // G = 3
        {2, 6, {0, 1.5, 2, 2.5, 0}},  // G = 4: from left(t) = 1 towards right(n) = 3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("t " + std::to_string(c.t) + ", n " + std::to_string(c.n));
        std::vector<double> trend(8, 0.0);
        BridgeTrendGap(trend, c.t, left, c.n, right);
        for (int i = c.t; i <= c.n; ++i) EXPECT_DOUBLE_EQ(trend[i], c.expected[i - c.t]) << i;
    }
    // A sloped pair: the blend's step from left(t) and onto right(n) is one
    // step of an even spread, so the fill joins both lines.
    std::vector<double> trend(20, 0.0);
    const TrendLine rising{0.1, 1.0}, falling{-0.1, 5.0};
    BridgeTrendGap(trend, 4, rising, 14, falling);
    EXPECT_LT(std::fabs(trend[5] - rising.at(4)), 0.5);
    EXPECT_LT(std::fabs(trend[13] - falling.at(14)), 0.5);
}
