// Section entries of unchanged sections share one copy; sharing must not
// change what undo and redo put back.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/undo_stack.h"

namespace {

// A section in use with `count` points of ramp waves offset by `seed`.
std::unique_ptr<CSamList> rampSection(int count, int seed) {
    auto section = std::make_unique<CSamList>();
    section->m_bShown = true;
    section->m_nSamples = 64;
    section->m_fSampleInterval = 1.0f;
    for (int i = 0; i < count; ++i) {
        std::vector<uint16_t> wave(64);
        for (int s = 0; s < 64; ++s) wave[s] = static_cast<uint16_t>(2048 + seed + s);
        const float depth = static_cast<float>(count - i);
        section->AppendNode(std::make_unique<CSamNode>(wave.data(), 64, depth, depth, 1.0f, 1.0f,
                                                       0.0f, 10 + i, 10 + i, 10 + i, 20 + i, 0.0f));
    }
    section->ReallocCurves();
    section->BuildTimeCurve();
    section->BuildAmplitudeCurve();
    return section;
}

class UndoSharing : public ::testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < kSectionCount; ++i) sections[i] = rampSection(4, i);
    }
    void recordAll() {
        ASSERT_TRUE(stack.MarkStep(true));
        for (int i = 0; i < kSectionCount; ++i) ASSERT_TRUE(stack.PushSamList(*sections[i], i));
        ASSERT_TRUE(stack.MarkStep(false));
    }
    SectionSlots sections;
    CUndoStack stack{sections};
};

TEST(SectionCopy, CopyOfACopyEqualsIt) {
    auto section = rampSection(5, 3);
    section->m_nodes[1]->m_pWaveOrig = WaveBuffer::filled(64, 2000);
    section->m_nodes[2]->m_fReadDelay = 7.0f;
    const CSamList once(*section);
    const CSamList twice(once);
    EXPECT_TRUE(twice == once);
    // The copy drops what the working section alone keeps.
    EXPECT_FALSE(once == *section);
}

TEST_F(UndoSharing, UnchangedSectionsShareTheirCopyAndChangedOnesDoNot) {
    recordAll();
    sections[4]->m_nodes[0]->m_nArrival = 30;
    sections[5]->m_nodes[1]->m_pWave.mutableData()[0] = 100;
    recordAll();
    ASSERT_EQ(stack.m_undoSections.size(), 2u * kSectionCount);
    for (int i = 0; i < kSectionCount; ++i) {
        const bool shared = stack.m_undoSections[i] == stack.m_undoSections[kSectionCount + i];
        EXPECT_EQ(shared, i != 4 && i != 5) << "section " << i;
    }
}

TEST_F(UndoSharing, SharedCopiesPutBackEachStepsOwnState) {
    recordAll();  // arrival 10
    sections[4]->m_nodes[0]->m_nArrival = 30;
    recordAll();  // arrival 30; the other 17 shared with the first step
    sections[4]->m_nodes[0]->m_nArrival = 50;
    sections[7]->m_nodes[0]->m_nArrival = 70;

    ASSERT_TRUE(stack.Undo(true));
    EXPECT_EQ(sections[4]->m_nodes[0]->m_nArrival, 30);
    EXPECT_EQ(sections[7]->m_nodes[0]->m_nArrival, 10);
    // The installed section is the document's own: changing it leaves the
    // older step's shared copy alone.
    sections[7]->m_nodes[0]->m_nArrival = 99;
    ASSERT_TRUE(stack.Undo(true));
    EXPECT_EQ(sections[4]->m_nodes[0]->m_nArrival, 10);
    EXPECT_EQ(sections[7]->m_nodes[0]->m_nArrival, 10);

    ASSERT_TRUE(stack.Redo());
    EXPECT_EQ(sections[7]->m_nodes[0]->m_nArrival, 99);
    ASSERT_TRUE(stack.Redo());
    EXPECT_EQ(sections[4]->m_nodes[0]->m_nArrival, 50);
    EXPECT_EQ(sections[7]->m_nodes[0]->m_nArrival, 70);
}

TEST_F(UndoSharing, StepRecordedAgainAfterADiscardSharesTheDroppedCopy) {
    recordAll();
    const auto first = stack.m_undoSections[0];
    ASSERT_TRUE(stack.DiscardLastStep());
    recordAll();
    EXPECT_EQ(stack.m_undoSections[0], first);
    // Clearing the history forgets the last copies too.
    stack.ClearUndo();
    recordAll();
    EXPECT_NE(stack.m_undoSections[0], first);
}

}  // namespace
