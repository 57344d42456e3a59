// Whether a section can be judged: its statistics need two velocities among
// the points the standards take (the analysed range's points with a
// velocity, every (step + 1)-th of them, the shallowest left out when taken,
// those inside the valid-velocity range), and a point without a pick or a
// distance gives none. The rule says exactly what each of the ten standards
// answers on the same basis.
#include "analysis/judgeable_section.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "analysis/standard_classes.h"
#include "support/pile_builder.h"

namespace {

// One section, six points 0.2 m apart from 1.2 m up to 0.2 m, deepest
// first, every one picked; the deepest dropped until `points` are left.
std::unique_ptr<testpile::BuiltPile> judgeablePile(int points) {
    testpile::PileSpec spec;
    spec.tubeCount = 2;
    spec.pileLength = 1.2f;
    spec.samples = 512;
    spec.velocityScatter = 0.03f;
    auto pile = testpile::BuildPile(spec);
    CSamList& section = pile->sections[0];
    section.m_nodes.erase(section.m_nodes.begin(), section.m_nodes.end() - points);
    section.m_nFirstPoint = 0;
    section.m_nLastPoint = points - 1;
    return pile;
}

// Clears every pick but those of the points `picked` (indices, deepest first).
std::function<void(CSamList&)> keepPicks(std::vector<int> picked) {
    return [picked](CSamList& section) {
        for (int i = 0; i < section.GetCount(); ++i)
            if (std::ranges::count(picked, i) == 0)
                section.m_nodes[static_cast<size_t>(i)]->m_nArrival = 0;
    };
}

// Each of the ten standards on `basis` finds a critical value exactly when
// the section is judgeable.
void expectStandardsAgree(testpile::BuiltPile& pile, const StatisticsBasis& basis, bool judgeable) {
    const CSamList& section = pile.sections[0];
    const float* speeds = section.m_pSpeedCurve.data() + section.m_nFirstPoint;
    const int count = section.m_nLastPoint - section.m_nFirstPoint + 1;
    for (int standard = 1; standard <= 10; ++standard) {
        SCOPED_TRACE(standard);
        const auto algorithm = CreateAlgorithm(standard);
        algorithm->m_bUseSpeedLower = basis.limits.useLower;
        algorithm->m_fSpeedLower = basis.limits.lower;
        algorithm->m_bUseSpeedUpper = basis.limits.useUpper;
        algorithm->m_fSpeedUpper = basis.limits.upper;
        const float vc =
            algorithm->CalcSpeedCritical(speeds, count, pile.pointers().data(), 0, basis.step);
        // Failures: -998, -999, and 0 from the standards judging the whole pile.
        EXPECT_EQ(vc > 0.0f, judgeable) << vc;
    }
}

}  // namespace

TEST(JudgeableSection, TwoVelocitiesTakenByTheStatisticsAreNeeded) {
    const struct {
        const char* name;
        int points;
        std::function<void(CSamList&)> change;
        Judgeability expected;
    } cases[] = {
        {"one point left", 1, {}, Judgeability::TooFewValues},
        {"two points, the shallowest not taken", 2, {}, Judgeability::TooFewValues},
        {"three points", 3, {}, Judgeability::Judgeable},
        {"six points", 6, {}, Judgeability::Judgeable},
        {"every arrival at the window's start", 6, keepPicks({}), Judgeability::NoVelocity},
        {"no distance", 6,
         [](CSamList& s) {
             for (const auto& node : s.m_nodes) node->m_fDistance = 0.0f;
         },
         Judgeability::NoVelocity},
        {"only the shallowest picked", 6, keepPicks({5}), Judgeability::TooFewValues},
        {"one deep point picked", 6, keepPicks({0}), Judgeability::TooFewValues},
        {"two deep points picked", 6, keepPicks({0, 1}), Judgeability::Judgeable},
        {"analysed range of the two shallowest", 6, [](CSamList& s) { s.m_nFirstPoint = 4; },
         Judgeability::TooFewValues},
        {"analysed range of two deep points", 6, [](CSamList& s) { s.m_nLastPoint = 1; },
         Judgeability::Judgeable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pile = judgeablePile(c.points);
        CSamList& section = pile->sections[0];
        if (c.change) c.change(section);
        section.BuildPointCurves();
        EXPECT_EQ(JudgeabilityOf(section, {}), c.expected);
        expectStandardsAgree(*pile, {}, c.expected == Judgeability::Judgeable);
    }
}

// The velocities about 4.2 km/s. A cause is told only where the ones
// before it leave enough values.
TEST(JudgeableSection, TheOutputsDecimationAndVelocityRangeCount) {
    constexpr SpeedLimits kSound{true, 3.0f, true, 5.0f};
    constexpr SpeedLimits kHigh{true, 4.5f, false, 9.999f};  // from 4.5 km/s up
    constexpr SpeedLimits kLow{false, 0.0f, true, 3.5f};     // up to 3.5 km/s
    const struct {
        const char* name;
        int points;
        StatisticsBasis basis;
        Judgeability expected;
    } cases[] = {
        {"inside the range", 6, {0, kSound}, Judgeability::Judgeable},
        {"every velocity below the range", 6, {0, kHigh}, Judgeability::TooFewInSpeedRange},
        {"every velocity above the range", 6, {0, kLow}, Judgeability::TooFewInSpeedRange},
        {"three points, every second", 3, {1, {}}, Judgeability::TooFewAtStep},
        {"four points, every third", 4, {2, kSound}, Judgeability::TooFewAtStep},
        {"six points, every third", 6, {2, kSound}, Judgeability::Judgeable},
        {"two points, every second", 2, {1, {}}, Judgeability::TooFewValues},
        {"three below the range, every second", 3, {1, kHigh}, Judgeability::TooFewInSpeedRange},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pile = judgeablePile(c.points);
        pile->sections[0].BuildPointCurves();
        EXPECT_EQ(JudgeabilityOf(pile->sections[0], c.basis), c.expected);
        expectStandardsAgree(*pile, c.basis, c.expected == Judgeability::Judgeable);
    }
}
