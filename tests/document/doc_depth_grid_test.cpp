// The depth-grid corrections over every section holding data: test depth,
// correction by whole steps, lifting-error correction and the point
// spacing ×2ⁿ / ÷2ⁿ; each one undo step that gives the pile back.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <iterator>
#include <vector>

#include "document/depth_grid.h"
#include "document/doc_edit_fixture.h"
#include "platform/messages.h"

namespace {

class DepthGrid : public DocFixture {
protected:
    // Three sections of 12 points on the grid 2.2 m, 2.0 m ... 0.0 m.
    void loadOnGrid() {
        testpile::PileSpec spec = smallSpec();
        spec.topDepth = 0.0f;
        load(spec);
        rebuildCurves();
        ASSERT_EQ(section(0).GetCount(), 12);
    }
    // Curves as undo rebuilds them and the pile judged as undo leaves it,
    // so that the pile compares whole.
    void rebuildCurves() {
        for (int i = 0; i < 3; ++i) {
            CSamList& s = section(i);
            s.ReallocCurves();
            s.BuildPointCurves();
            s.BuildDelayCurve();
        }
        doc->ComputeCriticalValues();
    }

    // The pile as an undo copy holds it (a copy keeps what a section shows,
    // not the bookkeeping of how its points were read), with the header.
    struct Snapshot {
        std::vector<CSamList> sections;
        PileHeaderRecord header;
    };
    Snapshot snapshot() const {
        Snapshot s{{}, doc->m_header};
        for (const auto& each : doc->m_pSections) s.sections.push_back(*each);
        return s;
    }
    void expectPile(const Snapshot& s) const {
        EXPECT_TRUE(doc->m_header == s.header);
        for (int i = 0; i < kSectionCount; ++i)
            EXPECT_TRUE(CSamList(*doc->m_pSections[i]) == s.sections[static_cast<std::size_t>(i)])
                << "section " << i;
    }
    static std::vector<float> depths(const CSamList& s) {
        std::vector<float> out;
        for (const auto& n : s.m_nodes) out.push_back(n->m_fSourDepth);
        return out;
    }
};

TEST_F(DepthGrid, TestDepthLimitsAndTheGridItLeaves) {
    loadOnGrid();
    for (float refused : {0.0f, -1.0f, 500.01f}) {
        SCOPED_TRACE(refused);
        port.messages.clear();
        doc->SetTestDepth(refused);
        ASSERT_EQ(port.messages, std::vector<std::string>{std::string(msg::kDepthOutOfRange)});
        EXPECT_FALSE(doc->m_undo.CanUndo());
    }

    port.messages.clear();
    doc->SetTestDepth(500.0f);
    EXPECT_TRUE(port.messages.empty());
    EXPECT_FLOAT_EQ(doc->m_header.m_fPileLength, 500.0f);
    for (int i = 0; i < 3; ++i) {
        const CSamList& s = section(i);
        // Empty points from 500 m down to the old deepest point, all on the grid.
        EXPECT_EQ(s.GetCount(), 12 + static_cast<int>(std::lround((500.0 - 2.2) / 0.2)));
        EXPECT_FLOAT_EQ(s.m_nodes.front()->m_fSourDepth, 500.0f);
        EXPECT_FALSE(s.m_nodes.front()->HasWave());
        EXPECT_EQ(s.m_nodes.back()->m_fSourDepth, 0.0f);
        EXPECT_EQ(s.m_nFirstPoint, 0);
        EXPECT_EQ(s.m_nLastPoint, s.GetCount() - 1);
    }
    EXPECT_TRUE(doc->IsModified());
}

TEST_F(DepthGrid, ShallowerTestDepthDropsTheDeeperPoints) {
    loadOnGrid();
    doc->SetTestDepth(1.5f);
    // 2.2 ... 1.6 go; the nine points left are spaced anew from 1.5 m.
    ASSERT_EQ(section(0).GetCount(), 8);
    EXPECT_FLOAT_EQ(section(0).m_nodes[0]->m_fSourDepth, 1.5f);
    EXPECT_FLOAT_EQ(section(0).m_nodes[1]->m_fSourDepth, 1.3f);
    EXPECT_EQ(section(0).m_nodes.back()->m_fSourDepth, 0.0f);
    EXPECT_FLOAT_EQ(doc->m_header.m_fPileLength, 1.5f);
}

TEST_F(DepthGrid, HalvingTheSpacingPutsAnEmptyPointBetweenNeighbours) {
    loadOnGrid();
    const std::vector<float> before = depths(section(0));
    doc->ChangeShiftDistance(1, false);  // "缩小1倍"
    EXPECT_FLOAT_EQ(doc->m_header.m_fPointSpacing, 0.1f);
    for (int i = 0; i < 3; ++i) {
        const CSamList& s = section(i);
        ASSERT_EQ(s.GetCount(), 2 * 12 - 1);
        for (int p = 0; p < 12; ++p) {
            EXPECT_TRUE(s.m_nodes[2 * p]->HasWave());
            EXPECT_NEAR(s.m_nodes[2 * p]->m_fSourDepth, before[p], 1e-5);
        }
        for (int p = 0; p + 1 < 12; ++p) {
            const CSamNode& between = *s.m_nodes[2 * p + 1];
            EXPECT_FALSE(between.HasWave());
            EXPECT_EQ(between.m_fGain, 1.0f);
            EXPECT_EQ(between.m_fDelay, s.m_nodes[2 * p]->m_fDelay);
        }
        EXPECT_EQ(s.m_nodes.back()->m_fSourDepth, 0.0f);
    }
}

TEST_F(DepthGrid, DoublingTheSpacingKeepsEverySecondPointFromTheBottom) {
    loadOnGrid();
    const std::vector<float> before = depths(section(1));
    doc->ChangeShiftDistance(1, true);  // "增大1倍"
    EXPECT_FLOAT_EQ(doc->m_header.m_fPointSpacing, 0.4f);
    ASSERT_EQ(section(1).GetCount(), 6);
    for (int p = 0; p < 6; ++p) EXPECT_EQ(section(1).m_nodes[p]->m_fSourDepth, before[2 * p]);
}

TEST_F(DepthGrid, SpacingBelowOneCentimetreIsRefusedNamingTheItem) {
    loadOnGrid();
    doc->m_header.m_fPointSpacing = 0.05f;
    const Snapshot before = snapshot();
    doc->ChangeShiftDistance(3, false);
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0], "移距不能小于0.01m,操作\"缩小3倍\"无效!!!");
    EXPECT_FALSE(doc->m_undo.CanUndo());
    expectPile(before);
    doc->ChangeShiftDistance(2, false);  // 0.0125 m is allowed
    EXPECT_FLOAT_EQ(doc->m_header.m_fPointSpacing, 0.0125f);
}

