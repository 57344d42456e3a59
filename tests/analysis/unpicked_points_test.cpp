// A point whose first arrival is not picked (index 0, its delay kept) has no
// velocity: it enters no statistics, gets no class and no PSD, and the
// section's statistics are those of its picked points alone, for every
// standard. The verdict of a section counts such points and says why a
// section is not judged.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "analysis/algorithm.h"
#include "analysis/judgeable_section.h"
#include "analysis/standard_classes.h"
#include "support/pile_builder.h"

namespace {

// A two-tube pile of 30 points with a velocity spread, its statistics taken
// over the whole section.
std::unique_ptr<testpile::BuiltPile> scatteredPile() {
    testpile::PileSpec spec;
    spec.tubeCount = 2;
    spec.pileLength = 6.0f;
    spec.samples = 512;
    spec.velocityScatter = 0.04f;
    auto pile = testpile::BuildPile(spec);
    pile->sections[0].BuildPointCurves();
    return pile;
}

struct Statistics {
    float critical = 0, mean = 0, stdDev = 0, cv = 0;
};

Statistics statisticsOf(const testpile::BuiltPile& pile, int standard) {
    const CSamList& section = pile.sections[0];
    std::array<const CSamList*, kSectionCount> all{};
    for (int i = 0; i < kSectionCount; ++i)
        all[static_cast<size_t>(i)] = &pile.sections[static_cast<size_t>(i)];
    Statistics s;
    const int count = section.m_nLastPoint - section.m_nFirstPoint + 1;
    s.critical = CreateAlgorithm(standard)->CalcSpeedCriticalEx(
        section.m_pSpeedCurve.data() + section.m_nFirstPoint, count, all.data(), 0, s.mean,
        s.stdDev, s.cv, 0);
    return s;
}

// Clears the picks of the points `unpicked` (indices, deepest first), as a
// save before picking leaves them: index 0, the delay kept.
void unpick(CSamList& section, const std::vector<int>& unpicked) {
    for (const int i : unpicked) section.m_nodes[static_cast<size_t>(i)]->m_nArrival = 0;
    section.BuildPointCurves();
}

// The same section without the points `dropped`.
void drop(CSamList& section, std::vector<int> dropped) {
    std::ranges::sort(dropped, std::greater<>());
    for (const int i : dropped) section.m_nodes.erase(section.m_nodes.begin() + i);
    section.m_nFirstPoint = 0;
    section.m_nLastPoint = section.GetCount() - 1;
    section.BuildPointCurves();
}

}  // namespace

TEST(UnpickedPoints, HaveNoVelocityClassOrPsd) {
    auto pile = scatteredPile();
    CSamList& section = pile->sections[0];
    const CSamNode& node = *section.m_nodes[4];
    ASSERT_GT(section.GetVelocity(&node), 3.0f);
    unpick(section, {4});
    EXPECT_GT(node.m_fDelay, 0.0f);
    EXPECT_EQ(section.GetVelocity(&node), 0.0f);  // not distance over delay
    EXPECT_FALSE(section.HasVelocity(&node));
    EXPECT_EQ(section.m_pSpeedCurve[4], 0.0f);
    EXPECT_EQ(section.GetPointClass(&node, 4.0f, 100.0f), 0);
    EXPECT_EQ(section.m_pPsdCurve[3], 0.0f);  // the pairs it takes part in
    EXPECT_EQ(section.m_pPsdCurve[4], 0.0f);
    EXPECT_EQ(section.CountUnpickedPoints(), 1);
    // A picked neighbour keeps its class; without a critical value none has one.
    EXPECT_GT(section.GetPointClass(section.m_nodes[5].get(), 4.0f, 100.0f), 0);
    EXPECT_EQ(section.GetPointClass(section.m_nodes[5].get(), -998.0f, 100.0f), 0);
}

