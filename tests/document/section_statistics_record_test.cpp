// A section's statistics carry one verdict, made where they are made: it is
// judged exactly when the standard's statistics of it are values, not
// failure values, whatever way the standard fails (too few values, its own
// iteration running out of values, another section's in a standard judging
// the whole pile). And a loaded pile's statistics are the program's: what a
// file stores is taken only where it prints the same.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/standard_classes.h"
#include "analysis/standard_iterations.h"
#include "analysis/standard_verdict.h"
#include "document/checked_pile.h"
#include "files/section_statistics.h"
#include "model/standard_codes.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "support/pile_builder.h"
#include "support/tied_speeds.h"

namespace {

// Three tubes (or `tubes`), 30 points 0.2 m apart per section (over
// `length`), velocities scattered, every
// section in output as a file holds it.
std::unique_ptr<testpile::BuiltPile> threeTubePile(int tubes = 3, float scatter = 0.03f,
                                                   float length = 6.0f) {
    testpile::PileSpec spec;
    spec.tubeCount = tubes;
    spec.pileLength = length;
    spec.samples = 512;
    spec.velocityScatter = scatter;
    auto pile = testpile::BuildPile(spec);
    for (CSamList& section : pile->sections) {
        if (!section.m_bHasData) continue;
        section.m_nOutputState = section.m_nReadOutputState = 1;
        section.BuildPointCurves();
    }
    return pile;
}

// Thirteen equal velocities over three lower ones: the mean less two
// deviations without its tolerance drops the lowest, then rounds its limit
// above the rest.
std::vector<float> roundedAboveSpeeds() {
    std::vector<float> speeds(16, 4.70588f);
    speeds[5] = speeds[11] = 4.68384f;
    speeds[8] = 4.40529f;
    return speeds;
}

bool statisticsAreValues(const SectionStatistics& stats) {
    return stats.vavg > 0.0f && stats.vc > 0.0f && stats.vmin > 0.0f && stats.ac > kNoData;
}

SectionStatistics statisticsOf(testpile::BuiltPile& pile, int standard, int slot,
                               const SpeedLimits& limits = {}) {
    const std::unique_ptr<CAlgorithm> algorithm = CreateAlgorithm(standard);
    algorithm->m_bUseSpeedLower = limits.useLower;
    algorithm->m_fSpeedLower = limits.lower;
    algorithm->m_bUseSpeedUpper = limits.useUpper;
    algorithm->m_fSpeedUpper = limits.upper;
    return ComputeSectionStatistics(*algorithm, pile.editablePointers(), slot, 0, pile.header);
}

// The record's promise on one pile: under every standard, no section in use
// is judged beside a failed statistic, and one is not judged for its own
// values or iterations, or another's in its whole-pile value, exactly when
// its statistics fail.
void expectVerdictsMatchStatistics(testpile::BuiltPile& pile, const SpeedLimits& limits = {}) {
    for (int standard = 1; standard <= kStandardCount; ++standard)
        for (int slot = 0; slot < pile.sectionCount; ++slot) {
            const SectionStatistics stats = statisticsOf(pile, standard, slot, limits);
            EXPECT_EQ(stats.verdict.judged(), statisticsAreValues(stats))
                << "standard " << standard << " slot " << slot << ": mean " << stats.vavg
                << " critical " << stats.vc << " minimum " << stats.vmin << " amplitude "
                << stats.ac;
        }
}

}  // namespace

// The narrowed section's 16 velocities take part, yet a standard's
// iteration runs out of values: 2-3 has no statistics, and under a
// standard judging the whole pile neither has any other section. Tied
// values end the two-sided iteration (JGJ106-2014, DBJ 15-60-2008,
// DGJ32/TJ142-2012); a limit rounded above equal values ends the mean less
// two deviations without tolerance (TB 10218-2008's statistics). The
// other standards judge them.
TEST(SectionStatisticsRecord, EachStandardsIterationFailureIsTheSectionsVerdict) {
    using J = Judgeability;
    constexpr J ok = J::Judgeable;
    const struct {
        const char* shape;
        std::vector<float> speeds;
        std::array<J, kStandardCount> section23;  // standards 1..10
    } shapes[] = {
        {"tied", testpile::TiedSpeeds(),
         {ok, J::IterationFailed, ok, ok, ok, ok, J::IterationFailed, J::IterationFailed, ok, ok}},
        {"rounded above", roundedAboveSpeeds(),
         {ok, ok, ok, ok, J::IterationFailed, ok, ok, ok, ok, ok}},
    };
    for (const auto& shape : shapes) {
        auto pile = threeTubePile();
        testpile::NarrowWithSpeeds(pile->sections[2], shape.speeds);
        for (int standard = 1; standard <= kStandardCount; ++standard) {
            SCOPED_TRACE(testing::Message() << shape.shape << ", standard " << standard);
            const J expected = shape.section23[static_cast<size_t>(standard - 1)];
            const SectionStatistics failing = statisticsOf(*pile, standard, 2);
            EXPECT_EQ(failing.verdict.judgeability, expected);
            if (expected == J::IterationFailed) {
                EXPECT_EQ(VerdictReason(pile->sections[2], failing.verdict, {}),
                          FormatMessage(msg::kSectionIterationFailed,
                                        {"2-3", standardCodeText(standard)}));
            }
            const bool wholePile = standard == 2 || standard == 7 || standard == 8;
            for (int slot : {0, 1}) {
                const SectionStatistics other = statisticsOf(*pile, standard, slot);
                if (!wholePile || expected == ok) {
                    EXPECT_TRUE(other.verdict.judged());
                    continue;
                }
                EXPECT_EQ(other.verdict.judgeability, J::PileSectionFailed);
                EXPECT_EQ(VerdictReason(pile->sections[static_cast<size_t>(slot)], other.verdict,
                                        {}),
                          FormatMessage(msg::kSectionPileIterationFailed,
                                        {slot == 0 ? "1-2" : "1-3", standardCodeText(standard),
                                         "2-3"}));
            }
        }
        expectVerdictsMatchStatistics(*pile);
    }
}