TEST_F(DepthGrid, DepthCorrectionMovesTheDataByWholeSteps) {
    loadOnGrid();
    std::vector<WaveBuffer> waves;
    for (const auto& n : section(2).m_nodes) waves.push_back(n->m_pWave);

    doc->SetDepthCorrection(0.4f);  // two steps up
    const CSamList& s = section(2);
    ASSERT_EQ(s.GetCount(), 12);
    EXPECT_FALSE(s.m_nodes[0]->HasWave());
    EXPECT_FALSE(s.m_nodes[1]->HasWave());
    for (int j = 0; j < 10; ++j) EXPECT_TRUE(s.m_nodes[j + 2]->m_pWave == waves[j]) << j;
    EXPECT_FLOAT_EQ(s.m_nodes[0]->m_fSourDepth, 2.2f);
    EXPECT_EQ(s.m_nodes.back()->m_fSourDepth, 0.0f);

    // Less than a step moves nothing, yet is a step of its own.
    doc->SetDepthCorrection(-0.1f);
    EXPECT_TRUE(s.m_nodes[2]->m_pWave == waves[0]);
    EXPECT_EQ(doc->m_undo.m_undoSteps.size(), 2u);

    port.messages.clear();
    doc->SetDepthCorrection(2.2f);  // the pile length itself is outside
    EXPECT_EQ(port.messages, std::vector<std::string>{std::string(msg::kDepthOutOfRange)});
}

TEST_F(DepthGrid, ASectionLeftWithoutWavesTakesTheWholeStepBack) {
    loadOnGrid();
    // Section 1 has no wave in its two shallowest points.
    for (int j = 10; j < 12; ++j) section(1).m_nodes[j]->Clear();
    rebuildCurves();
    const Snapshot before = snapshot();
    doc->SetTestDepth(0.3f);  // keeps 0.2 m and 0.0 m only
    EXPECT_EQ(port.messages, std::vector<std::string>{std::string(msg::kSectionAllEmpty)});
    EXPECT_FALSE(doc->m_undo.CanUndo());
    EXPECT_FALSE(doc->m_undo.CanRedo());
    expectPile(before);
}

TEST_F(DepthGrid, LiftingErrorCorrectionSpreadsTheMeasuredPoints) {
    loadOnGrid();
    for (int i = 0; i < 3; ++i) {
        section(i).m_nodes[0]->Clear();
        section(i).m_nodes[1]->Clear();
        section(i).m_nodes[11]->Clear();
    }
    doc->OnLiftErrorCorrect();
    EXPECT_TRUE(port.messages.empty());
    EXPECT_FLOAT_EQ(doc->m_header.m_fPointSpacing, 2.2f / 8.0f);
    ASSERT_EQ(section(0).GetCount(), 9);
    EXPECT_FLOAT_EQ(section(0).m_nodes[0]->m_fSourDepth, 2.2f);
    EXPECT_FLOAT_EQ(section(0).m_nodes[4]->m_fSourDepth, 2.2f - 4 * 0.275f);
    EXPECT_EQ(section(0).m_nodes[8]->m_fSourDepth, 0.0f);
    for (const auto& n : section(0).m_nodes) EXPECT_TRUE(n->HasWave());
}

