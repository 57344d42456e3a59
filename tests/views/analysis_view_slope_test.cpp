// The curve view's tube-inclination correction on a pile whose tubes drift
// apart with depth: the chord chosen by a right-button drag, the linear
// correction against the formula worked out here, its undo step (section
// and selection), refusals, and the manual critical value that both
// corrections keep. Pictures for the README when VELTOR_SHOT_DIR is set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <cmath>

#include "analysis/algorithm.h"
#include "platform/messages.h"
#include "support/pile_document.h"
#include "support/recording_port.h"
#include "views/analysis_view.h"
#include "views/curve_marker.h"

namespace {

// The nominal distance grows 4 mm per metre of depth: the velocities drift
// from the true 4.2 km/s at the top to about 4.6 km/s at 20 m.
void InclineTubes(CSamList& section) {
    for (auto& node : section.m_nodes) node->m_fDistance = 0.8f + 0.004f * node->m_fSourDepth;
    section.BuildVelocityCurve();
}

// The window's answer to the document: in the wave-train set undo and redo
// make the curve view forget its chord first.
struct CurveViewPort : RecordingPort {
    CAnalysisView* view = nullptr;
    void clearTubeSlopeSelection() override {
        RecordingPort::clearTubeSlopeSelection();
        if (view) view->ClearTubeSlopeSelection();
    }
};

class SlopeTest : public testing::Test {
protected:
    void SetUp() override {
        pile = testpile::BuildPile(testpile::ZonedPileSpec(20.0f));
        testpile::LoadIntoDocument(doc, *pile);
        doc.SetPort(port);
        InclineTubes(Section());
        doc.ComputeCriticalValues();  // the pile as the window judges it
        view = std::make_unique<CAnalysisView>(doc);
        view->resize(420, 760);
        view->show();
        QApplication::processEvents();
        view->ComposeFrame();
        port.view = view.get();
    }

    CSamList& Section() { return *doc.m_pSections[0]; }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), button, held,
                          Qt::NoModifier);
        QApplication::sendEvent(view.get(), &event);
    }
    // y of row `row` (points counted from the shallow end of the range).
    int RowY(int row) {
        for (int y = 0; y < view->height(); ++y)
            if (curveview::RowAt(Section(), y, view->height(), doc.m_header.m_fPointSpacing,
                                 view->Margins()) == row)
                return y;
        return -1;
    }
    void Drag(int fromRow, int toRow, int x = 200) {
        const QPoint from(x, RowY(fromRow)), to(x, RowY(toRow));
        Mouse(QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
        Mouse(QEvent::MouseMove, {x, (from.y() + to.y()) / 2}, Qt::NoButton, Qt::RightButton);
        Mouse(QEvent::MouseMove, to, Qt::NoButton, Qt::RightButton);
        Mouse(QEvent::MouseButtonRelease, to, Qt::RightButton, Qt::NoButton);
    }
    int Last() { return Section().m_nLastPoint; }
    // What the corrections change and an undo step must give back bit for
    // bit: the section's values, its velocity curve, every point's distance.
    static void ExpectSameData(const CSamList& a, const CSamList& b) {
        EXPECT_TRUE(static_cast<const CSamListFields&>(a) == b) << "fields";
        EXPECT_EQ(a.m_pSpeedCurve, b.m_pSpeedCurve);
        ASSERT_EQ(a.GetCount(), b.GetCount());
        for (int i = 0; i < a.GetCount(); ++i)
            EXPECT_EQ(a.GetNode(i)->m_fDistance, b.GetNode(i)->m_fDistance) << i;
    }

    CurveViewPort port;
    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
    std::unique_ptr<CAnalysisView> view;
};

}  // namespace