// Two amplitudes of the size waves give always give an amplitude critical
// value: the one standard that iterates them (SJG09-2015) takes lambda of
// 1.64 at least, and its iteration runs out only where lambda is below
// 1/sqrt(n) for n values left. What a file stores or a user types as a
// point's amplitude need not be of that size, though: values below
// -9.99e20 dB the statistics set aside as no value, and a mean below -992
// dB leaves a critical value at or below the failure value. Then every
// standard's amplitude statistics fail, and the section is not judged,
// unless the header gives its amplitude critical value by hand. The reason
// names the iteration only under the one standard that iterates; the
// others say the amplitudes are out of range.
TEST(SectionStatisticsRecord, AmplitudesThatGiveNoCriticalValueAreTheSectionsVerdict) {
    const struct {
        const char* shape;
        float amplitude;    // of every point of 2-3 but its first
        float firstPoint;   // the first point's
    } shapes[] = {
        {"all but one set aside", -1.0e30f, 80.0f},
        {"far below any wave", -1000.0f, -1000.0f},
    };
    for (const auto& shape : shapes)
        for (const bool manual : {false, true}) {
            auto pile = threeTubePile();
            CSamList& section = pile->sections[2];
            for (size_t i = 0; i < section.m_nodes.size(); ++i) {
                CSamNode& node = *section.m_nodes[i];
                node.m_bAmpFromWave = false;
                node.m_fAmplitude = i == 0 ? shape.firstPoint : shape.amplitude;
            }
            section.BuildPointCurves();
            pile->header.m_ampRange[2].m_bManual = manual ? 1 : 0;
            pile->header.m_ampRange[2].m_fCritical = 70.0f;
            for (int standard = 1; standard <= kStandardCount; ++standard) {
                SCOPED_TRACE(testing::Message() << shape.shape << (manual ? ", by hand" : "")
                                                << ", standard " << standard);
                const SectionStatistics stats = statisticsOf(*pile, standard, 2);
                if (manual) {
                    EXPECT_TRUE(stats.verdict.judged());
                    continue;
                }
                const bool iterates = standard == 4;
                EXPECT_EQ(stats.verdict.judgeability,
                          iterates ? Judgeability::AmplitudeIterationFailed
                                   : Judgeability::AmplitudesOutOfRange);
                EXPECT_EQ(VerdictReason(section, stats.verdict, {}),
                          FormatMessage(iterates ? msg::kSectionAmplitudeIterationFailed
                                                 : msg::kSectionAmplitudesOutOfRange,
                                        {"2-3", standardCodeText(standard)}));
            }
            expectVerdictsMatchStatistics(*pile);
        }
}

// Whatever the velocities, a verdict says "judged" exactly when the
// statistics beside it are values: shapes of a few quantized velocities
// (whole samples over one spacing give many equal values) under every
// standard, over every velocity and inside a valid-velocity range.
TEST(SectionStatisticsRecord, AJudgedSectionNeverHasAFailedStatistic) {
    auto pile = threeTubePile();
    std::mt19937 random(20261217);
    for (int shape = 0; shape < 60; ++shape) {
        std::vector<float> levels(2 + random() % 4);
        for (float& level : levels) level = 800.0f / (170.0f + 0.4f * (random() % 40));
        std::vector<float> speeds(2 + random() % 18);
        for (float& speed : speeds)
            speed = random() % 3 != 0 ? levels[0] : levels[random() % levels.size()];
        SCOPED_TRACE(testing::PrintToString(speeds));
        testpile::NarrowWithSpeeds(pile->sections[2], speeds);
        expectVerdictsMatchStatistics(*pile);
        expectVerdictsMatchStatistics(*pile, {true, 4.3f, true, 4.7f});
    }
}