TEST_F(DepthGrid, LiftingErrorCorrectionRefusals) {
    loadOnGrid();
    section(2).m_nodes[11]->Clear();  // 1-3 ... 2-3: one more empty point on top
    doc->OnLiftErrorCorrect();
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0],
              "1-2剖面与2-3剖面的空数据的测点数不等，不能进行“提升误差修正”！\n"
              "请将其它的剖面也一并检查一下。");

    // Every section with one measured point left: nothing to spread over.
    for (int i = 0; i < 3; ++i)
        for (int j = 1; j < 12; ++j) section(i).m_nodes[j]->Clear();
    port.messages.clear();
    doc->OnLiftErrorCorrect();
    EXPECT_EQ(port.messages,
              std::vector<std::string>{"1-2剖面有波形的测点少于2个，不能进行“提升误差修正”！"});
    EXPECT_FALSE(doc->m_undo.CanUndo());
}

TEST_F(DepthGrid, OneUndoGivesThePileBack) {
    const struct {
        const char* name;
        std::function<void(CVeltorDoc&)> run;
    } operations[] = {
        {"test depth deeper", [](CVeltorDoc& d) { d.SetTestDepth(3.0f); }},
        {"test depth typed", [](CVeltorDoc& d) { d.OnEnterTestDepth("1.6"); }},
        {"depth correction", [](CVeltorDoc& d) { d.SetDepthCorrection(-0.6f); }},
        {"lifting error", [](CVeltorDoc& d) { d.OnLiftErrorCorrect(); }},
        {"spacing ÷8", [](CVeltorDoc& d) { d.ChangeShiftDistance(3, false); }},
        {"spacing ×4", [](CVeltorDoc& d) { d.ChangeShiftDistance(2, true); }},
    };
    for (const auto& op : operations) {
        SCOPED_TRACE(op.name);
        SetUp();
        loadOnGrid();
        for (int i = 0; i < 3; ++i) section(i).m_nodes[0]->Clear();
        rebuildCurves();
        const Snapshot before = snapshot();
        op.run(*doc);
        ASSERT_TRUE(port.messages.empty()) << port.messages.front();
        ASSERT_EQ(doc->m_undo.m_undoSteps.size(), 1u);
        EXPECT_FALSE(*doc->m_pSections[0] == before.sections[0]);
        doc->OnEditUndo();
        expectPile(before);
        EXPECT_FALSE(doc->m_undo.CanUndo());
    }
}

