// Per-section standards end to end (velocity, then amplitude with the kept
// flags of that velocity evaluation), the maximum and statistical slots of
// CECS 21, and the four-class grading of DBJ 15-60-2008.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/standard_classes.h"
#include "standards_fixture.h"

namespace {

using standards_test::MakeSection;
using standards_test::Pile;

// Velocities 4.5 4.4 4.4 4.3 2.0 and a last point (with a wave) that the
// statistics never take, whatever its value.
Pile fiveSpeeds() {
    Pile pile;
    // The 2.0 separates the two families of rules: iterating standards drop it and average the
    // other four to 4.4, while the others keep it and get a mean of 3.92.
    pile.Set(0, MakeSection(6, {4.5f, 4.4f, 4.4f, 4.3f, 2.0f, 0.1f}));
    return pile;
}

// Evaluates section 0. The standard is not const because the evaluation leaves state in it that a
// later amplitude call uses.
float speedOf(CAlgorithm& standard, const Pile& pile, int count) {
    return standard.CalcSpeedCritical(pile[0].m_pSpeedCurve.data(), count, pile.pointers.data(), 0,
                                      0);
}

TEST(SectionStandards, WorkedVelocityNumbers) {
    const Pile pile = fiveSpeeds();
    for (int index : {4, 9, 10}) {
        EXPECT_NEAR(speedOf(*CreateAlgorithm(index), pile, 6), 4.266f, 5e-4f) << index;
    }
    // Table A gives 1.65 for five values.
    EXPECT_NEAR(speedOf(*CreateAlgorithm(1), pile, 6), 4.4f - 1.65f * 0.0816497f, 1e-5f);
    // Mean minus twice the deviation, with the deviation first rounded to three decimals: 1.0756
    // becomes 1.076, and 3.92 - 2 x 1.076 = 1.768.
    for (int index : {3, 5}) EXPECT_FLOAT_EQ(speedOf(*CreateAlgorithm(index), pile, 6), 1.768f);

    CAlgorithm_JTGF81012004 highway;
    float mean = 0, deviation = 0, cv = 0;
    EXPECT_FLOAT_EQ(highway.CalcSpeedCriticalEx(pile[0].m_pSpeedCurve.data(), 6,
                                                pile.pointers.data(), 0, mean, deviation, cv, 0),
                    1.768f);
    EXPECT_FLOAT_EQ(mean, 3.92f);
    EXPECT_FLOAT_EQ(deviation, 1.076f);
    EXPECT_FLOAT_EQ(cv, 1.076f / 3.92f);

    CAlgorithm_JGJ106_2003 building;
    EXPECT_NEAR(building.CalcSpeedCriticalEx(pile[0].m_pSpeedCurve.data(), 6, pile.pointers.data(),
                                             0, mean, deviation, cv, 0),
                4.266f, 5e-4f);
    // The statistics describe the four velocities left after the 2.0 is dropped, and here the
    // deviation enters cv unrounded.
    EXPECT_FLOAT_EQ(mean, 4.4f);
    EXPECT_NEAR(cv, 0.0816497f / 4.4f, 1e-6f);
}

TEST(SectionStandards, RailwaySlot3HasNoTolerance) {
    Pile pile;
    // Equal velocities have no spread, so the critical value is the mean. Rounded to three
    // decimals, 4.0005 becomes 4.001, which lies above every velocity in the section.
    pile.Set(0, MakeSection(6, std::vector<float>(5, 4.0005f)));
    const float* v = pile[0].m_pSpeedCurve.data();
    float mean = 9, deviation = 9, cv = 9;
    for (int index : {3, 5}) {
        EXPECT_FLOAT_EQ(speedOf(*CreateAlgorithm(index), pile, 5), 4.001f) << index;
    }
    EXPECT_FLOAT_EQ(CAlgorithm_JTGF81012004().CalcSpeedCriticalEx(v, 5, pile.pointers.data(), 0,
                                                                  mean, deviation, cv, 0),
                    4.001f);
    // The preceding call has just filled mean and cv with valid statistics, so the zeros checked
    // below can only come from this call.
    EXPECT_EQ(CAlgorithm_TB10218_2008().CalcSpeedCriticalEx(v, 5, pile.pointers.data(), 0, mean,
                                                            deviation, cv, 0),
              -998.0f);
    // A failed evaluation leaves no stale statistics behind.
    EXPECT_EQ(mean, 0.0f);
    EXPECT_EQ(cv, 0.0f);

    Pile two;
    two.Set(0, MakeSection(3, {4.2f, 4.0f, 1.0f}));
    // The last point is left out: mean 4.1, deviation 0.1414 rounded to 0.141, and 4.1 - 0.282 =
    // 3.818.
    EXPECT_FLOAT_EQ(speedOf(*CreateAlgorithm(5), two, 3), 3.818f);
}

// Velocity first, then the amplitude of the same section.
float ampAfterSpeed(CAlgorithm& standard, const Pile& pile, int count) {
    // Must run first and on the same object: it records which points the velocity range kept, and
    // the amplitude call selects by that. Its return value is not needed.
    speedOf(standard, pile, count);
    return standard.CalcAmpCritical(pile[0].m_pAmpCurve.data(), count, &pile[0], 0);
}

TEST(AmplitudeCritical, MeanOfTheSelectedAmplitudesMinus6dB) {
    Pile pile;
    // The 10 belongs to the last point and is left out: (100 + 102 + 104) / 3 - 6 = 96. Standard 4
    // is missing from the loop because it iterates on the amplitudes instead.
    pile.Set(0, MakeSection(4, {4.0f, 4.1f, 4.2f, 4.3f}, {100.0f, 102.0f, 104.0f, 10.0f}));
    for (int index : {1, 2, 3, 5, 6, 7, 8, 9, 10}) {
        EXPECT_FLOAT_EQ(ampAfterSpeed(*CreateAlgorithm(index), pile, 4), 96.0f) << index;
    }
}

TEST(AmplitudeCritical, LeavesOutThePointsTheVelocityRangeExcluded) {
    Pile pile;
    // Velocity 6.0 exceeds the upper bound of 5, so its amplitude 50 goes too: (100 + 104) / 2 - 6
    // = 96. With the 50 included the result would be about 78.7.
    pile.Set(0, MakeSection(4, {4.0f, 6.0f, 4.2f, 4.3f}, {100.0f, 50.0f, 104.0f, 10.0f}));
    for (int index : {1, 2, 3, 7}) {
        const auto standard = CreateAlgorithm(index);
        standard->m_bUseSpeedUpper = true;
        standard->m_fSpeedUpper = 5.0f;
        EXPECT_FLOAT_EQ(ampAfterSpeed(*standard, pile, 4), 96.0f) << index;
    }
}

TEST(AmplitudeCritical, TooFewSelectedAmplitudes) {
    Pile pile;
    pile.Set(0, MakeSection(4, {4.0f, 6.0f, 7.0f, 4.3f}, {100.0f, 50.0f, 60.0f, 10.0f}));
    // Upper bound 5: one amplitude selected; 3: none.
    for (float upper : {5.0f, 3.0f}) {
        for (int index : {1, 3, 5}) {
            const auto standard = CreateAlgorithm(index);
            standard->m_bUseSpeedUpper = true;
            standard->m_fSpeedUpper = upper;
            // Standard 1 accepts a single amplitude, 100 - 6 = 94, and reports -998 for none.
            // Standards 3 and 5 return 0 in both cases.
            const float expected = index == 1 ? (upper == 5.0f ? 94.0f : -998.0f) : 0.0f;
            EXPECT_EQ(ampAfterSpeed(*standard, pile, 4), expected) << index << " " << upper;
        }
    }
    // A null curve or section gives -998, even without a velocity evaluation beforehand.
    EXPECT_EQ(CAlgorithm_DGJ08_218_2003().CalcAmpCritical(nullptr, 4, &pile[0], 0), -998.0f);
    EXPECT_EQ(CAlgorithm_JTGF81012004().CalcAmpCritical(pile[0].m_pAmpCurve.data(), 4, nullptr, 0),
              -998.0f);
}

TEST(AmplitudeCritical, Sjg09IteratesOnAmplitudes) {
    // Pass 1 (six values, lambda 1.64) gives 94.58 and drops 90; pass 2
    // gives 118.4 - 1.64 x 1.1402.
    Pile pile;
    // Equal velocities let all six judged points through, so only the amplitudes decide. After
    // pass 2 the smallest remaining value, 117, is above 116.53 and nothing more is dropped. No 6
    // dB is subtracted here.
    pile.Set(0, MakeSection(7, {4, 4, 4, 4, 4, 4, 4}, {120, 119, 118, 118, 117, 90, 1}));
    EXPECT_NEAR(ampAfterSpeed(*CreateAlgorithm(4), pile, 7), 116.53f, 5e-3f);
    // Nothing selected: no data.
    const auto standard = CreateAlgorithm(4);
    // A lower bound of 5 excludes every velocity of 4.
    standard->m_bUseSpeedLower = true;
    standard->m_fSpeedLower = 5.0f;
    EXPECT_EQ(ampAfterSpeed(*standard, pile, 7), -998.0f);
}

TEST(MaximumAndStatistic, Cecs21UsesTheKeptValuesOthersTheReducedOnes) {
    Pile pile;
    // The 130 sits on the point with velocity 6.0, so the maximum shows whether a standard
    // respects the velocity range: 104 if it does, 130 if not.
    pile.Set(0, MakeSection(5, {4.0f, 6.0f, 4.2f, 4.1f, 4.0f}, {100.0f, 130.0f, 104.0f, 101.0f}));
    const float* amps = pile[0].m_pAmpCurve.data();
    CAlgorithm_CECS21_2000 cecs;
    cecs.m_bUseSpeedUpper = true;
    cecs.m_fSpeedUpper = 5.0f;
    speedOf(cecs, pile, 5);
    EXPECT_EQ(cecs.CalcMaxValue(amps, 5, &pile[0], 0), 104.0f);
    // Three selected amplitudes 104, 101, 100 (lambda 1.65): one pass.
    const float mean = 305.0f / 3.0f;
    // The limit is about 98.2, below the smallest selected amplitude of 100, so no value is
    // dropped and no second pass follows.
    EXPECT_NEAR(cecs.CalcStatCritical(amps, 5, &pile[0], 0), mean - 1.65f * 2.0817f, 1e-4f);

    CAlgorithm_JGJ106_2003 other;
    other.m_bUseSpeedUpper = true;
    other.m_fSpeedUpper = 5.0f;
    speedOf(other, pile, 5);
    // The excluded point still counts here, although the same velocity evaluation ran first.
    EXPECT_EQ(other.CalcMaxValue(amps, 5, &pile[0], 0), 130.0f);
    EXPECT_EQ(other.CalcMaxValue(nullptr, 5, &pile[0], 0), 0.0f);
    EXPECT_EQ(other.CalcStatCritical(amps, 5, &pile[0], 0), 0.0f);
    EXPECT_EQ(cecs.CalcMaxValue(nullptr, 5, &pile[0], 0), -998.0f);
}

TEST(GradePoints, FourClassesAtTheBoundaries) {
    // vc 4.0, ac 100: velocity boundaries 4.0 / 3.7 / 3.4, amplitude 100 / 96 / 92.
    const std::vector<float> speeds = {4.01f, 4.0f, 3.7f, 3.4f, 4.5f, 4.5f, 4.5f, 4.5f, 3.4f};
    // The first four points have ample amplitude, so velocity alone grades them; the next four
    // have ample velocity, so amplitude does. The last pairs class 4 velocity with class 1
    // amplitude and gets the worse class. A value equal to a boundary falls into the worse class:
    // 4.0 gives 2.
    const std::vector<float> amps = {200, 200, 200, 200, 101, 100, 96, 92, 101};
    const auto section = MakeSection(9, speeds, amps);
    const std::vector<int> expected = {1, 2, 3, 4, 1, 2, 3, 4, 4};
    for (int index : {7, 10}) {
        // -1 is no class, so a point that was not graded stands out.
        std::vector<int> classes(9, -1);
        CreateAlgorithm(index)->GradePoints(4.0f, 100.0f, classes.data(), section.get(), 9, 0);
        EXPECT_EQ(classes, expected) << index;
    }
    // A count other than the analysed range, or another standard: untouched.
    std::vector<int> classes(9, -1);
    CAlgorithm_DBJ15_60_2008().GradePoints(4.0f, 100.0f, classes.data(), section.get(), 8, 0);
    CAlgorithm_JGJ106_2003().GradePoints(4.0f, 100.0f, classes.data(), section.get(), 9, 0);
    EXPECT_EQ(classes, std::vector<int>(9, -1));
}

}  // namespace
