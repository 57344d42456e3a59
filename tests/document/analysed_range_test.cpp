// The analysed range set from depths: a marker dropped in the wave train
// (the ten-point rule, one undo step that also puts back the header's
// length words, every section from its own points) and what the range
// dialogs write.
#include "document/analysed_range.h"

#include <gtest/gtest.h>

#include "document/doc_edit_fixture.h"
#include "platform/messages.h"

namespace {

// Three sections of 31 points, 0.2 m apart from 0 to 6.0 m (the grid an
// opened pile has); index 0 is the deepest point.
class AnalysedRange : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        testpile::PileSpec spec = smallSpec();
        spec.pileLength = 6.0f;
        spec.topDepth = 0.0f;
        load(spec);
        doc->m_nFileClass = 0;
        doc->m_header.m_fPileLength = 6.0f;
        doc->m_header.m_fPointSpacing = 0.2f;
    }
    float depth(int sectionIndex, int point) {
        return section(sectionIndex).m_nodes[point]->m_fSourDepth;
    }
};

}  // namespace

TEST_F(AnalysedRange, TenPointsAreTheShortestRangeAMarkerMayLeave) {
    ASSERT_EQ(section(0).GetCount(), 31);
    ASSERT_EQ(section(0).m_nFirstPoint, 0);
    doc->m_header.m_fTestedLength = -1.0f;
    // The top marker onto point 9: nine steps from the deep end, ten points.
    ASSERT_TRUE(DropRangeMarker(*doc, true, depth(0, 9)));
    EXPECT_EQ(section(0).m_nLastPoint, 9);
    EXPECT_TRUE(port.messages.empty());
    const float length = depth(0, 0) - depth(0, 9);
    EXPECT_FLOAT_EQ(doc->m_header.m_fBottomElevation, length);
    EXPECT_FLOAT_EQ(doc->m_header.m_fTestedLength, length);
    EXPECT_FLOAT_EQ(doc->m_header.m_fPileLent, length);
    EXPECT_TRUE(doc->m_bRangeEdited);

    // Point 8: nine points, refused; the range stays.
    EXPECT_FALSE(DropRangeMarker(*doc, true, depth(0, 8)));
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0], msg::kRangeTooShort);
    EXPECT_EQ(section(0).m_nLastPoint, 9);
}

TEST_F(AnalysedRange, OneUndoStepPutsBackEverySectionAndTheLengthWords) {
    doc->m_header.m_fTestedLength = -1.0f;
    doc->m_header.m_fPileLent = 3.5f;
    doc->m_nCurPoint = 30;
    const std::size_t steps = doc->m_undo.m_undoSteps.size();
    ASSERT_TRUE(DropRangeMarker(*doc, false, depth(0, 12)));
    EXPECT_EQ(doc->m_undo.m_undoSteps.size(), steps + 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(section(i).m_nFirstPoint, 12);
        EXPECT_EQ(doc->m_pOutSections[i]->m_nFirstPoint, -1);  // no analysis copies yet
    }
    EXPECT_EQ(doc->m_nCurPoint, 30);  // inside the range already

    doc->OnEditUndo();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(section(i).m_nFirstPoint, 0);
    EXPECT_FLOAT_EQ(doc->m_header.m_fTestedLength, -1.0f);
    EXPECT_FLOAT_EQ(doc->m_header.m_fPileLent, 3.5f);
}

TEST_F(AnalysedRange, TheCurrentPointMovesIntoTheNewRange) {
    doc->m_nCurPoint = 2;
    ASSERT_TRUE(DropRangeMarker(*doc, false, depth(0, 10)));
    EXPECT_EQ(doc->m_nCurPoint, 10);
}

TEST_F(AnalysedRange, ASectionWithFewerPointsGetsIndicesOfItsOwn) {
    // Section 1 lacks its five deepest points.
    section(1).m_nodes.erase(section(1).m_nodes.begin(), section(1).m_nodes.begin() + 5);
    section(1).m_nFirstPoint = 0;
    section(1).m_nLastPoint = 25;
    ASSERT_TRUE(DropRangeMarker(*doc, true, depth(0, 20)));
    EXPECT_EQ(section(0).m_nLastPoint, 20);
    EXPECT_EQ(section(1).m_nLastPoint, 15);  // the point at the same depth
    EXPECT_FLOAT_EQ(depth(1, 15), depth(0, 20));

    ApplyRangeDepths(*doc, std::nullopt, 0.2f);
    EXPECT_EQ(section(0).m_nLastPoint, 29);
    EXPECT_EQ(section(1).m_nLastPoint, 24);  // from its own point count
}

TEST(RangeIndex, FromTheDepthAndTheSpacing) {
    struct Case {
        int count;
        float depth, spacing;
        int expected;
    };
    const Case cases[] = {
        {101, 20.0f, 0.2f, 0},   {101, 0.0f, 0.2f, 100},
        {101, 10.0f, 0.2f, 50},  {101, 30.0f, 0.2f, 0},  // beyond the deep end: kept in the list
        {101, -1.0f, 0.2f, 100},                         // above the top
        {101, 5.0f, 0.0f, 0},                            // no spacing
        {0, 5.0f, 0.2f, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        EXPECT_EQ(RangeIndexForDepth(c.count, c.depth, c.spacing), c.expected);
    }
}
