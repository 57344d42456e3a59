// The front end every standard shares: Samlistpro's reduction of a section's
// values, the valid-velocity filter with its kept flags, the statistics, the
// descending sort, and the factory of the ten standards.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <typeinfo>
#include <vector>

#include "analysis/standard_classes.h"
#include "standards_fixture.h"

namespace {

// The standard's own class (typeid of a named reference, evaluated once).
const std::type_info& StandardType(const CAlgorithm& standard) { return typeid(standard); }

using standards_test::MakeSection;

std::vector<float> iota(int n) {
    std::vector<float> v(static_cast<std::size_t>(n));
    std::iota(v.begin(), v.end(), 0.0f);
    return v;
}

// Samlistpro on a copy of values 0, 1, 2, ...: which of them remain.
std::vector<float> reduce(const CSamList& section, int count, int step) {
    std::vector<float> values = iota(count);
    CAlgorithm::Samlistpro(count, values.data(), &section, step);
    values.resize(static_cast<std::size_t>(count));
    return values;
}

TEST(Samlistpro, TestsEachValueAgainstItsOwnPointOfTheRange) {
    // Range 5..8 of ten points; point 5 has no wave, point 0 has one.
    std::vector<bool> waves(10, true);
    waves[5] = false;
    const auto section = MakeSection(waves, {}, {}, 5, 8);
    EXPECT_EQ(reduce(*section, 4, 0), (std::vector<float>{1, 2, 3}));
}

TEST(Samlistpro, TheSectionsLastPointNeverCounts) {
    const auto full = MakeSection(6, {});
    EXPECT_EQ(reduce(*full, 6, 0), (std::vector<float>{0, 1, 2, 3, 4}));
    // A shorter value array still loses its last kept value.
    EXPECT_EQ(reduce(*full, 3, 0), (std::vector<float>{0, 1}));
    // Without a wave at the last point, or with the range ending before it,
    // nothing is dropped.
    std::vector<bool> waves(6, true);
    waves[5] = false;
    EXPECT_EQ(reduce(*MakeSection(waves, {}), 6, 0), (std::vector<float>{0, 1, 2, 3, 4}));
    EXPECT_EQ(reduce(*MakeSection(6, {}, {}, 0, 4), 5, 0), (std::vector<float>{0, 1, 2, 3, 4}));
}

TEST(Samlistpro, SamplingEveryThirdPoint) {
    // Ten points: 0, 3, 6, 9 sampled; 9 is the last point, so it goes.
    EXPECT_EQ(reduce(*MakeSection(10, {}), 10, 2), (std::vector<float>{0, 3, 6}));
    // Eleven: 10 is not sampled, so 9 stays.
    EXPECT_EQ(reduce(*MakeSection(11, {}), 11, 2), (std::vector<float>{0, 3, 6, 9}));
    // A sampled point without a wave is left out as without sampling.
    std::vector<bool> waves(8, false);
    EXPECT_EQ(reduce(*MakeSection(waves, {}), 8, 2), (std::vector<float>{}));
    waves.assign(11, true);
    waves[3] = false;
    waves[4] = false;
    EXPECT_EQ(reduce(*MakeSection(waves, {}), 11, 1), (std::vector<float>{0, 2, 6, 8}));
}

TEST(Samlistpro, NullOrEmptyInputChangesNothing) {
    const auto section = MakeSection(4, {});
    int count = 4;
    CAlgorithm::Samlistpro(count, nullptr, section.get(), 0);
    EXPECT_EQ(count, 4);
    std::vector<float> values = iota(4);
    CAlgorithm::Samlistpro(count, values.data(), nullptr, 0);
    EXPECT_EQ(count, 4);
    count = 0;
    CAlgorithm::Samlistpro(count, values.data(), section.get(), 0);
    EXPECT_EQ(count, 0);
}

TEST(SpeedRange, BoundsAreInclusiveAndFlagsFollowTheReducedPositions) {
    // Point 1 has no wave; the last point (with wave) is dropped.
    const std::vector<float> speeds = {5.0f, 9.0f, 5.001f, 4.0f, 4.5f, 4.4f};
    const auto section = MakeSection({true, false, true, true, true, true}, speeds);
    standards_test::Pile pile;
    pile.Set(0, MakeSection(1, {}));
    pile.pointers[0] = section.get();
    CAlgorithm_JGJ106_2003 standard;
    standard.m_bUseSpeedUpper = true;
    standard.m_fSpeedUpper = 5.0f;
    standard.CalcSpeedCritical(speeds.data(), 6, pile.pointers.data(), 0, 0);
    // Reduced: 5.0, 5.001, 4.0, 4.5.
    EXPECT_EQ(standard.m_vSelected, (std::vector<bool>{true, false, true, true}));
    standard.m_bUseSpeedLower = true;
    standard.m_fSpeedLower = 4.5f;
    standard.CalcSpeedCritical(speeds.data(), 6, pile.pointers.data(), 0, 0);
    EXPECT_EQ(standard.m_vSelected, (std::vector<bool>{true, false, false, true}));
}

TEST(SelectedStatistics, OverTheKeptValues) {
    // Point 2 has no wave and the last point is dropped: 4.0, 4.2, 4.4 count.
    const std::vector<float> v = {4.0f, 4.2f, 99.0f, 4.4f, 99.0f};
    const auto s = MakeSection({true, true, false, true, true}, v);
    EXPECT_FLOAT_EQ(CAlgorithm::MeanSelected(v.data(), 5, s.get(), 0), 4.2f);
    EXPECT_NEAR(CAlgorithm::StdDevSelected(v.data(), 5, s.get(), 0), 0.2f, 1e-6f);
    EXPECT_NEAR(CAlgorithm::CvSelected(v.data(), 5, s.get(), 0), 0.2f / 4.2f, 1e-6f);
    EXPECT_EQ(CAlgorithm::MaxSelected(v.data(), 5, s.get(), 0), 4.4f);
    EXPECT_EQ(CAlgorithm::MinSelected(v.data(), 5, s.get(), 0), 4.0f);
    // Two values passed, the last-point rule drops the second: one kept
    // value has no deviation. With one value passed, nothing is left.
    EXPECT_EQ(CAlgorithm::StdDevSelected(v.data(), 2, s.get(), 0), 0.0f);
    EXPECT_FLOAT_EQ(CAlgorithm::MeanSelected(v.data(), 2, s.get(), 0), 4.0f);
    EXPECT_EQ(CAlgorithm::MeanSelected(v.data(), 1, s.get(), 0), 0.0f);
    // All equal: no Cv.
    const std::vector<float> equal(5, 3.7f);
    EXPECT_EQ(CAlgorithm::CvSelected(equal.data(), 5, s.get(), 0), 0.0f);
}

TEST(SelectedStatistics, ASectionWithoutWavesGivesZeroAndNoData) {
    const std::vector<float> v = {4.0f, 4.1f, 4.2f, 4.3f};
    standards_test::Pile pile;
    pile.Set(0, MakeSection(std::vector<bool>(4, false), v));
    const CSamList* s = pile.pointers[0];
    for (auto statistic :
         {CAlgorithm::MeanSelected, CAlgorithm::StdDevSelected, CAlgorithm::CvSelected,
          CAlgorithm::MaxSelected, CAlgorithm::MinSelected}) {
        EXPECT_EQ(statistic(v.data(), 4, s, 0), 0.0f);
        EXPECT_EQ(statistic(nullptr, 4, s, 0), 0.0f);
        EXPECT_EQ(statistic(v.data(), 0, s, 0), 0.0f);
        EXPECT_EQ(statistic(v.data(), 4, nullptr, 0), 0.0f);
    }
    for (int index = 1; index <= 10; ++index) {
        SCOPED_TRACE(index);
        const auto standard = CreateAlgorithm(index);
        const float vc = standard->CalcSpeedCritical(v.data(), 4, pile.pointers.data(), 0, 0);
        // The whole-pile standards answer 0 for a pile with a failing section.
        const bool wholePile = index == 2 || index == 7 || index == 8;
        EXPECT_EQ(vc, wholePile ? 0.0f : -998.0f);
        EXPECT_EQ(standard->CalcSpeedCritical(nullptr, 4, pile.pointers.data(), 0, 0), -998.0f);
        EXPECT_EQ(standard->CalcSpeedCritical(v.data(), 4, nullptr, 0, 0), -998.0f);
        if (!wholePile) {
            EXPECT_EQ(standard->CalcSpeedCritical(v.data(), 4, pile.pointers.data(), 18, 0),
                      -998.0f);
        }
    }
}

TEST(PlainStatistics, OverTheWholeArray) {
    const std::vector<float> v = {2.0f, 4.0f, 6.0f};
    EXPECT_EQ(CAlgorithm::MeanValue(v.data(), 3), 4.0f);
    EXPECT_EQ(CAlgorithm::StdDevValue(v.data(), 3), 2.0f);
    EXPECT_EQ(CAlgorithm::MaxValue(v.data(), 3), 6.0f);
    EXPECT_EQ(CAlgorithm::MinValue(v.data(), 3), 2.0f);
    EXPECT_EQ(CAlgorithm::StdDevValue(v.data(), 1), 0.0f);
    EXPECT_EQ(CAlgorithm::MeanValue(nullptr, 3), 0.0f);
    EXPECT_EQ(CAlgorithm::MaxValue(v.data(), 0), 0.0f);
}

TEST(SortDescending, SortsTheGivenRangeLargestFirst) {
    std::mt19937 random(17);
    std::uniform_real_distribution<float> speed(2.0f, 5.0f);
    for (int n : {1, 2, 3, 10, 1000}) {
        std::vector<float> v(static_cast<std::size_t>(n) + 2);
        for (float& x : v) x = speed(random);
        // Many equal values too.
        for (std::size_t i = 0; i < v.size(); i += 3) v[i] = 4.0f;
        std::vector<float> expected = v;
        std::sort(expected.begin() + 1, expected.end() - 1, std::greater<float>());
        CAlgorithm::SortDescending(v.data(), 1, n);
        EXPECT_EQ(v, expected) << n;
    }
    std::vector<float> sorted(500, 1.0f);
    std::iota(sorted.begin(), sorted.end(), 0.0f);
    CAlgorithm::SortDescending(sorted.data(), 0, 499);
    EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), std::greater<float>()));
}

