// The three iterations on sorted arrays: the worked numbers of the published
// procedures, the all-equal and too-short cases, and the Cv limit of
// JGJ 106-2014. Failure values: -998 no data, -999 no convergence.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/lambda_tables.h"
#include "analysis/standard_iterations.h"

namespace {

const std::vector<float> kFiveSpeeds = {4.5f, 4.4f, 4.4f, 4.3f, 2.0f};

TEST(OneSidedIteration, DropsTheLowValueAndConvergesOnTheRest) {
    PassStats stats;
    // Pass 1 over five values: crit 2.156 lies above 2.0, which is dropped;
    // pass 2 over four: 4.4 - 1.64 x 0.08165.
    const float crit =
        IterateOneSided(kFiveSpeeds, BuildLambdaTable(LambdaKind::kJgj106_2003), &stats);
    EXPECT_NEAR(crit, 4.266f, 5e-4f);
    EXPECT_FLOAT_EQ(crit, stats.mean - 1.64f * stats.stdDev);
    EXPECT_FLOAT_EQ(stats.mean, 4.4f);
    EXPECT_NEAR(stats.stdDev, 0.08165f, 1e-5f);
}

TEST(OneSidedIteration, AcceptsTheFirstPassWhenTheLowestValueIsAboveCrit) {
    const std::vector<float> values = {4.5f, 4.4f, 4.3f, 4.2f, 4.1f};
    PassStats stats;
    const float crit = IterateOneSided(values, BuildLambdaTable(LambdaKind::kTableA), &stats);
    EXPECT_FLOAT_EQ(stats.mean, 4.3f);
    EXPECT_FLOAT_EQ(crit, stats.mean - 1.65f * stats.stdDev);
    EXPECT_NEAR(crit, 4.039f, 1e-3f);
}

TEST(OneSidedIteration, FailureValues) {
    const auto table = BuildLambdaTable(LambdaKind::kTableA);
    PassStats untouched{7.0f, 7.0f};
    EXPECT_EQ(IterateOneSided({}, table, &untouched), kNoData);
    const std::vector<float> one = {4.0f};
    EXPECT_EQ(IterateOneSided(one, table, &untouched), kNoData);
    // Trailing invalid marks are ignored: one usable value is no data.
    const std::vector<float> marked = {4.0f, -1e21f, -1e21f};
    EXPECT_EQ(IterateOneSided(marked, table, &untouched), kNoData);
    // Two values: crit = 3.0 - 1.65 x 1.414 lies below 2.0, converged.
    const std::vector<float> two = {4.0f, 2.0f};
    EXPECT_NEAR(IterateOneSided(two, table, nullptr), 3.0f - 1.65f * 1.41421f, 1e-5f);
    EXPECT_EQ(untouched.mean, 7.0f);
}

TEST(MeanMinusTwoSigma, WorkedNumbers) {
    PassStats stats;
    // r3(mean) 3.920, r3(s) 1.076: 1.768 lies below 2.0 and is the result.
    EXPECT_FLOAT_EQ(IterateMeanMinusTwoSigma(kFiveSpeeds, true, &stats), 1.768f);
    EXPECT_FLOAT_EQ(stats.mean, 3.92f);
    EXPECT_FLOAT_EQ(stats.stdDev, 1.076f);
    // 4.1 - 2 x 0.141.
    const std::vector<float> two = {4.2f, 4.0f};
    EXPECT_FLOAT_EQ(IterateMeanMinusTwoSigma(two, false, nullptr), 3.818f);
}

TEST(MeanMinusTwoSigma, ToleranceAcceptsAValueWithinAThousandth) {
    // vD rounds up to 4.001, above every value; only the tolerance accepts it.
    const std::vector<float> equal(5, 4.0005f);
    PassStats stats;
    EXPECT_FLOAT_EQ(IterateMeanMinusTwoSigma(equal, true, &stats), 4.001f);
    EXPECT_FLOAT_EQ(stats.mean, 4.001f);
    EXPECT_EQ(stats.stdDev, 0.0f);
    PassStats untouched{7.0f, 7.0f};
    EXPECT_EQ(IterateMeanMinusTwoSigma(equal, false, &untouched), kNoData);
    EXPECT_EQ(untouched.mean, 7.0f);
}

TEST(MeanMinusTwoSigma, DropsValuesBelowVdUntilTheSmallestIsNot) {
    // Pass 1 over 20 values, 18 sound and two very low: vD lies between the
    // low ones and the sound ones, so both go; pass 2 converges.
    std::vector<float> values;
    for (int i = 0; i < 18; ++i) values.push_back(4.30f - 0.01f * static_cast<float>(i));
    values.push_back(1.0f);
    values.push_back(0.9f);
    PassStats stats;
    const float vD = IterateMeanMinusTwoSigma(values, true, &stats);
    EXPECT_GT(vD, 4.0f);
    EXPECT_LE(vD, 4.13f);
    EXPECT_NEAR(stats.mean, 4.215f, 1e-6f);
    EXPECT_EQ(IterateMeanMinusTwoSigma({}, true, nullptr), kNoData);
}

TEST(TwoSidedIteration, AllEqualOddCountEndsOnOneValue) {
    const std::vector<float> equal(5, 4.0f);
    const TwoSidedResult r =
        IterateTwoSided(equal, BuildLambdaTable(LambdaKind::kJgj106_2014), TwoSidedRule::kPlain);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.v01, 4.0f);
    EXPECT_EQ(r.vc, 4.0f);
    EXPECT_EQ(r.v02, 4.0f);
    EXPECT_EQ(r.stats.mean, 4.0f);
    EXPECT_EQ(r.stats.stdDev, 0.0f);
}

