// Merging points recorded twice at one depth, ordering deepest first, and
// the point count of a sampled range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <memory>
#include <vector>

#include "analysis/algorithm.h"
#include "model/sam_list.h"

namespace {

// A point whose samples all hold `mark`, so that tests can tell waves apart.
std::unique_ptr<CSamNode> point(float depth, uint16_t mark, int samples = 8, float gain = 1) {
    // The wave and the gain act as two separate labels. A merge overwrites samples but leaves the
    // gain alone, so a test that passes distinct gains can tell which point survived, while `mark`
    // tells whose wave it now carries.
    const std::vector<uint16_t> wave(samples, mark);
    return std::make_unique<CSamNode>(wave.data(), samples, depth, depth, 1.0f, gain, 0.0f, 5, 5,
                                      5, 9, 0.0f);
}

// List order is kept, and it matters: of two points that merge, the earlier one stays. Tests that
// build their points inline start from an empty section and append, because a braced list would
// have to copy the unique_ptrs.
CSamList sectionOf(std::vector<std::unique_ptr<CSamNode>> points) {
    CSamList section;
    for (auto& p : points)
        section.AppendNode(std::move(p));
    return section;
}

std::vector<float> depths(const CSamList& section) {
    std::vector<float> d;
    for (const auto& node : section.m_nodes)
        d.push_back(node->m_fSourDepth);
    return d;
}

std::vector<uint16_t> samplesOf(const CSamNode& node) {
    return std::vector<uint16_t>(node.m_pWave.data(), node.m_pWave.data() + node.m_pWave.size());
}

}  // namespace

