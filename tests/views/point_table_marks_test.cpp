// The data table marks a point abnormal only by values it has: a point
// without a picked arrival has no velocity or amplitude, so no mark, and
// "修正" leaves it as it is; an unjudged section marks none.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "document/veltor_doc.h"
#include "support/pile_document.h"
#include "support/recording_port.h"
#include "views/point_table_model.h"

namespace {

class PointTableMarks : public testing::Test {
protected:
    void SetUp() override {
        pile = testpile::BuildPile(testpile::ZonedPileSpec(20.0f, 0.02f));
        CSamList& unpicked = pile->sections[0];  // 1-2, its defect zone included
        for (size_t i = 1; i < unpicked.m_nodes.size(); i += 2) unpicked.m_nodes[i]->m_nArrival = 0;
        CSamList& blocked = pile->sections[2];  // 2-3: the deepest point alone
        blocked.m_nodes.resize(1);
        blocked.m_nFirstPoint = blocked.m_nLastPoint = 0;
        testpile::LoadIntoDocument(doc, *pile);
        doc.SetPort(port);
    }

    RecordingPort port;
    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
};

}  // namespace

TEST_F(PointTableMarks, PointsWithoutAPickAreNeverAbnormal) {
    const pointtable::TableFill fill = pointtable::ComputeTableFill(doc, false);
    const CSamList& section = *doc.m_pSections[0];
    int unpicked = 0;
    for (size_t n = 0; n < fill.marks.size(); ++n) {
        const CSamNode* node = section.NodeAt(fill.lastPoint - static_cast<int>(n));
        if (!node->HasWave() || CSamList::HasPickedArrival(node)) continue;
        ++unpicked;
        EXPECT_EQ(fill.marks[n], 0) << n;
    }
    EXPECT_GT(unpicked, 20);
    // The slow zone's picked points still are.
    EXPECT_FALSE(fill.abnormalRows.empty());
    const pointtable::TableFill abnormal = pointtable::ComputeTableFill(doc, true);
    EXPECT_EQ(abnormal.shownRows, fill.abnormalRows);

    doc.m_nCurSection = 2;
    const pointtable::TableFill unjudged = pointtable::ComputeTableFill(doc, false);
    EXPECT_TRUE(unjudged.abnormalRows.empty());
}

TEST_F(PointTableMarks, CorrectionLeavesPointsWithoutAPick) {
    const CSamList& section = *doc.m_pSections[0];
    std::vector<TableCorrection> rows;
    std::vector<int> points;
    for (int i = 0; i < section.GetCount(); ++i)
        if (section.NodeAt(i)->HasWave() && !CSamList::HasPickedArrival(section.NodeAt(i))) {
            rows.push_back({i, true, true});
            points.push_back(i);
        }
    ASSERT_FALSE(points.empty());
    const float amplitude = section.NodeAt(points.front())->m_fAmplitude;
    EXPECT_TRUE(doc.TableCorrectAbnormal(rows, 4.3f, 120.0f));
    const CSamList& after = *doc.m_pSections[0];
    for (int i : points) {
        EXPECT_FALSE(CSamList::HasPickedArrival(after.NodeAt(i))) << i;
        EXPECT_FALSE(after.HasVelocity(after.NodeAt(i))) << i;
    }
    EXPECT_EQ(after.NodeAt(points.front())->m_fAmplitude, amplitude);
}