TEST(StandardFactory, EachIndexGivesItsClassAndOtherIndicesGiveStandard3) {
    const std::type_info* expected[] = {
        &typeid(CAlgorithm_DGJ08_218_2003), &typeid(CAlgorithm_JGJ106_2014),
        &typeid(CAlgorithm_JTGF81012004),   &typeid(CAlgorithm_SJG09_2015),
        &typeid(CAlgorithm_TB10218_2008),   &typeid(CAlgorithm_CECS21_2000),
        &typeid(CAlgorithm_DBJ15_60_2008),  &typeid(CAlgorithm_DGJ32TJ142_2012),
        &typeid(CAlgorithm_JGJ106_2003),    &typeid(CAlgorithm_DBJ15_60_2008_DiXiaLianXuQaing),
    };
    for (int index = 1; index <= 10; ++index) {
        const auto standard = CreateAlgorithm(index);
        EXPECT_EQ(StandardType(*standard), *expected[index - 1]) << index;
        EXPECT_EQ(standard->m_fSpeedUpper, 9.999f);
        EXPECT_EQ(standard->m_fSpeedLower, 0.0f);
        EXPECT_FALSE(standard->m_bUseSpeedUpper || standard->m_bUseSpeedLower);
        EXPECT_EQ(standard->m_fVcj[17], 0.0f);
    }
    for (int index : {0, 11, -1}) {
        const auto standard = CreateAlgorithm(index);
        EXPECT_EQ(StandardType(*standard), typeid(CAlgorithm_JTGF81012004)) << index;
    }
    DeleteAlgorithm(CreateAlgorithm(7).release());
    DeleteAlgorithm(nullptr);
}

}  // namespace
