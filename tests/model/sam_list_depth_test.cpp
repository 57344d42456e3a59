/*
 * Checks how a CSamList fits its points to a regular depth grid. Points run from deep to shallow,
 * and m_nFirstPoint and m_nLastPoint are indices into that list, so operations that insert or
 * remove points affect what they refer to. The tests snap a single depth to the grid, fill the
 * grid with placeholders from the given length up to depth 0, and cut off the points deeper than a
 * limit. sectionAt builds the measured points, and depthsOf reads back their source depths for
 * comparison.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "model/sam_list.h"

namespace {

CSamList sectionAt(const std::vector<float>& depths, float delay = 5.0f) {
    CSamList section;
    section.m_fSampleInterval = 0.5f;
    // The section's delay of 2 differs from the points' delay of 5, so a test can tell which of
    // the two was used.
    section.m_fDelay = 2.0f;
    section.m_fGain = 3.0f;
    section.m_fSpacing = 0.9f;
    const std::vector<uint16_t> wave(32, 2048);
    for (float depth : depths)
        section.AppendNode(std::make_unique<CSamNode>(wave.data(), 32, depth, depth + 0.5f, 0.9f,
                                                      1.0f, delay, 40, 40, 40, 45, 0.0f));
    return section;
}

std::vector<float> depthsOf(const CSamList& section) {
    std::vector<float> depths;
    for (const auto& node : section.m_nodes) depths.push_back(node->m_fSourDepth);
    return depths;
}

}  // namespace

TEST(SamListDepth, AlignDepthToStep) {
    const CSamList section = sectionAt({20.0f, 19.8f});
    struct Case {
        float depth, aligned;
    };
    // The depth is changed in place. 15.33 lies between 15.2 and 15.4 and moves to 15.4, while
    // 15.4, 20.0 and 25.0 are already multiples of 0.2 and come back unchanged.
    for (const Case c : {Case{15.33f, 15.4f}, Case{15.4f, 15.4f}, Case{25.0f, 25.0f},
                         Case{20.0f, 20.0f}, Case{19.95f, 20.0f}, Case{0.1f, 0.2f}}) {
        SCOPED_TRACE(c.depth);
        float depth = c.depth;
        section.AlignDepthToStep(depth, 0.2f);
        EXPECT_NEAR(depth, c.aligned, 1e-5);
    }
    // No points, or no step: nothing to snap to.
    float depth = 15.33f;
    CSamList().AlignDepthToStep(depth, 0.2f);
    section.AlignDepthToStep(depth, 0.0f);
    EXPECT_FLOAT_EQ(depth, 15.33f);
}

TEST(SamListDepth, ExtendToDepthFillsTheGridAroundThePoints) {
    CSamList section = sectionAt({20.0f, 19.8f, 19.6f});
    ASSERT_TRUE(section.ExtendToDepth(20.4f, 0.2f, 0));
    const std::vector<float> depths = depthsOf(section);
    // 20.4 and 20.2 before the points, the three points, then 19.4 .. 0.2 and 0.
    ASSERT_EQ(depths.size(), 103u);
    // The 103 points are 2 deeper ones, the 3 measured ones, 97 from 19.4 to 0.2, and the one at
    // 0.
    EXPECT_NEAR(depths[0], 20.4f, 1e-5);
    EXPECT_NEAR(depths[1], 20.2f, 1e-5);
    EXPECT_FLOAT_EQ(depths[2], 20.0f);
    EXPECT_FLOAT_EQ(depths[4], 19.6f);
    EXPECT_NEAR(depths[5], 19.4f, 1e-5);
    EXPECT_NEAR(depths[101], 0.2f, 1e-4);
    EXPECT_FLOAT_EQ(depths[102], 0.0f);
    EXPECT_EQ(section.m_nLastPoint, 102);
    EXPECT_EQ(section.m_nFirstPoint, 0);

    // Placeholders: no wave, section gain and spacing, picks at time 0 with
    // the common delay, the neighbour's delay.
    const CSamNode& inserted = *section.m_nodes[0];
    EXPECT_FALSE(inserted.HasWave());
    EXPECT_EQ(inserted.m_nCount, 0);
    EXPECT_FLOAT_EQ(inserted.m_fGain, 3.0f);
    EXPECT_FLOAT_EQ(inserted.m_fDistance, 0.9f);
    // Time 0 lies before the first sample because of the delay: (0 - 2) / 0.5 = -4. A negative
    // pick is therefore normal for a placeholder.
    const int zero = section.TimeToIndex(0.0f, kSectionDelay);
    EXPECT_EQ(zero, -4);
    for (int pick : {inserted.m_nArrival, inserted.m_nPick2, inserted.m_nPick3, inserted.m_nPeak,
                     inserted.m_nReadArrival, inserted.m_nReadPick2, inserted.m_nReadPeak,
                     inserted.m_nReadPick3})
        EXPECT_EQ(pick, zero);
    EXPECT_EQ(inserted.m_nSpectrumIdx, -1);
    EXPECT_FLOAT_EQ(inserted.m_fDelay, 5.0f);
    EXPECT_FLOAT_EQ(inserted.m_fReadDelay, 5.0f);
    EXPECT_FLOAT_EQ(inserted.m_fDestDepth, 0.0f);
    EXPECT_FLOAT_EQ(section.m_nodes[102]->m_fDestDepth, 0.0f);
}

TEST(SamListDepth, ExtendToDepthReceiverDepthFollowsTheMode) {
    struct Case {
        int mode;
        float receiverAbove;  // receiver depth of the placeholder at 19.4
    };
    // Mode -1 repeats the source depth. Mode -2 gives 20.1, the receiver depth of the neighbouring
    // point at 19.6 (19.6 + 0.5), and not 19.4 + 0.5 = 19.9. Modes 0 and 1 leave it at 0.
    for (const Case c : {Case{-1, 19.4f}, Case{-2, 20.1f}, Case{0, 0.0f}, Case{1, 0.0f}}) {
        SCOPED_TRACE(c.mode);
        CSamList section = sectionAt({20.0f, 19.8f, 19.6f});
        ASSERT_TRUE(section.ExtendToDepth(20.0f, 0.2f, c.mode));
        EXPECT_NEAR(section.m_nodes[3]->m_fSourDepth, 19.4f, 1e-5);
        EXPECT_NEAR(section.m_nodes[3]->m_fDestDepth, c.receiverAbove, 1e-5);
    }
}

TEST(SamListDepth, ExtendToDepthFillsGapsBetweenPoints) {
    CSamList section = sectionAt({2.0f, 1.4f});
    ASSERT_TRUE(section.ExtendToDepth(2.0f, 0.2f, 0));
    const std::vector<float> depths = depthsOf(section);
    const std::vector<float> expected = {2.0f, 1.8f, 1.6f, 1.4f, 1.2f, 1.0f, 0.8f, 0.6f, 0.4f,
                                         0.2f, 0.0f};
    ASSERT_EQ(depths.size(), expected.size());
    for (std::size_t i = 0; i < depths.size(); ++i) EXPECT_NEAR(depths[i], expected[i], 1e-5) << i;
    // The measured points keep their waves and move to indices 0 and 3, with placeholders at 1.8
    // and 1.6 between them.
    EXPECT_TRUE(section.m_nodes[0]->HasWave());
    EXPECT_FALSE(section.m_nodes[1]->HasWave());
    EXPECT_TRUE(section.m_nodes[3]->HasWave());
}

TEST(SamListDepth, ExtendToDepthRefusesAbsurdGrids) {
    struct Case {
        float length, spacing;
    };
    // A step of 0 or less has no grid, 2000 / 0.0005 would need 4,000,000 points, and 1e30 / 0.1
    // is beyond any int. A refusal must come before anything is inserted, so the single point
    // remains.
    for (const Case c : {Case{20.0f, 0.0f}, Case{20.0f, -0.2f}, Case{2000.0f, 0.0005f},
                         Case{1e30f, 0.1f}}) {
        SCOPED_TRACE(testing::Message() << c.length << " / " << c.spacing);
        CSamList section = sectionAt({20.0f});
        EXPECT_FALSE(section.ExtendToDepth(c.length, c.spacing, 0));
        EXPECT_EQ(section.GetCount(), 1);
    }
    // The largest grid allowed is built.
    CSamList section = sectionAt({});
    EXPECT_TRUE(section.ExtendToDepth(99.999f, 0.001f, 0));
    // The two bounds together accept kMaxGridPoints or one fewer.
    EXPECT_LE(section.GetCount(), kMaxGridPoints);
    EXPECT_GT(section.GetCount(), kMaxGridPoints - 2);
}

TEST(SamListDepth, TrimBelowDepth) {
    CSamList section = sectionAt({21.0f, 20.5f, 20.0f, 19.5f});
    section.m_nFirstPoint = 1;
    // The point at exactly 20.0 stays, since just the deeper ones at 21.0 and 20.5 go.
    section.TrimBelowDepth(20.0f);
    EXPECT_EQ(depthsOf(section), (std::vector<float>{20.0f, 19.5f}));
    EXPECT_EQ(section.m_nLastPoint, 1);
    EXPECT_EQ(section.m_nFirstPoint, 1);  // left alone

    section.TrimBelowDepth(-1.0f);
    EXPECT_EQ(section.GetCount(), 0);
    EXPECT_EQ(section.m_nLastPoint, 0);  // never below 0 by trimming
    // Trimming a section that is already empty must also be harmless.
    section.TrimBelowDepth(-1.0f);
}