// Narrowed at the foot to its top 3.4 m (saved so, a file holds the range's
// 17 points, the shallowest of which the statistics leave out), every
// section of a five-tube pile keeps tied velocities: under
// DGJ32/TJ142-2012 no section has statistics, for its own iteration or, where
// that one passes, for another's, and a report, the ledger and the upload
// leave the pile out naming all ten.
TEST(SectionStatisticsRecord, AFootNarrowedPileHasNoStatisticsUnderTheWholePileStandard) {
    auto pile = threeTubePile(5, 0.03f, 3.4f);
    ASSERT_EQ(pile->sectionCount, 10);
    std::vector<float> speeds = testpile::TiedSpeeds();
    speeds.push_back(4.2f);
    std::string why;
    for (int slot = 0; slot < pile->sectionCount; ++slot)
        testpile::NarrowWithSpeeds(pile->sections[static_cast<size_t>(slot)], speeds);
    int ownFailures = 0;
    for (int slot = 0; slot < pile->sectionCount; ++slot) {
        const SectionStatistics stats = statisticsOf(*pile, 8, slot);
        const Judgeability judgeability = stats.verdict.judgeability;
        ownFailures += judgeability == Judgeability::IterationFailed ? 1 : 0;
        EXPECT_TRUE(judgeability == Judgeability::IterationFailed ||
                    judgeability == Judgeability::PileSectionFailed)
            << slot;
        EXPECT_EQ(stats.vc, 0.0f);
        EXPECT_FALSE(statisticsAreValues(stats));
        why += (why.empty() ? "" : "\n") +
               VerdictReason(pile->sections[static_cast<size_t>(slot)], stats.verdict, {});
    }
    EXPECT_GT(ownFailures, 0);
    CheckedPile checked;
    checked.header = pile->header;
    checked.header.m_nStandard = 8;
    checked.fileClass = 1;
    checked.sections = std::move(pile->sections);
    EXPECT_EQ(TakeWholePile(checked, {}), why);
}

// A result saved by an earlier release over points without a pick stores
// statistics of values the program no longer takes: every output standing
// for the file takes the program's statistics of its points instead, on
// its own basis; a critical value set by hand stays, and stored statistics
// that print the same stay as stored.
TEST(SectionStatisticsRecord, StoredStatisticsGiveWayToTheProgramsWhereTheyDisagree) {
    auto pile = threeTubePile();
    CheckedPile checked;
    checked.header = pile->header;
    checked.header.m_nStandard = 3;
    checked.fileClass = 1;
    checked.sections = std::move(pile->sections);
    ASSERT_EQ(CheckReadPile(checked), std::nullopt);  // as a reader leaves it
    // What the earlier release stored: statistics over every point, picked or not.
    const std::unique_ptr<CAlgorithm> standard = CreateAlgorithm(3);
    for (int slot = 0; slot < 3; ++slot)
        ComputeSectionStatistics(*standard, checked.pointers(), slot, 0, checked.header)
            .storeIn(checked.sections[static_cast<size_t>(slot)]);
    CSamList& unpicked = checked.sections[2];
    for (int i : {4, 5, 6, 7}) unpicked.m_nodes[static_cast<size_t>(i)]->m_nArrival = 0;
    const float storedMean = unpicked.m_fVavg;
    // 1-2's critical value set by hand; 1-3's mean stored a little off, as
    // a result text's three decimals leave it.
    checked.header.m_velRange[0].m_bManual = 1;
    checked.sections[0].m_fVc = 3.9f;
    checked.sections[1].m_fVavg += 0.0001f;
    const float printedAlike = checked.sections[1].m_fVavg;

    ASSERT_EQ(TakeWholePile(checked, {}), std::nullopt);

    const SectionStatistics program =
        ComputeSectionStatistics(*standard, checked.pointers(), 2, 0, checked.header);
    const CSamList& taken = checked.sections[2];
    EXPECT_NE(storedMean, program.vavg);
    for (const auto& [kept, computed] :
         {std::pair{taken.m_fVavg, program.vavg}, {taken.m_fVc, program.vc},
          {taken.m_fVsd, program.vsd}, {taken.m_fVmin, program.vmin},
          {taken.m_fAavg, program.aavg}, {taken.m_fAc, program.ac}})
        EXPECT_EQ(kept, computed);
    EXPECT_EQ(checked.sections[0].m_fVc, 3.9f);
    EXPECT_EQ(checked.sections[1].m_fVavg, printedAlike);
}
