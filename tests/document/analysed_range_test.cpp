// The analysed range set from depths: a marker dropped in the wave train
// (the ten-point rule, one undo step that also puts back the header's
// length words, every section from its own points) and what the range
// dialogs write; either way the sections are judged over the new range.
#include "document/analysed_range.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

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

// A low-velocity zone at 5.0-5.8 m: a range ending above it judges the
// sections without it, whichever road set that range.
TEST_F(AnalysedRange, TheDialogJudgesTheNewRangeAsTheMarkerDoes) {
    struct Judged {
        int first, last;
        float speedCritical, ampCritical;
        std::vector<float> classes;
    };
    const auto open = [&] {
        testpile::PileSpec spec = smallSpec();
        spec.pileLength = 6.0f;
        spec.topDepth = 0.0f;
        spec.velocityScatter = 0.03f;
        spec.defects = {{5.0f, 5.8f, 0.75f, 12.0f, {}}};
        load(spec);
        doc->SetStandard(7);  // grades every point
        doc->ComputeCriticalValues();
        for (int i = 0; i < 3; ++i)
            section(i).BuildClassCurve(section(i).m_fSpeedCritical, section(i).m_fAmpCritical);
    };
    const auto judged = [&] {
        std::vector<Judged> out;
        for (int i = 0; i < 3; ++i)
            out.push_back({section(i).m_nFirstPoint, section(i).m_nLastPoint,
                           section(i).m_fSpeedCritical, section(i).m_fAmpCritical,
                           section(i).m_pClassCurve});
        return out;
    };

    open();
    const std::vector<Judged> whole = judged();
    const float foot = depth(0, 10);  // 4.0 m
    ASSERT_TRUE(DropRangeMarker(*doc, false, foot));
    const std::vector<Judged> byMarker = judged();
    ASSERT_EQ(byMarker[0].first, 10);
    // The zone left out raises the critical values.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_GT(byMarker[i].speedCritical, whole[i].speedCritical);
    }

    open();
    ApplyRangeDepths(*doc, foot, std::nullopt);
    const std::vector<Judged> byDialog = judged();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(byDialog[i].first, byMarker[i].first);
        EXPECT_EQ(byDialog[i].last, byMarker[i].last);
        EXPECT_FLOAT_EQ(byDialog[i].speedCritical, byMarker[i].speedCritical);
        EXPECT_FLOAT_EQ(byDialog[i].ampCritical, byMarker[i].ampCritical);
        EXPECT_EQ(byDialog[i].classes, byMarker[i].classes);
    }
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

// Defect intervals are depths below the range's top point: wherever the top
// goes, each interval covers the points it was put on, one whose points
// leave the range goes, and one reaching into it keeps its part inside.
TEST_F(AnalysedRange, DefectIntervalsStayOnThePointsTheyWerePutOn) {
    const auto marked = [&](int slot) {
        const CSamList& list = section(slot);
        std::vector<std::pair<float, float>> out;
        // Each interval as the depths of the points at its ends.
        const float top = list.GetNode(list.m_nLastPoint)->m_fSourDepth;
        for (int k = 0; k < 5 && list.m_fDefect[k] != -1.0f; ++k)
            out.emplace_back(std::round((top + list.m_fDefect[k]) * 1000.0f) / 1000.0f,
                             list.m_fDefect[k + 5] == -1.0f
                                 ? -1.0f
                                 : std::round((top + list.m_fDefect[k + 5]) * 1000.0f) / 1000.0f);
        return out;
    };
    using Marks = std::vector<std::pair<float, float>>;
    const float intervals[10] = {3.0f, 1.0f, 0.4f, -1, -1, 3.4f, 1.6f, 0.6f, -1, -1};
    std::copy(std::begin(intervals), std::end(intervals), section(1).m_fDefect);
    // A start still waiting for its end moves with its point too.
    section(2).m_fDefect[0] = 2.0f;
    const Marks opened = marked(1);
    ASSERT_EQ(opened, (Marks{{3.0f, 3.4f}, {1.0f, 1.6f}, {0.4f, 0.6f}}));

    // The top marker dropped at 1.2 m: 0.4-0.6 m has left the range and
    // 1.0-1.6 m keeps 1.2-1.6 m.
    ASSERT_TRUE(DropRangeMarker(*doc, true, depth(1, 24)));  // 1.2 m
    EXPECT_EQ(marked(1), (Marks{{3.0f, 3.4f}, {1.2f, 1.6f}}));
    EXPECT_FLOAT_EQ(section(1).m_fDefect[0], 1.8f);  // as the output prints it
    EXPECT_FLOAT_EQ(section(1).m_fDefect[1], 0.0f);
    EXPECT_EQ(section(1).m_fDefect[2], -1.0f);
    EXPECT_EQ(marked(2), (Marks{{2.0f, -1.0f}}));

    // The bottom marker leaves them; the dialog's top back at 0.2 m moves them.
    ASSERT_TRUE(DropRangeMarker(*doc, false, depth(1, 5)));  // 5.0 m
    EXPECT_EQ(marked(1), (Marks{{3.0f, 3.4f}, {1.2f, 1.6f}}));
    ApplyRangeDepths(*doc, std::nullopt, 0.2f);
    EXPECT_EQ(marked(1), (Marks{{3.0f, 3.4f}, {1.2f, 1.6f}}));
    EXPECT_FLOAT_EQ(section(1).m_fDefect[0], 2.8f);

    // Undoing a marker puts the intervals back with the range.
    ASSERT_TRUE(DropRangeMarker(*doc, true, depth(1, 20)));  // 2.0 m
    EXPECT_EQ(marked(1), (Marks{{3.0f, 3.4f}}));
    doc->OnEditUndo();
    EXPECT_EQ(marked(1), (Marks{{3.0f, 3.4f}, {1.2f, 1.6f}}));
}
