// The whole-pile standards (JGJ 106-2014, DBJ 15-60-2008, DGJ32/TJ142-2012):
// every section taking part judged by the two-sided iteration, the
// per-section arrays, the pile's mean, a failing section, and the kept
// flags each section's amplitude evaluation finds again.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/algorithm.h"
#include "analysis/lambda_tables.h"
#include "analysis/standard_classes.h"
#include "analysis/standard_iterations.h"
#include "standards_fixture.h"

namespace {

using standards_test::MakeSection;
using standards_test::Pile;

// Twelve points (the last is never judged) around `centre` with one low
// value: the two-sided iteration converges after dropping it.
std::vector<float> sectionSpeeds(float centre) {
    return {centre + 0.02f, centre + 0.01f, centre,         centre - 0.01f, centre + 0.01f, centre,
            centre - 0.02f, centre,         centre + 0.01f, centre - 0.01f, 2.0f,           9.0f};
}

// What the iteration gives for one section, from its kept values.
TwoSidedResult expectedFor(const CSamList& s, LambdaKind table, TwoSidedRule rule) {
    std::vector<float> kept(s.m_pSpeedCurve.begin(), s.m_pSpeedCurve.begin() + 11);
    CAlgorithm::SortDescending(kept.data(), 0, 10);
    return IterateTwoSided(kept, BuildLambdaTable(table), rule);
}

// Twelve points, a wave at the deepest alone: one value, no statistics.
std::vector<bool> oneWave() {
    std::vector<bool> waves(12, false);
    waves[0] = true;
    return waves;
}

Pile threeSections() {
    Pile pile;
    pile.Set(0, MakeSection(12, sectionSpeeds(4.2f)));
    pile.Set(1, MakeSection(12, sectionSpeeds(4.0f)));
    pile.Set(3, MakeSection(12, sectionSpeeds(3.8f)));
    // Shown or not, a section holding data takes part; this one holds none.
    auto unheld = MakeSection(12, sectionSpeeds(1.0f));
    unheld->m_bShown = unheld->m_bHasData = false;
    pile.Set(5, std::move(unheld));
    pile.owned[3]->m_bShown = false;
    return pile;
}

float wholePile(CAlgorithm& standard, const Pile& pile, int current) {
    const CSamList& s = pile[current];
    return standard.CalcSpeedCritical(s.m_pSpeedCurve.data(), 12, pile.pointers.data(), current, 0);
}

TEST(WholePile, MeanOfTheSectionsTakingPartAndTheirArrays) {
    const Pile pile = threeSections();
    struct Case {
        int index;
        LambdaKind table;
        TwoSidedRule rule;
    };
    for (const Case& c : {Case{2, LambdaKind::kJgj106_2014, TwoSidedRule::kCvLimited},
                          Case{7, LambdaKind::kDbj15_60_2008, TwoSidedRule::kPlain}}) {
        SCOPED_TRACE(c.index);
        const auto standard = CreateAlgorithm(c.index);
        float sum = 0;
        for (int i : {0, 1, 3}) {
            const TwoSidedResult r = expectedFor(pile[i], c.table, c.rule);
            ASSERT_EQ(r.code, 1);
            sum += r.vc;
        }
        // Whichever section is current, the pile's value is the same.
        for (int current : {0, 3}) {
            EXPECT_FLOAT_EQ(wholePile(*standard, pile, current), sum / 3.0f);
        }
        for (int i : {0, 1, 3}) {
            const TwoSidedResult r = expectedFor(pile[i], c.table, c.rule);
            EXPECT_EQ(standard->m_fV01[i], r.v01);
            EXPECT_EQ(standard->m_fVcj[i], r.vc);
            EXPECT_EQ(standard->m_fV02[i], r.v02);
        }
        EXPECT_EQ(standard->m_fVcj[5], 0.0f);  // not held, not judged
    }
}

TEST(WholePile, Dgj32AveragesV01AndLeavesTheArraysAlone) {
    const Pile pile = threeSections();
    CAlgorithm_DGJ32TJ142_2012 standard;
    standard.m_fVcj[0] = 123.0f;
    float sum = 0;
    for (int i : {0, 1, 3}) {
        sum += expectedFor(pile[i], LambdaKind::kDgj32Tj142, TwoSidedRule::kDivisorOne).v01;
    }
    EXPECT_FLOAT_EQ(wholePile(standard, pile, 1), sum / 3.0f);
    EXPECT_EQ(standard.m_fVcj[0], 123.0f);
    EXPECT_EQ(standard.m_fV01[1], 0.0f);
}

TEST(WholePile, Slot3ReportsTheCurrentSectionsFinalPass) {
    const Pile pile = threeSections();
    CAlgorithm_DBJ15_60_2008 standard;
    float mean = 0, deviation = 0, cv = 0;
    const CSamList& s = pile[1];
    standard.CalcSpeedCriticalEx(s.m_pSpeedCurve.data(), 12, pile.pointers.data(), 1, mean,
                                 deviation, cv, 0);
    const TwoSidedResult r = expectedFor(s, LambdaKind::kDbj15_60_2008, TwoSidedRule::kPlain);
    EXPECT_EQ(mean, r.stats.mean);
    EXPECT_EQ(deviation, r.stats.stdDev);
    EXPECT_FLOAT_EQ(cv, r.stats.stdDev / r.stats.mean);
}

TEST(WholePile, AFailingSectionGivesZeroAndZeroArrays) {
    Pile pile = threeSections();
    pile.Set(2, MakeSection(oneWave(), sectionSpeeds(4.1f)));
    for (int index : {2, 7, 8}) {
        SCOPED_TRACE(index);
        const auto standard = CreateAlgorithm(index);
        standard->m_fV01[2] = standard->m_fVcj[2] = standard->m_fV02[2] = 5.0f;
        float mean = 1, deviation = 1, cv = 1;
        const CSamList& s = pile[2];
        EXPECT_EQ(standard->CalcSpeedCriticalEx(s.m_pSpeedCurve.data(), 12, pile.pointers.data(), 2,
                                                mean, deviation, cv, 0),
                  0.0f);
        EXPECT_EQ(mean, 0.0f);
        if (index != 8) {
            EXPECT_EQ(standard->m_fV01[2], 0.0f);
            EXPECT_EQ(standard->m_fVcj[2], 0.0f);
            EXPECT_EQ(standard->m_fV02[2], 0.0f);
            // The other sections are judged all the same.
            EXPECT_GT(standard->m_fVcj[3], 3.5f);
        }
    }
}

// The sections taking part (pile_participation.h): one without a wave in
// its analysed range takes no part; one without values of its own lends
// none: printed it leaves the pile no value, left out of the print it
// takes no part; shown or not, a held section with values takes part.
TEST(WholePile, ASectionWithoutValuesTakesPartOnlyWherePrinted) {
    const struct {
        const char* name;
        std::vector<bool> waves;
        int first;  // its analysed range: first..11
        int outputState;
        bool pileFails;
    } cases[] = {
        {"no wave in the range",
         {true, true, true, false, false, false, false, false, false, false, false, false},
         3,
         1,
         false},
        {"one wave, printed", oneWave(), 0, 1, true},
        {"one wave, never marked", oneWave(), 0, -11, true},
        {"one wave, left out of the print", oneWave(), 0, 0, false},
    };
    for (const auto& c : cases)
        for (int index : {2, 7, 8}) {
            SCOPED_TRACE(testing::Message() << c.name << ", standard " << index);
            Pile pile = threeSections();
            auto shaped = MakeSection(c.waves, sectionSpeeds(4.1f), {}, c.first);
            shaped->m_nOutputState = c.outputState;
            shaped->m_bShown = c.outputState != 0;
            pile.Set(2, std::move(shaped));
            const auto standard = CreateAlgorithm(index);
            const float value = wholePile(*standard, pile, 0);
            EXPECT_EQ(standard->m_nPoolPart[2], c.pileFails ? PoolPart::Failed : PoolPart::None);
            for (int i : {0, 1, 3}) EXPECT_EQ(standard->m_nPoolPart[i], PoolPart::Taken) << i;
            EXPECT_EQ(standard->m_nPoolPart[5], PoolPart::None);
            if (c.pileFails) {
                EXPECT_EQ(value, 0.0f);
                continue;
            }
            // The pile's value is that of the three others alone.
            pile.Set(2, nullptr);
            const auto alone = CreateAlgorithm(index);
            EXPECT_EQ(value, wholePile(*alone, pile, 0));
            EXPECT_GT(value, 3.5f);
        }
}

TEST(WholePile, NoSectionHeldOrNoValuesGivesZeroOrNoData) {
    Pile pile;
    auto unheld = MakeSection(12, sectionSpeeds(4.0f));
    unheld->m_bHasData = false;
    pile.Set(0, std::move(unheld));
    CAlgorithm_JGJ106_2014 standard;
    EXPECT_EQ(wholePile(standard, pile, 0), 0.0f);
    EXPECT_EQ(standard.CalcSpeedCritical(nullptr, 12, pile.pointers.data(), 0, 0), -998.0f);
    EXPECT_EQ(
        standard.CalcSpeedCritical(pile[0].m_pSpeedCurve.data(), 0, pile.pointers.data(), 0, 0),
        -998.0f);
}

TEST(WholePile, EachSectionsAmplitudeUsesItsOwnKeptFlags) {
    // Section 0: seven points, range 0..5, point 2 above the valid range.
    // Section 1 is shorter and judged last, so m_vSelected ends with its
    // three flags, all set.
    Pile pile;
    pile.Set(0, MakeSection(7, {4.0f, 4.1f, 6.0f, 4.2f, 4.1f, 4.0f, 4.0f},
                            {100.0f, 101.0f, 10.0f, 102.0f, 103.0f, 104.0f, 0.0f}, 0, 5));
    pile.Set(1, MakeSection(4, {4.0f, 4.1f, 4.2f, 4.0f}, {90.0f, 90.0f, 90.0f, 90.0f}));
    for (int index : {2, 7, 8}) {
        SCOPED_TRACE(index);
        const auto standard = CreateAlgorithm(index);
        standard->m_bUseSpeedUpper = true;
        standard->m_fSpeedUpper = 5.0f;
        for (int i : {0, 1}) {
            const CSamList& s = pile[i];
            const int count = standards_test::RangeCount(s);
            standard->CalcSpeedCritical(standards_test::RangeSpeeds(s), count, pile.pointers.data(),
                                        i, 0);
            const float ac = standard->CalcAmpCritical(standards_test::RangeAmps(s), count, &s, 0);
            EXPECT_FLOAT_EQ(ac, i == 0 ? 102.0f - 6.0f : 84.0f);
        }
        EXPECT_EQ(standard->m_vSelected, (std::vector<bool>{true, true, true}));
    }
}

TEST(WholePile, ARepeatedRunSeesEveryChangeToThePile) {
    // The object keeps the last run's results for an unchanged pile; every
    // change must give what a fresh object gives.
    Pile pile = threeSections();
    CAlgorithm_JGJ106_2014 kept;
    auto agreesWithFresh = [&](const char* what) {
        SCOPED_TRACE(what);
        CAlgorithm_JGJ106_2014 fresh;
        fresh.m_bUseSpeedLower = kept.m_bUseSpeedLower;
        fresh.m_fSpeedLower = kept.m_fSpeedLower;
        const float expected = wholePile(fresh, pile, 1);
        EXPECT_EQ(wholePile(kept, pile, 1), expected);
        // Arrays of sections not judged keep what earlier runs wrote.
        for (int i = 0; i < kSectionCount; ++i) {
            if (pile.pointers[i] && pile[i].m_bHasData) {
                EXPECT_EQ(kept.m_fVcj[i], fresh.m_fVcj[i]) << i;
            }
        }
        EXPECT_EQ(kept.m_vSelected, fresh.m_vSelected);
        const CSamList& s = pile[0];
        EXPECT_EQ(kept.CalcAmpCritical(s.m_pAmpCurve.data(), 12, &s, 0),
                  fresh.CalcAmpCritical(s.m_pAmpCurve.data(), 12, &s, 0));
    };
    agreesWithFresh("first run");
    agreesWithFresh("same pile again");
    pile.owned[1]->m_pSpeedCurve[3] = 3.0f;
    agreesWithFresh("a velocity changed");
    pile.owned[0]->m_nodes[2]->Clear();
    agreesWithFresh("a wave removed");
    pile.owned[3]->m_nLastPoint = 8;
    agreesWithFresh("a range shortened");
    pile.owned[5]->m_bHasData = true;
    agreesWithFresh("a section held");
    pile.owned[5]->m_bHasData = false;
    agreesWithFresh("held again as before");
    pile.owned[5]->m_bHasData = true;
    agreesWithFresh("and back");
    pile.Set(2, MakeSection(std::vector<bool>(12, false), sectionSpeeds(4.1f)));
    agreesWithFresh("a section without a wave");
    pile.Set(2, MakeSection(oneWave(), sectionSpeeds(4.1f)));
    agreesWithFresh("a section with one wave, printed");
    pile.owned[2]->m_nOutputState = 0;
    agreesWithFresh("left out of the print");
    kept.m_bUseSpeedLower = true;
    kept.m_fSpeedLower = 3.0f;
    agreesWithFresh("a lower bound set");
}

}  // namespace