// A defect mark is a depth below the range's top: every correction moves
// the points and the top, and the mark goes with the points it was put on.
TEST_F(DepthGrid, DefectMarksStayOnThePointsTheyWerePutOn) {
    const struct {
        const char* name;
        std::function<void(CVeltorDoc&)> run;
    } corrections[] = {
        {"depth correction up", [](CVeltorDoc& d) { d.SetDepthCorrection(0.4f); }},
        {"depth correction down", [](CVeltorDoc& d) { d.SetDepthCorrection(-0.4f); }},
        {"lifting error", [](CVeltorDoc& d) { d.OnLiftErrorCorrect(); }},
        {"spacing ÷2", [](CVeltorDoc& d) { d.ChangeShiftDistance(1, false); }},
        {"spacing ×2", [](CVeltorDoc& d) { d.ChangeShiftDistance(1, true); }},
        {"test depth deeper", [](CVeltorDoc& d) { d.SetTestDepth(3.0f); }},
        {"test depth shallower", [](CVeltorDoc& d) { d.SetTestDepth(1.9f); }},
    };
    // The points (by their index before the correction) a section's first
    // mark covers; a point without a wave is no point of the pile's.
    const auto covered = [](const CSamList& s, const std::vector<WaveBuffer>& waves) {
        std::vector<int> points;
        const float top = s.m_nodes[s.m_nLastPoint]->m_fSourDepth;
        for (const auto& node : s.m_nodes) {
            const float below = node->m_fSourDepth - top;
            if (!node->HasWave() || below < s.m_fDefect[0] - 1e-4f ||
                below > s.m_fDefect[5] + 1e-4f)
                continue;
            const auto found = std::ranges::find(waves, node->m_pWave);
            points.push_back(static_cast<int>(found - waves.begin()));
        }
        std::ranges::sort(points);
        return points;
    };
    for (const auto& correction : corrections) {
        SCOPED_TRACE(correction.name);
        SetUp();
        testpile::PileSpec spec = smallSpec();
        spec.topDepth = 0.0f;
        spec.defects = {{0.9f, 1.5f, 0.8f, 12.0f, {1}}};  // 1.4, 1.2 and 1.0 m on 1-3
        load(spec);
        rebuildCurves();
        // Empty ends for the lifting-error correction to spread over.
        for (int i = 0; i < 3; ++i) {
            section(i).m_nodes[0]->Clear();
            section(i).m_nodes[11]->Clear();
        }
        rebuildCurves();
        CSamList& s = section(1);
        s.m_nLastPoint = 10;  // the range's top at 0.2 m
        std::vector<WaveBuffer> waves;
        std::vector<int> slow;
        for (int p = 0; p < s.GetCount(); ++p) {
            waves.push_back(s.m_nodes[p]->m_pWave);
            if (s.m_nodes[p]->HasWave() && s.m_pSpeedCurve[p] < 3.8f) slow.push_back(p);
        }
        ASSERT_EQ(slow, (std::vector<int>{4, 5, 6}));
        s.m_fDefect[0] = s.m_nodes[6]->m_fSourDepth - 0.2f;  // 1.0 m below the top
        s.m_fDefect[5] = s.m_nodes[4]->m_fSourDepth - 0.2f;
        ASSERT_EQ(covered(s, waves), slow);
        const std::array<float, 10> marked = std::to_array(s.m_fDefect);

        correction.run(*doc);
        ASSERT_TRUE(port.messages.empty()) << port.messages.front();
        ASSERT_NE(s.m_fDefect[0], -1.0f);
        // ×2 keeps points 4 and 6 of the three.
        std::vector<int> kept;
        std::ranges::copy_if(slow, std::back_inserter(kept), [&](int p) {
            return std::ranges::any_of(s.m_nodes,
                                       [&](const auto& n) { return n->m_pWave == waves[p]; });
        });
        EXPECT_EQ(covered(s, waves), kept);
        EXPECT_EQ(s.m_fDefect[1], -1.0f);

        doc->OnEditUndo();
        EXPECT_EQ(std::to_array(section(1).m_fDefect), marked);  // undo puts a new section in place
    }
}

TEST_F(DepthGrid, TypedTestDepthSetsTheAnalysedLengthsInTheSameStep) {
    loadOnGrid();
    section(0).m_nLastPoint = 9;  // shallowest analysed point at 0.4 m
    doc->OnEnterTestDepth("1.2");
    EXPECT_FLOAT_EQ(doc->m_header.m_fPileLength, 1.6f);
    EXPECT_FLOAT_EQ(doc->m_header.m_fPileLent, 1.2f);
    EXPECT_FLOAT_EQ(doc->m_header.m_fTestedLength, 1.2f);
    EXPECT_FLOAT_EQ(doc->m_header.m_fBottomElevation, 1.2f);
    EXPECT_FLOAT_EQ(section(0).m_nodes[section(0).m_nLastPoint]->m_fSourDepth, 0.4f);
    doc->OnEditUndo();
    EXPECT_EQ(doc->m_header.m_fPileLent, 0.0f);
    EXPECT_EQ(doc->m_header.m_fBottomElevation, 0.0f);
}

TEST_F(DepthGrid, RecalculatedCurvesUseTheSectionSpacingAndSkipEmptyEnds) {
    loadOnGrid();
    CSamList& s = section(0);
    s.m_nodes[0]->Clear();
    s.m_nodes[11]->Clear();
    s.ReallocCurves();
    RecalcSectionCurves(s);
    const CSamNode& node = *s.m_nodes[5];
    const float t = static_cast<float>(node.m_nArrival) * s.m_fSampleInterval + node.m_fDelay;
    EXPECT_FLOAT_EQ(s.m_pTimeCurve[5], t);
    EXPECT_FLOAT_EQ(s.m_pSpeedCurve[5], s.m_fSpacing / t * 1000.0f);
    EXPECT_EQ(s.m_pTimeCurve[0], 0.0f);
    EXPECT_EQ(s.m_pAmpCurve[11], 0.0f);
    EXPECT_EQ(s.m_pPsdCurve[0], 0.0f);   // below the empty deepest point
    EXPECT_EQ(s.m_pPsdCurve[10], 0.0f);  // below the empty shallowest point
    const float dt = s.m_pTimeCurve[5] - s.m_pTimeCurve[6];
    EXPECT_FLOAT_EQ(s.m_pPsdCurve[5], dt * dt / (node.m_fSourDepth - s.m_nodes[6]->m_fSourDepth));
}

}  // namespace