// Each of the ten standards answers for a section with unpicked points what
// it answers for the section without them.
TEST(UnpickedPoints, StatisticsAreThoseOfThePickedPointsAlone) {
    const struct {
        const char* name;
        std::vector<int> unpicked;
    } cases[] = {
        {"every other point", {1, 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 23, 25, 27}},
        {"two of the deepest five", {1, 3}},
        {"all but the deepest three and the shallowest",
         [] {
             std::vector<int> all;
             for (int i = 3; i < 29; ++i) all.push_back(i);
             return all;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto withUnpicked = scatteredPile();
        auto withoutThem = scatteredPile();
        unpick(withUnpicked->sections[0], c.unpicked);
        drop(withoutThem->sections[0], c.unpicked);
        for (int standard = 1; standard <= 10; ++standard) {
            SCOPED_TRACE(standard);
            const Statistics a = statisticsOf(*withUnpicked, standard);
            const Statistics b = statisticsOf(*withoutThem, standard);
            EXPECT_FLOAT_EQ(a.critical, b.critical);
            EXPECT_FLOAT_EQ(a.mean, b.mean);
            EXPECT_FLOAT_EQ(a.stdDev, b.stdDev);
        }
    }
}

TEST(UnpickedPoints, GradedWithoutAClass) {
    auto pile = scatteredPile();
    CSamList& section = pile->sections[0];
    unpick(section, {2});
    const int n = section.m_nLastPoint - section.m_nFirstPoint + 1;
    std::vector<int> classes(static_cast<size_t>(n), -1);
    // The standards that grade points: 7 and 10.
    for (const int standard : {7, 10}) {
        SCOPED_TRACE(standard);
        CreateAlgorithm(standard)->GradePoints(4.0f, 100.0f, classes.data(), &section, n, 0);
        EXPECT_EQ(classes[2], 0);
        EXPECT_GT(classes[1], 0);
        CreateAlgorithm(standard)->GradePoints(-998.0f, 100.0f, classes.data(), &section, n, 0);
        EXPECT_EQ(std::ranges::count(classes, 0), n);
    }
}

TEST(SectionVerdict, CountsUnpickedPointsAndSaysWhy) {
    auto pile = scatteredPile();
    CSamList& section = pile->sections[0];
    section.m_nTube1 = 1;
    section.m_nTube2 = 2;
    EXPECT_TRUE(VerdictOf(section, {}).judged());
    EXPECT_EQ(VerdictLines(section, VerdictOf(section, {}), {}), "");

    unpick(section, {0, 1, 2});
    SectionVerdict verdict = VerdictOf(section, {});
    EXPECT_TRUE(verdict.judged());
    EXPECT_EQ(verdict.unpickedPoints, 3);
    EXPECT_EQ(VerdictReason(section, verdict, {}), "");
    EXPECT_EQ(UnpickedPointsNote(section, verdict),
              "剖面2-3有3个测点的首波声时未判读，没有声速，不参与统计，不评定类别。");

    auto blocked = scatteredPile();
    CSamList& one = blocked->sections[0];
    one.m_nTube1 = 1;
    one.m_nTube2 = 2;
    std::vector<int> allButOne;
    for (int i = 1; i < one.GetCount(); ++i) allButOne.push_back(i);
    unpick(one, allButOne);
    verdict = VerdictOf(one, {});
    EXPECT_EQ(verdict.judgeability, Judgeability::TooFewValues);
    EXPECT_EQ(VerdictLines(one, verdict, {}),
              "剖面2-3参与统计的测点（有声速的测点，最浅的一个除外）不足两个，无法计算声速临界值，"
              "无法判定桩身完整性类别。\n剖面2-3有29个测点的首波声时未判读，没有声速，不参与统计，"
              "不评定类别。");
    EXPECT_EQ(VerdictReason(section, {Judgeability::TooFewAtStep, 0, 0, ""}, {2, {}}),
              "剖面2-3按“打印内容设置”的报告移距每3个测点取一个，参与统计的测点不足两个，"
              "无法计算声速临界值，无法判定桩身完整性类别。");
}