TEST_F(SlopeTest, RightDragChoosesAChordThatGrowsDownwardOnly) {
    Drag(10, 60);
    EXPECT_TRUE(view->SelectionShown());
    EXPECT_EQ(view->SelectionUpper(), Last() - 10);
    EXPECT_EQ(view->SelectionLower(), Last() - 60);

    // Upward from the press: shown, both ends at the press point, and the
    // confirmation is offered.
    Drag(40, 20);
    EXPECT_TRUE(view->SelectionShown());
    EXPECT_EQ(view->SelectionUpper(), Last() - 40);
    EXPECT_EQ(view->SelectionLower(), Last() - 40);

    // Below the deepest analysed point the chord ends at the range's start.
    const int x = 200;
    Mouse(QEvent::MouseButtonPress, {x, RowY(5)}, Qt::RightButton, Qt::RightButton);
    const int deep = view->height() - view->Margins().bottom - 2;
    Mouse(QEvent::MouseMove, {x, deep}, Qt::NoButton, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, {x, deep}, Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(view->SelectionUpper(), Last() - 5);
    EXPECT_EQ(view->SelectionLower(), Section().m_nFirstPoint);
}

TEST_F(SlopeTest, LinearCorrectionFollowsTheFormulaAndUndoBringsSectionAndChordBack) {
    Drag(10, 80);
    const int a = view->SelectionUpper(), b = view->SelectionLower();
    const CSamList before = Section();

    view->ConfirmTubeSlopeCorrection();
    EXPECT_FALSE(view->SelectionShown());
    EXPECT_EQ(doc.m_undo.m_undoSteps.size(), 1u);
    const std::vector<float>& v0 = before.m_pSpeedCurve;
    const std::vector<float>& z = before.m_pDepthCurve;
    const double k = (double(v0[b]) - v0[a]) / (double(z[b]) - z[a]);
    for (int i = 0; i < Section().GetCount(); ++i) {
        double expected = v0[i];
        if (i <= a && i >= b) {
            expected -= k * std::fabs(double(z[i]) - z[a]);
        } else if (i < b && Section().GetNode(i)->HasWave()) {
            expected -= k * std::fabs(double(z[b]) - z[a]);
        }
        ASSERT_NEAR(Section().m_pSpeedCurve[i], expected, 1e-4) << i;
        const CSamNode& node = *Section().GetNode(i);
        if (i <= a && node.HasWave()) {
            const double t = node.m_nArrival * Section().m_fSampleInterval + node.m_fDelay;
            EXPECT_NEAR(node.m_fDistance, Section().m_pSpeedCurve[i] * t / 1000.0, 1e-5) << i;
        }
    }
    // The ends now read alike: the drift between them is gone.
    EXPECT_NEAR(Section().m_pSpeedCurve[a], Section().m_pSpeedCurve[b], 1e-4);
    EXPECT_TRUE(doc.IsModified());

    // The step holds the section and the chord: the undo command of the
    // wave-train set forgets the chord in use, then the step puts the
    // confirmed one back; redo corrects again and the chord is gone.
    const CSamList corrected = Section();
    Drag(30, 50);  // a later choice the undo replaces
    doc.OnEditUndo();
    {
        SCOPED_TRACE("undo");
        ExpectSameData(Section(), before);
    }
    EXPECT_TRUE(view->SelectionShown());
    EXPECT_EQ(view->SelectionUpper(), a);
    EXPECT_EQ(view->SelectionLower(), b);
    doc.OnEditRedo();
    // Redo puts the corrected velocities back to within a unit in the last
    // place (its copy of the section is taken anew at undo time).
    ASSERT_EQ(Section().m_pSpeedCurve.size(), corrected.m_pSpeedCurve.size());
    for (size_t i = 0; i < corrected.m_pSpeedCurve.size(); ++i)
        ASSERT_NEAR(Section().m_pSpeedCurve[i], corrected.m_pSpeedCurve[i], 1e-5) << i;
    EXPECT_FALSE(view->SelectionShown());
}

TEST_F(SlopeTest, SelectionOfOnePointIsRefusedAndNothingWithoutSelection) {
    view->ConfirmTubeSlopeCorrection();  // no selection
    EXPECT_TRUE(port.messages.empty());
    Drag(30, 10);  // upward: one point
    const CSamList before = Section();
    view->ConfirmTubeSlopeCorrection();
    EXPECT_EQ(port.messages, std::vector<std::string>{std::string(msg::kSlopeEndsSameDepth)});
    ExpectSameData(Section(), before);
    EXPECT_FALSE(doc.m_undo.CanUndo());
    EXPECT_TRUE(view->SelectionShown());
}

TEST_F(SlopeTest, ManualCriticalValueIsNeverOverwritten) {
    for (bool manual : {false, true}) {
        SCOPED_TRACE(manual ? "manual" : "computed");
        // Typed as the curve settings dialog does: the entry and the section.
        doc.m_header.m_velRange[0].m_bManual = manual;
        doc.m_header.m_velRange[0].m_fCritical = 3.333f;
        Section().m_fSpeedCritical = 3.333f;
        Drag(10, 80);
        view->ConfirmTubeSlopeCorrection();
        EXPECT_EQ(Section().m_fSpeedCritical == 3.333f, manual);
        Section().m_fSpeedCritical = 3.333f;
        view->ApplyTubeSlopeTemplate();
        EXPECT_EQ(Section().m_fSpeedCritical == 3.333f, manual);
    }
}

TEST_F(SlopeTest, TemplateCorrectionIsOneUndoStepWithItsStatistics) {
    doc.m_nSlopeTemplateSpan = 20;
    doc.m_fSlopeTemplateValue = 100.0f;
    doc.m_fSlopeTemplateLower = 0.0f;
    const CSamList before = Section();
    CSamList expected = before;
    CAlgorithm::CorrectTubeSlopeByTemplate(&expected, 20, 100.0f, 0.0f);
    view->ApplyTubeSlopeTemplate();
    EXPECT_EQ(Section().m_pSpeedCurve, expected.m_pSpeedCurve);
    EXPECT_EQ(doc.m_undo.m_undoSteps.size(), 1u);
    EXPECT_GT(doc.m_fSlopeStatMax, doc.m_fSlopeStatMin);
    EXPECT_GT(doc.m_fSlopeStatMin, 0.0f);
    EXPECT_GT(doc.m_fSlopeStatCritical, 0.0f);
    doc.OnEditUndo();
    {
        SCOPED_TRACE("undo");
        ExpectSameData(Section(), before);
    }
}

// The chord on the drifting velocity curve, and the curve straightened once
// the correction is confirmed.
TEST_F(SlopeTest, Pictures) {
    const QString folder = qEnvironmentVariable("VELTOR_SHOT_DIR");
    if (folder.isEmpty()) GTEST_SKIP() << "VELTOR_SHOT_DIR not set";
    Drag(2, 95);
    ASSERT_TRUE(view->ShownFrame().save(QDir(folder).filePath("tube-slope-selected.png")));
    view->ConfirmTubeSlopeCorrection();
    ASSERT_TRUE(view->ShownFrame().save(QDir(folder).filePath("tube-slope-corrected.png")));
}