TEST(DepthOrder, PointsCloserThanOneMillimetreMerge) {
    const struct {
        const char* name;
        std::vector<float> depths;
        std::vector<float> expectedDepths;
        std::vector<uint16_t> expectedMarks;  // first sample of each remaining wave
    } cases[] = {
        {"5.0000 and 5.0005: one point carrying the second wave", {5.0f, 5.0005f}, {5.0f}, {2}},
        {"5.00 and 5.01: both remain", {5.0f, 5.01f}, {5.01f, 5.0f}, {2, 1}},
        // The third merges into the second, which is itself removed.
        {"1.0000, 1.0008, 1.0016: a chain", {1.0f, 1.0008f, 1.0016f}, {1.0f}, {2}},
        {"read from the top down", {1.0f, 1.2f, 1.4f}, {1.4f, 1.2f, 1.0f}, {3, 2, 1}},
        {"three at one depth: the first keeps the last wave", {2.0f, 3.0f, 2.0f, 2.0f},
         {3.0f, 2.0f}, {2, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<CSamNode>> points;
        // Marks count from 1 in list order. In the chain, point 1 takes wave 2 (0.8 mm apart) but
        // not wave 3 (1.6 mm apart). Wave 3 goes into point 2, which is dropped, so depth 1.0 ends
        // with mark 2.
        for (size_t i = 0; i < c.depths.size(); ++i)
            points.push_back(point(c.depths[i], static_cast<uint16_t>(i + 1), 8,
                                   static_cast<float>(10 + i)));
        CSamList section = sectionOf(std::move(points));
        // A start other than 0 shows that sorting resets the analysed range to the whole remaining
        // list, since old indices would point at other depths after merging and reordering.
        section.m_nFirstPoint = 1;
        CAlgorithm::SortSamNodesByDepth(&section, 8);

        EXPECT_EQ(depths(section), c.expectedDepths);
        std::vector<uint16_t> marks;
        for (const auto& node : section.m_nodes)
            marks.push_back(node->m_pWave[0]);
        EXPECT_EQ(marks, c.expectedMarks);
        EXPECT_EQ(section.m_nFirstPoint, 0);
        EXPECT_EQ(section.m_nLastPoint, static_cast<int>(c.expectedDepths.size()) - 1);
    }
}

TEST(DepthOrder, MergedPointKeepsItsOwnValuesAndSavedCopies) {
    CSamList section = sectionOf({});
    section.AppendNode(point(5.0f, 1, 8, 3.0f));
    section.AppendNode(point(5.0005f, 2, 8, 7.0f));
    CAlgorithm::SortSamNodesByDepth(&section, 8);
    ASSERT_EQ(section.GetCount(), 1);
    const CSamNode& kept = *section.m_nodes[0];
    // The samples come from the second point, while gain 3 and depth 5.0 remain those of the
    // first.
    EXPECT_EQ(samplesOf(kept), std::vector<uint16_t>(8, 2));
    EXPECT_EQ(kept.m_fGain, 3.0f);
    EXPECT_EQ(kept.m_fSourDepth, 5.0f);
    // The working wave shared its samples with the two saved copies; those
    // must not change with it.
    EXPECT_EQ(kept.m_pWaveCopy[0], 1);
    EXPECT_EQ(kept.m_pWaveOrig[0], 1);
}

TEST(DepthOrder, MergeCopiesAtMostWhatBothWavesAndThePileHold) {
    const struct {
        const char* name;
        int keptSamples, mergedSamples, pileSamples;
        std::vector<uint16_t> expected;
    } cases[] = {
        {"pile length limits", 6, 6, 4, {2, 2, 2, 2, 1, 1}},
        {"kept wave shorter", 3, 6, 8, {2, 2, 2}},
        {"merged wave shorter", 6, 2, 8, {2, 2, 1, 1, 1, 1}},
    };
    // The copied length is the smallest of the three. With a pile length of 4 and two waves of 6,
    // four samples become 2 and the last two stay 1. The kept wave's own length does not change.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CSamList section = sectionOf({});
        section.AppendNode(point(4.0f, 1, c.keptSamples));
        section.AppendNode(point(4.0f, 2, c.mergedSamples));
        CAlgorithm::SortSamNodesByDepth(&section, c.pileSamples);
        ASSERT_EQ(section.GetCount(), 1);
        EXPECT_EQ(samplesOf(*section.m_nodes[0]), c.expected);
    }
}

TEST(DepthOrder, PointsWithoutWaveStillMerge) {
    CSamList section = sectionOf({});
    section.AppendNode(std::make_unique<CSamNode>(nullptr, 0, 3.0f, 3.0f, 1.0f, 1.0f, 0.0f, 0, 0, 0,
                                                  0, 0.0f));
    section.AppendNode(point(3.0f, 2));
    section.AppendNode(point(6.0f, 3));
    // The first point at 3.0 m has no wave and still absorbs the second. Nothing is copied into
    // it, so the wave with mark 2 is lost and the survivor, at index 1 after sorting, stays
    // without one.
    CAlgorithm::SortSamNodesByDepth(&section, 8);
    EXPECT_EQ(depths(section), (std::vector<float>{6.0f, 3.0f}));
    EXPECT_FALSE(section.m_nodes[1]->HasWave());
}

// The merge as written: every pair compared in list order, marked or not.
// Kept here as the reference the merge must match exactly.
void mergeEveryPair(std::vector<std::unique_ptr<CSamNode>>& nodes, int samples) {
    // The flags decide only what is removed at the end. A flagged point still takes part in later
    // comparisons, as source and as target, which is what gives chains their result.
    std::vector<bool> merged(nodes.size(), false);
    for (size_t i = 0; i < nodes.size(); ++i)
        for (size_t j = i + 1; j < nodes.size(); ++j)
            if (std::fabs(nodes[j]->m_fSourDepth - nodes[i]->m_fSourDepth) < 0.001f) {
                CSamNode& into = *nodes[i];
                const CSamNode& from = *nodes[j];
                if (from.HasWave() && into.HasWave()) {
                    const int n = std::min({samples, from.m_pWave.size(), into.m_pWave.size()});
                    if (n > 0)
                        std::copy(from.m_pWave.data(), from.m_pWave.data() + n,
                                  into.m_pWave.mutableData());
                }
                merged[j] = true;
            }
    // Survivors move forward in order. `kept` never passes `i`, so no unvisited point is
    // overwritten, and when the two are equal the unique_ptr's self-move leaves it intact.
    size_t kept = 0;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (!merged[i])
            nodes[kept++] = std::move(nodes[i]);
    nodes.resize(kept);
}

// Random sections of clustered depths (chains, exact repeats, waves of
// several lengths, depths that are no number) merge exactly as comparing
// every pair does; the merge itself runs in n log n.
TEST(DepthOrder, MergesAsComparingEveryPairWould) {
    // The fixed seed and plain remainders, rather than library distributions, give the same
    // sections on each run, so a failing round can be repeated.
    std::mt19937 random(20171010);
    // NaN differs from everything by NaN, and so do two infinities of one sign, so these points
    // never merge. 0.0 and -0.0 differ by zero and do.
    const float specials[] = {std::nanf(""), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), 0.0f, -0.0f};
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(round);
        const int count = 1 + static_cast<int>(random() % 60);
        std::vector<std::unique_ptr<CSamNode>> mine, reference;
        for (int k = 0; k < count; ++k) {
            // Depths lie on a 0.4 mm grid of 40 steps. Points up to two steps apart (0.8 mm) merge
            // and those three apart (1.2 mm) do not, so chains are frequent.
            float depth = 3.0f + 0.0004f * static_cast<float>(random() % 40);
            if (random() % 10 == 0) depth = specials[random() % std::size(specials)];
            const int samples = 2 + static_cast<int>(random() % 6);
            std::vector<uint16_t> wave(static_cast<size_t>(samples));
            for (auto& sample : wave) sample = static_cast<uint16_t>(random() % 4096);
            const uint16_t* data = random() % 8 ? wave.data() : nullptr;  // some without wave
            // Both lists get their own nodes from the same draws, because merging writes into the
            // waves. The gain holds the original index `k`.
            for (auto* list : {&mine, &reference})
                list->push_back(std::make_unique<CSamNode>(data, samples, depth, depth, 1.0f,
                                                           static_cast<float>(k), 0.0f, 5, 5, 5,
                                                           9, 0.0f));
        }
        // Between 3 and 6, against waves of 2 to 7 samples, so either wave or the pile length can
        // be the limit.
        const int pileSamples = 3 + static_cast<int>(random() % 4);
        mergeEveryPair(reference, pileSamples);
        CSamList section = sectionOf(std::move(mine));
        CAlgorithm::SortSamNodesByDepth(&section, pileSamples);
        // Sorting comes after merging because the merge depends on the original order. Treating
        // NaN as minus infinity gives the comparison a valid ordering, and the stable sort keeps
        // tied points in list order.
        std::stable_sort(reference.begin(), reference.end(), [](const auto& a, const auto& b) {
            const auto key = [](const CSamNode& n) {
                return std::isnan(n.m_fSourDepth) ? -std::numeric_limits<float>::infinity()
                                                  : n.m_fSourDepth;
            };
            return key(*a) > key(*b);
        });
        ASSERT_EQ(section.GetCount(), static_cast<int>(reference.size()));
        for (size_t i = 0; i < reference.size(); ++i) {
            EXPECT_EQ(section.m_nodes[i]->m_fGain, reference[i]->m_fGain) << i;  // which point
            EXPECT_EQ(samplesOf(*section.m_nodes[i]), samplesOf(*reference[i])) << i;
        }
    }
}

