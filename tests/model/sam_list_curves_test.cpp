/*
 * Checks the curves a CSamList derives from its measuring points, and the quality classes built on
 * them. Helpers make points with a constant wave or placeholders without one, and sectionOf moves
 * them into a section. The tests then call the Build functions, or ReallocCurves followed by a
 * point update or direct writes, and read the results from the curve vectors or through the
 * getters. CombinePileClass works one level up, turning the class curves of the sections in use
 * into one class per row. The remaining tests cover the delay check and the mean gain.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "model/sam_list.h"
#include "support/pile_builder.h"

namespace {

// The given arrival serves for all three picks, and source and receiver lie at the same depth. The
// distance is 0.8 m, so an arrival of 200 us without delay means 0.8 / 200 * 1000 = 4 km/s.
std::unique_ptr<CSamNode> pointAt(float depth, int arrival, float delay = 0.0f) {
    const std::vector<uint16_t> wave(64, 3000);
    return std::make_unique<CSamNode>(wave.data(), 64, depth, depth, 0.8f, 1.0f, delay, arrival,
                                      arrival, arrival, 5, 0.0f);
}

// The null wave with a count of 0 is what makes this a point without a measurement.
std::unique_ptr<CSamNode> placeholderAt(float depth, float delay = 0.0f) {
    return std::make_unique<CSamNode>(nullptr, 0, depth, depth, 0.8f, 1.0f, delay, 0, 0, 0, 0,
                                      0.0f);
}

// A section with interval 1 us, so arrival indices are times in us.
CSamList sectionOf(std::vector<std::unique_ptr<CSamNode>> nodes) {
    CSamList section;
    section.m_fSampleInterval = 1.0f;
    section.m_nSamples = 64;
    for (auto& node : nodes) section.AppendNode(std::move(node));
    return section;
}

std::vector<std::unique_ptr<CSamNode>> nodes(std::unique_ptr<CSamNode> a,
                                             std::unique_ptr<CSamNode> b,
                                             std::unique_ptr<CSamNode> c = nullptr,
                                             std::unique_ptr<CSamNode> d = nullptr) {
    // Collected through pointers to the parameters because a unique_ptr cannot be copied out of a
    // braced list. Arguments left out stay null and are skipped, so the section gets just the
    // points given.
    std::vector<std::unique_ptr<CSamNode>> all;
    for (auto* node : {&a, &b, &c, &d})
        if (*node) all.push_back(std::move(*node));
    return all;
}

}  // namespace

TEST(SamListCurves, BuildersFillOneEntryPerPointInRoomForTwice) {
    CSamList section = sectionOf(nodes(pointAt(3.0f, 40, 2.0f), pointAt(2.0f, 38), placeholderAt(1.0f)));
    section.BuildTimeCurve();
    section.BuildVelocityCurve();
    section.BuildDepthCurve();
    section.BuildDelayCurve();
    section.BuildAmplitudeCurve();
    int length = 0;
    const float* time = section.GetTimeCurve(length);
    ASSERT_EQ(length, 3);
    EXPECT_EQ(section.m_pTimeCurve.size(), 6u);
    // The arrival of 40 us plus the point's own delay of 2 us.
    EXPECT_FLOAT_EQ(time[0], 42.0f);
    EXPECT_FLOAT_EQ(time[2], 0.0f);  // no wave
    EXPECT_FLOAT_EQ(section.m_pSpeedCurve[1], 0.8f / 38.0f * 1000.0f);
    EXPECT_FLOAT_EQ(section.m_pSpeedCurve[2], 0.0f);
    EXPECT_FLOAT_EQ(section.m_pDepthCurve[1], 2.0f);
    EXPECT_FLOAT_EQ(section.m_pDelayCurve[0], 2.0f);
    EXPECT_NEAR(section.m_pAmpCurve[0], 20 * std::log10(952.0 / 1024 / 2.5e-8), 1e-3);
    // The frequency curve was not built, so its getter gives null and sets the length to 0,
    // replacing the 3 left by the earlier call.
    EXPECT_EQ(section.GetFrequencyCurve(length), nullptr);
    EXPECT_EQ(length, 0);
}

TEST(SamListCurves, PsdFormulaAndItsZeroRules) {
    // Times 40, 38, 33, 30 us at 1 m steps; the analysed range ends at 2.
    CSamList section = sectionOf(
        nodes(pointAt(4.0f, 40), pointAt(3.0f, 38), pointAt(2.0f, 33), pointAt(1.0f, 30)));
    section.m_nLastPoint = 2;
    section.BuildPsdCurve();
    int length = 0;
    const float* psd = section.GetPsdCurve(length);
    // Each entry belongs to a pair of neighbouring points, so four points give three values, with
    // room for six.
    ASSERT_EQ(length, 3);
    EXPECT_EQ(section.m_pPsdCurve.size(), 6u);
    EXPECT_FLOAT_EQ(psd[0], 4.0f);   // (40-38)^2 / 1
    EXPECT_FLOAT_EQ(psd[1], 25.0f);  // (38-33)^2 / 1
    EXPECT_FLOAT_EQ(psd[2], 0.0f);   // at m_nLastPoint, though both have waves

    // Half-metre steps: 2^2 / 0.5 = 8; 0.1 m: 3^2 / 0.1 = 90 (rounded).
    CSamList fine = sectionOf(nodes(pointAt(1.5f, 40), pointAt(1.0f, 38), pointAt(0.9f, 35)));
    fine.BuildPsdCurve();
    EXPECT_FLOAT_EQ(fine.m_pPsdCurve[0], 8.0f);
    EXPECT_FLOAT_EQ(fine.m_pPsdCurve[1], 90.0f);
}

TEST(SamListCurves, PsdOfOnePointIsEmpty) {
    CSamList section;
    section.AppendNode(pointAt(1.0f, 30));
    section.BuildPsdCurve();
    // Starts at -1 so that the 0 below has to come from the getter.
    int length = -1;
    EXPECT_EQ(section.GetPsdCurve(length), nullptr);
    EXPECT_EQ(length, 0);
}

TEST(SamListCurves, PlaceholderZeroesPsdInFullBuildAndPointUpdate) {
    CSamList section = sectionOf(
        nodes(pointAt(4.0f, 40), pointAt(3.0f, 38), placeholderAt(2.0f), pointAt(1.0f, 30)));
    section.BuildPsdCurve();
    // Entry 0 lies between two measured points, (40 - 38)^2 / 1 = 4. Entries 1 and 2 each have the
    // placeholder at one end and become 0.
    EXPECT_FLOAT_EQ(section.m_pPsdCurve[0], 4.0f);
    EXPECT_FLOAT_EQ(section.m_pPsdCurve[1], 0.0f);
    EXPECT_FLOAT_EQ(section.m_pPsdCurve[2], 0.0f);

    // Updating point 1 applies the plain formula on both its sides, but the
    // placeholder has no arrival time to take a difference of (not 38^2 / 1).
    section.ReallocCurves();
    // The update needs curves that already have room, hence the reallocation before it. It writes
    // the entries around point 1, that is PSD 0 and 1. Treating the missing time as 0 would put
    // 38^2 = 1444 into entry 1.
    section.UpdatePointCurves(1);
    EXPECT_FLOAT_EQ(section.m_pPsdCurve[0], 4.0f);
    EXPECT_FLOAT_EQ(section.m_pPsdCurve[1], 0.0f);
    EXPECT_FLOAT_EQ(section.m_pTimeCurve[1], 38.0f);
    EXPECT_FLOAT_EQ(section.m_pDepthCurve[1], 0.0f);   // untouched
    section.UpdatePointCurves(4);                      // outside: nothing
    section.UpdatePointCurves(-1);
}

TEST(SamListCurves, ClassifyPointBoundariesBelongToTheWorseClass) {
    const float vc = 4.0f, ac = 100.0f;
    // Nearest floats on either side of 0.925 * Vc (a double product).
    const float below = std::nextafter(static_cast<float>(0.925 * vc), 0.0f);
    // Vc * 0.925 is 3.7, and stepping one float to either side shows that the class changes
    // exactly there.
    const float above = std::nextafter(static_cast<float>(0.925 * vc), 10.0f);
    struct Case {
        float v, a;
        int cls;
    };
    // Velocity and amplitude are each graded, and the worse grade wins: 3.2 with 95 gives 3
    // because of the velocity, 3.4 with 80 gives 4 because of the amplitude. With Ac at 100, an
    // amplitude of exactly 96 already counts as class 2 and exactly 88 as class 4.
    const Case cases[] = {
        {4.5f, 100.0f, 1},  {above, 100.0f, 1}, {below, 100.0f, 2}, {0.9251f * vc, ac, 1},
        {3.4f, 100.0f, 2},  {3.2f, 100.0f, 3},  {3.0f, 100.0f, 4},  {0.0f, 100.0f, 4},
        {5.0f, 96.0f, 2},   {5.0f, 96.01f, 1},  {5.0f, 92.0f, 3},   {5.0f, 88.01f, 3},
        {5.0f, 88.0f, 4},   {3.2f, 95.0f, 3},   {3.4f, 80.0f, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "v " << c.v << " A " << c.a);
        EXPECT_EQ(ClassifyPoint(vc, ac, c.v, c.a), c.cls);
    }
}

TEST(SamListCurves, ClassCurveAndPointClass) {
    CSamList section = sectionOf(nodes(pointAt(2.0f, 200), pointAt(1.0f, 400), placeholderAt(0.5f)));
    // Velocities 4.0 and 2.0 km/s; amplitudes equal.
    const float amp = section.GetAmplitudeDb(section.GetNode(0));
    // Taking the first point's own amplitude as the critical one leaves the velocity to decide:
    // 4.0 reaches Vc and gives class 1, while 2.0 is half of it and gives class 4. The placeholder
    // gets 0, meaning no class.
    section.BuildClassCurve(4.0f, amp);
    EXPECT_FLOAT_EQ(section.m_pClassCurve[0], 1.0f);
    EXPECT_FLOAT_EQ(section.m_pClassCurve[1], 4.0f);
    EXPECT_FLOAT_EQ(section.m_pClassCurve[2], 0.0f);
    EXPECT_EQ(section.GetPointClass(section.GetNode(2), 4.0f, amp), 0);
}

TEST(SamListCurves, CombinePileClassTable) {
    struct Case {
        std::vector<int> classes;  // one class per section in use, for row 0
        int expected;
    };
    // A spread of 1 gives trunc((S + 4) / n), as in (4 + 4) / 3 = 2, and a larger spread gives 1 +
    // trunc(S / n). Three equal classes come back as they are: {1, 1, 1} gives 1, although trunc(7
    // / 3) would be 2.
    const Case cases[] = {
        {{3}, 3},
        {{1, 1, 2}, 2},               // spread 1: trunc(8/3)
        {{1, 1, 3}, 2},               // spread 2: 1 + trunc(5/3)
        {{4, 4, 4}, 4},
        {{1, 1, 1}, 1},
        {{2, 2, 2, 2, 2, 2}, 2},      // trunc(16/6)
        {{2, 1, 1, 1, 1, 1}, 1},      // h 1, S 7, trunc(11/6)
        {{1, 1, 1, 1, 3, 4}, 3},      // h 4, S 12, spread 3: 1 + 2
        {{1, 2, 1, 2, 1, 2}, 2},      // h 2, S 10, trunc(14/6)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.classes.size() << " sections, first " << c.classes[0]);
        std::array<CSamList, kSectionCount> pile;
        std::array<const CSamList*, kSectionCount> pointers{};
        // Sections in use spread over the 18 with unused ones between.
        for (std::size_t k = 0; k < c.classes.size(); ++k) {
            CSamList& section = pile[2 * k];
            section.m_bShown = true;
            section.AppendNode(pointAt(1.0f, 30));
            // Makes room for the class curve, which is then written directly so that the table
            // controls the classes without going through BuildClassCurve.
            section.ReallocCurves();
            section.m_pClassCurve[0] = static_cast<float>(c.classes[k]);
        }
        // Index 1 is odd, so it never coincides with a section in use at 2 * k.
        pile[1].AppendNode(placeholderAt(1.0f));  // not in use: ignored
        for (int k = 0; k < kSectionCount; ++k) pointers[k] = &pile[k];
        // The -7 is a value no class can have, so an entry left unwritten is noticed.
        int result[2] = {-7, -7};
        ASSERT_TRUE(CombinePileClass(pointers.data(), result, 2));
        EXPECT_EQ(result[0], c.expected);
        // Row 1 lies past every section's single point: zero-filled entries.
        EXPECT_EQ(result[1], 0);
    }
}

TEST(SamListCurves, CombinePileClassRefusesOtherSectionCounts) {
    std::array<CSamList, kSectionCount> pile;
    std::array<const CSamList*, kSectionCount> pointers{};
    for (int k = 0; k < kSectionCount; ++k) pointers[k] = &pile[k];
    int result[1] = {-7};
    // The accepted counts, 1, 3 and 6, appear in the table test above. On refusal the result array
    // must stay as it was.
    for (int used : {0, 2, 4, 5, 7}) {
        for (int k = 0; k < kSectionCount; ++k) pile[k].m_bShown = k < used;
        EXPECT_FALSE(CombinePileClass(pointers.data(), result, 1)) << used;
        EXPECT_EQ(result[0], -7);
    }
}

TEST(SamListCurves, CombinePileClassGivesFourWhereASectionHasAPlaceholder) {
    testpile::PileSpec spec;
    spec.pileLength = 2.0f;
    spec.topDepth = 1.0f;
    spec.depthStep = 0.5f;
    const auto pile = testpile::BuildPile(spec);
    ASSERT_EQ(pile->sectionCount, 3);
    for (int s = 0; s < 3; ++s) {
        pile->sections[s].ReallocCurves();
        pile->sections[s].BuildClassCurve(1.0f, 0.0f);  // every real point class 1
    }
    // Cleared after the class curves were built and without rebuilding them, so the curve still
    // says 1 here. The 4 expected for row 1 must come from the missing wave itself.
    pile->sections[1].m_nodes[1]->Clear();
    pile->sections[2].m_nLastPoint = 1;
    pile->sections[2].m_nodes[2]->Clear();  // outside its analysed range
    int result[3] = {};
    ASSERT_TRUE(CombinePileClass(pile->pointers().data(), result, 3));
    EXPECT_EQ(result[0], 1);
    EXPECT_EQ(result[1], 4);
    // Row 2: the placeholder lies beyond section 2's range; its curve entry
    // (class 1 from before the clear) is used.
    EXPECT_EQ(result[2], 1);
}

TEST(SamListCurves, CheckUniformDelay) {
    struct Case {
        std::vector<float> delays;
        bool uniform;
        float delay;
    };
    // The first case passes with 2 between its ends while the second fails with 1.5, so the check
    // does not look at the overall range; steps of 1 from point to point are accepted. The delay
    // reported is the smallest, even when it comes last, and 0 for a section without points.
    const Case cases[] = {
        {{10.0f, 11.0f, 12.0f}, true, 10.0f},
        {{10.0f, 11.5f}, false, 10.0f},
        {{12.0f, 10.5f}, false, 10.5f},
        {{}, true, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.delays.size());
        CSamList section;
        float depth = 10.0f;
        for (float delay : c.delays) section.AppendNode(pointAt(depth -= 1.0f, 30, delay));
        float delay = -1.0f;
        EXPECT_EQ(section.CheckUniformDelay(delay), c.uniform);
        EXPECT_FLOAT_EQ(delay, c.delay);
    }
}

TEST(SamListCurves, MeanGainOfPointsWithWaveAndGain) {
    CSamList section;
    section.m_fMeanGain = 7.0f;
    section.AppendNode(placeholderAt(3.0f));
    section.UpdateMeanGain();
    EXPECT_FLOAT_EQ(section.m_fMeanGain, 7.0f);  // none: kept
    // The point with gain 0 and the placeholder stay out of the mean: (2 + 4) / 2 = 3, where
    // counting the zero would give 2.
    for (float gain : {2.0f, 0.0f, 4.0f}) {
        auto node = pointAt(2.0f, 30);
        node->m_fGain = gain;
        section.AppendNode(std::move(node));
    }
    section.UpdateMeanGain();
    EXPECT_FLOAT_EQ(section.m_fMeanGain, 3.0f);
}

TEST(SamListCurves, ReallocGivesEveryCurveTwiceThePoints) {
    CSamList section = sectionOf(nodes(pointAt(2.0f, 30), pointAt(1.0f, 30)));
    section.ReallocCurves();
    // The PSD curve gets the same room here, 4 entries for two points, although its own builder
    // sizes it by the number of point pairs.
    for (const auto* curve : {&section.m_pAmpCurve, &section.m_pTimeCurve, &section.m_pSpeedCurve,
                              &section.m_pFreqCurve, &section.m_pDepthCurve, &section.m_pPsdCurve,
                              &section.m_pClassCurve, &section.m_pDelayCurve})
        EXPECT_EQ(curve->size(), 4u);
    CSamList empty;
    empty.ReallocCurves();
    EXPECT_TRUE(empty.m_pPsdCurve.empty());
}