TEST(TwoSidedIteration, AllEqualEvenCountRunsOutOfValues) {
    for (int n : {2, 4, 6}) {
        const std::vector<float> equal(static_cast<std::size_t>(n), 4.0f);
        const TwoSidedResult r = IterateTwoSided(equal, BuildLambdaTable(LambdaKind::kJgj106_2014),
                                                 TwoSidedRule::kPlain);
        EXPECT_EQ(r.code, -999) << n;
        // The limits of the last complete pass remain.
        EXPECT_EQ(r.v01, 4.0f) << n;
    }
    const std::vector<float> one = {4.0f};
    EXPECT_EQ(
        IterateTwoSided(one, BuildLambdaTable(LambdaKind::kJgj106_2014), TwoSidedRule::kPlain).code,
        -998);
}

// Ten values, five at 4 + a and five at 4 - a: converged at once (lambda
// 1.28 for ten values), with Cv = s / mean = a x 1.054 / 4.
TwoSidedResult cvLimited(float a) {
    std::vector<float> values(5, 4.0f + a);
    values.insert(values.end(), 5, 4.0f - a);
    return IterateTwoSided(values, BuildLambdaTable(LambdaKind::kJgj106_2014),
                           TwoSidedRule::kCvLimited);
}

TEST(TwoSidedIteration, Jgj106_2014LimitsVcByCv) {
    const float lambda = 1.28f;
    // Cv 0.01: clamped up to 0.015, Vc below V01.
    TwoSidedResult r = cvLimited(0.0379f);
    ASSERT_EQ(r.code, 1);
    EXPECT_NEAR(r.stats.stdDev / r.stats.mean, 0.01f, 1e-4f);
    EXPECT_FLOAT_EQ(r.vc, r.stats.mean * (1.0f - 0.015f * lambda));
    EXPECT_LT(r.vc, r.v01);
    // Cv 0.05: clamped down to 0.045, Vc above V01.
    r = cvLimited(0.1897f);
    ASSERT_EQ(r.code, 1);
    EXPECT_NEAR(r.stats.stdDev / r.stats.mean, 0.05f, 1e-4f);
    EXPECT_FLOAT_EQ(r.vc, r.stats.mean * (1.0f - 0.045f * lambda));
    EXPECT_GT(r.vc, r.v01);
    // Cv 0.03: inside the limits, Vc is V01.
    r = cvLimited(0.1138f);
    ASSERT_EQ(r.code, 1);
    EXPECT_NEAR(r.vc, r.v01, 2e-6f);
    EXPECT_FLOAT_EQ(r.v02, r.stats.mean + lambda * r.stats.stdDev);
}

TEST(TwoSidedIteration, DropsTheLowestOnEveryFailedPassAndTheHighestAtV02) {
    // Sound values with one high and one low outlier: the first pass fails
    // on both sides, so both go; lambda still counts from the top.
    std::vector<float> values = {9.0f, 4.21f, 4.21f, 4.21f, 4.2f,  4.2f, 4.2f,
                                 4.2f, 4.2f,  4.19f, 4.19f, 4.19f, 1.0f};
    const TwoSidedResult r =
        IterateTwoSided(values, BuildLambdaTable(LambdaKind::kJgj106_2014), TwoSidedRule::kPlain);
    ASSERT_EQ(r.code, 1);
    // Second pass: values[1..11], lambda for 12 values.
    float sum = 0.0f;
    for (int i = 1; i <= 11; ++i) sum += values[i];
    EXPECT_FLOAT_EQ(r.stats.mean, sum / 11.0f);
    EXPECT_FLOAT_EQ(r.v01, r.stats.mean - 1.38f * r.stats.stdDev);
}

TEST(TwoSidedIteration, Dgj32UsesItsOwnLambdaAt1300) {
    // 1250 values spread evenly converge in the first pass; lambda 3.18.
    std::vector<float> values;
    for (int i = 0; i < 1250; ++i) values.push_back(4.5f - 0.0004f * static_cast<float>(i));
    const TwoSidedResult r = IterateTwoSided(values, BuildLambdaTable(LambdaKind::kDgj32Tj142),
                                             TwoSidedRule::kDivisorOne);
    ASSERT_EQ(r.code, 1);
    EXPECT_FLOAT_EQ(r.v01, r.stats.mean - 3.18f * r.stats.stdDev);
}

}  // namespace