// A file whose rows repeat a few depths many times (300,000 points at 30
// depths): one pass, each depth kept once with the wave of its last point.
TEST(DepthOrder, ManyPointsAtFewDepthsMergeWithoutComparingEveryPair) {
    constexpr int kPoints = 300000, kDepths = 30;
    CSamList section;
    // Point `k` lies at depth 1 + k % 30 with mark k / 30, so the last mark at each depth is 9999.
    // Comparing every pair would take about 45 billion steps.
    for (int k = 0; k < kPoints; ++k)
        section.AppendNode(point(1.0f + static_cast<float>(k % kDepths),
                                 static_cast<uint16_t>(k / kDepths), 4, static_cast<float>(k)));
    CAlgorithm::SortSamNodesByDepth(&section, 4);
    ASSERT_EQ(section.GetCount(), kDepths);
    for (int d = 0; d < kDepths; ++d) {
        const CSamNode& kept = *section.m_nodes[static_cast<size_t>(d)];
        EXPECT_EQ(kept.m_fSourDepth, static_cast<float>(kDepths - d));
        EXPECT_EQ(kept.m_fGain, static_cast<float>(kDepths - 1 - d));  // the first at its depth
        EXPECT_EQ(kept.m_pWave[0], kPoints / kDepths - 1);              // the last one's wave
    }
}

TEST(DepthOrder, EmptyAndNullSections) {
    CSamList empty;
    empty.m_nFirstPoint = 3;
    empty.m_nLastPoint = 7;
    CAlgorithm::SortSamNodesByDepth(&empty, 512);
    // The range 0 to -1 makes last - first + 1 come out as 0.
    EXPECT_EQ(empty.m_nFirstPoint, 0);
    EXPECT_EQ(empty.m_nLastPoint, -1);
    CAlgorithm::SortSamNodesByDepth(nullptr, 512);
}

TEST(DepthOrder, CountSectionPoints) {
    const struct {
        int first, last, step, expected;
    } cases[] = {
        {0, 10, 0, 11}, {0, 10, 1, 5},  // sampling takes 0, 2, ..., 10: one more
        {0, 10, 2, 3},  {3, 4, 0, 2},   {0, -1, 0, 0}, {0, -1, 3, 0},
        {5, 2, 0, 0},   {5, 2, 1, 0},   {0, 10, 2147483647, 0},
    };
    // Only the range is set and the section holds no points, so the count must come from the range
    // alone: its length divided by step + 1, rounded down. For 0 to 10 at step 2 that is 11 / 3 =
    // 3. A reversed range gives 0, and for the largest step, step + 1 no longer fits an int.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + ".." + std::to_string(c.last) + " step " +
                     std::to_string(c.step));
        CSamList section;
        section.m_nFirstPoint = c.first;
        section.m_nLastPoint = c.last;
        EXPECT_EQ(CountSectionPoints(&section, c.step), c.expected);
    }
    EXPECT_EQ(CountSectionPoints(nullptr, 0), 0);
}
