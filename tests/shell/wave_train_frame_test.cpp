// The main window with the wave-train set installed: its panes, the frame
// commands of the set (fast drawing, delay normalisation, cut selection,
// the hidden upload menu, the critical-value popup, online update), the
// cursor relay to the rulers and the section statistics texts.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>

#include <cmath>
#include <numeric>
#include <vector>

#include "analysis/algorithm.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "shell/command_table.h"
#include "shell/frame_commands.h"
#include "shell/frame_fixture.h"
#include "shell/veltor_app.h"
#include "views/magnifier.h"
#include "views/rulers.h"
#include "views/wave_train_view.h"

namespace {

// Fixture for the wave-train panes on top of the frame and document that FrameTest prepares. `set`
// is a plain pointer found through the frame, so it can be looked up no earlier than after
// FrameTest::SetUp, and it has to be looked up again whenever the frame is replaced.
class WaveSetTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        set = FindWaveTrainSet(*frame);
    }
    // Finds the upload menu in either of its states: its text is empty while hidden and 上传 once
    // shown, so both are accepted. Asking for a submenu first keeps textless plain actions out.
    // The first match wins; null means the menu bar holds none, so callers check before use.
    QAction* UploadMenu() const {
        const QList<QAction*> items = frame->menuBar()->actions();
        for (QAction* item : items)
            if (item->menu() && (item->text().isEmpty() || item->text() == QStringLiteral("上传"))) return item;
        return nullptr;
    }
    WaveTrainSet* set = nullptr;
};

}  // namespace

TEST_F(WaveSetTest, PanesTakeTheirSlots) {
    EXPECT_EQ(FindWaveTrainSet(*frame), set);
    EXPECT_EQ(frame->Pane(PaneSlot::MainView), set->view);
    EXPECT_EQ(frame->Pane(PaneSlot::TimeRuler), set->timeRuler);
    EXPECT_EQ(frame->Pane(PaneSlot::DepthRuler), set->depthRuler);
    EXPECT_EQ(frame->Pane(PaneSlot::Magnifier), set->magnifier);
    EXPECT_EQ(set->magnifier->width(), frame->m_nMagnifierWidth);
    EXPECT_TRUE(set->timeRuler->IsHorizontal());
    EXPECT_FALSE(set->depthRuler->IsHorizontal());
}

TEST_F(WaveSetTest, UploadMenuKeyTwiceLeavesTheMenuHidden) {
    // The action is fetched once and kept: toggling changes text, visibility and enabled state on
    // this same object, so the later checks need no new search.
    QAction* upload = UploadMenu();
    ASSERT_NE(upload, nullptr);
    EXPECT_FALSE(upload->isVisible());
    frame->Action(cmd::kToggleUploadMenu)->trigger();
    EXPECT_EQ(upload->text(), QStringLiteral("上传"));
    EXPECT_TRUE(upload->isVisible());
    EXPECT_TRUE(upload->isEnabled());
    EXPECT_FALSE(upload->menu()->actions().isEmpty());
    frame->Action(cmd::kToggleUploadMenu)->trigger();
    EXPECT_TRUE(upload->text().isEmpty());
    EXPECT_FALSE(upload->isVisible());
    EXPECT_FALSE(upload->isEnabled());
}

TEST_F(WaveSetTest, CriticalValuePopupOnlyForStandardsTwoAndSeven) {
    int opened = 0;
    // The hook takes the place of the popup, so a call is counted and no modal window stops the
    // test.
    set->criticalPopup = [&opened] { ++opened; };
    for (int standard : {1, 3, 6, 10}) {
        // The standard goes straight into the header, so the handler has to read it from there at
        // each call. Four standards leave the count at 0, then 2 and 7 bring it to 2.
        doc->m_header.m_nStandard = standard;
        set->OnCriticalParameters();
    }
    EXPECT_EQ(opened, 0);
    for (int standard : {2, 7}) {
        doc->m_header.m_nStandard = standard;
        set->OnCriticalParameters();
    }
    EXPECT_EQ(opened, 2);
}

TEST_F(WaveSetTest, CutSelectionKeepsAnUndoStepOnlyWhenTheRangeChanged) {
    OpenPile();
    const size_t steps = doc->m_undo.m_undoSteps.size();
    set->rangeDialog = [](bool) {};  // the range dialog left the range alone
    set->OnCutSelection();
    EXPECT_EQ(doc->m_undo.m_undoSteps.size(), steps);

    CSamList& section = *doc->m_pSections[0];
    const int last = section.m_nLastPoint;
    // The hook changes the range while OnCutSelection is running, as a dialog would. The handler
    // must therefore hold the state from before the call, since the undo below has to bring back
    // the old last point and not the shortened one.
    set->rangeDialog = [this](bool waveTrain) {
        EXPECT_TRUE(waveTrain);
        doc->m_pSections[0]->m_nLastPoint -= 3;
    };
    set->OnCutSelection();
    ASSERT_EQ(doc->m_undo.m_undoSteps.size(), steps + 1);
    EXPECT_EQ(doc->m_pSections[0]->m_nLastPoint, last - 3);
    ASSERT_TRUE(doc->m_undo.Undo(false));
    // Read through the document again and not through `section`: undo may put another section
    // object in place of the one that reference was bound to.
    EXPECT_EQ(doc->m_pSections[0]->m_nLastPoint, last);
}

TEST_F(WaveSetTest, DelayNormalisationOnlyInTheWaveTrainWithUnevenDelays) {
    // theApp outlives this test, so its delay flag is saved here and put back below, and the view
    // kind returns to 0. The checks in between are EXPECTs, which carry on after a failure, so the
    // restoring lines are still reached.
    const bool uniform = theApp.m_bUniformDelay;
    theApp.m_bUniformDelay = false;
    // The enabled state is worked out in UpdateCommandStates, so it is called after each change of
    // a flag and before the action is read.
    frame->UpdateCommandStates();
    EXPECT_TRUE(frame->Action(cmd::kDelayNormalize)->isEnabled());
    theApp.m_nViewKind = 1;  // the data table
    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->Action(cmd::kDelayNormalize)->isEnabled());
    theApp.m_nViewKind = 0;
    theApp.m_bUniformDelay = true;
    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->Action(cmd::kDelayNormalize)->isEnabled());
    theApp.m_bUniformDelay = uniform;

    // Without a file only the mark flips.
    set->OnDelayNormalize();
    EXPECT_TRUE(frame->m_bDelayNormalizeOn);
    EXPECT_TRUE(frame->Action(cmd::kDelayNormalize)->isChecked());
    set->OnDelayNormalize();
    EXPECT_FALSE(frame->m_bDelayNormalizeOn);
    EXPECT_FALSE(frame->Action(cmd::kDelayNormalize)->isChecked());
}

TEST_F(WaveSetTest, FastDrawingFlipsWithItsCheckMark) {
    const int before = doc->m_bFastDraw;
    frame->Action(cmd::kFastDraw)->trigger();
    EXPECT_EQ(doc->m_bFastDraw, before ? 0 : 1);
    EXPECT_EQ(frame->Action(cmd::kFastDraw)->isChecked(), doc->m_bFastDraw != 0);
    EXPECT_EQ(doc->m_bTrainDirty, 1);
    frame->Action(cmd::kFastDraw)->trigger();
    // Two flips must give back the exact starting number. As the first flip yields 0 or 1, this
    // also requires the flag to have started as 0 or 1.
    EXPECT_EQ(doc->m_bFastDraw, before);
}

TEST_F(WaveSetTest, OnlineUpdateSaysItIsNotOffered) {
    set->OnOnlineUpdate();
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0], msg::kOnlineUpdateUnavailable);
}

TEST_F(WaveSetTest, CursorRecordsReachBothRulersAndThePanelTexts) {
    OpenPile();
    CursorInfo info;
    info.kind = CursorInfo::kReadouts;
    info.scrollX = 12;
    info.scrollY = 34;
    info.velocity = 4.2f;
    info.depth = 8.4f;
    info.sampleValue = 5e-10f;  // the mark of a point without wave
    set->UpdateCursorInfo(info);
    for (CRulerView* ruler : {set->timeRuler, set->depthRuler}) {
        EXPECT_EQ(ruler->LastCursor().scrollX, 12);
        EXPECT_EQ(ruler->LastCursor().scrollY, 34);
        EXPECT_FLOAT_EQ(ruler->LastCursor().depth, 8.4f);
        // The tiny mark does not reach the rulers as sent: 5e-10 goes in and 0.025 arrives, while
        // scroll and depth pass unchanged.
        EXPECT_FLOAT_EQ(ruler->LastCursor().sampleValue, 0.025f);
    }
    EXPECT_EQ(set->pointSpacingText, platform::formatC("%.2fm", doc->m_header.m_fPointSpacing));
    EXPECT_EQ(set->heightDiffText, "0.00m");

    int scrolled = -1;
    int pointed = -1;
    set->curveCursor = [&scrolled](int y) { scrolled = y; };
    set->curvePoint = [&pointed](int index) { pointed = index; };
    // The same record is sent again with another kind, and the kind decides which hook hears of
    // it: a vertical scroll hands scrollY, 34, to curveCursor, and a current point hands its
    // index, 7, to curvePoint.
    info.kind = CursorInfo::kVerticalScroll;
    set->UpdateCursorInfo(info);
    EXPECT_EQ(scrolled, 34);
    info.kind = CursorInfo::kCurrentPoint;
    info.pointIndex = -1;
    set->UpdateCursorInfo(info);
    EXPECT_EQ(pointed, -1);
    info.pointIndex = 7;
    set->UpdateCursorInfo(info);
    EXPECT_EQ(pointed, 7);
}

TEST_F(WaveSetTest, SectionStatisticsInTheirFormats) {
    SectionStatisticsTexts texts;
    EXPECT_FALSE(ComputeSectionStatistics(*doc, texts));  // nothing open
    OpenPile();
    doc->m_nCurPoint = 9999;  // outside the section: reset to 0
    // The call also writes to the document: an index past the section's end is corrected in
    // m_nCurPoint itself, which is why the texts checked below are those of point 0.
    ASSERT_TRUE(ComputeSectionStatistics(*doc, texts));
    EXPECT_EQ(doc->m_nCurPoint, 0);

    // The amplitudes the statistics keep: analysed points with a wave, the
    // section's last point left out when the range reaches it.
    const CSamList& section = *doc->m_pSections[0];
    int length = 0;
    const float* amp = section.GetAmplitudeCurve(length);
    ASSERT_NE(amp, nullptr);
    std::vector<double> kept;
    for (int i = section.m_nFirstPoint; i <= section.m_nLastPoint; ++i) {
        // In a section of 10 points, index 9 is skipped when the range runs to it; a range ending
        // at 7 loses nothing here.
        if (i == section.GetCount() - 1) continue;
        if (section.m_nodes[static_cast<size_t>(i)]->HasWave()) kept.push_back(amp[i]);
    }
    // The deviation divides by the count less one, so a single kept value would divide by zero.
    ASSERT_GT(kept.size(), 2u);
    const double mean = std::accumulate(kept.begin(), kept.end(), 0.0) / kept.size();
    double squares = 0;
    for (double value : kept) squares += (value - mean) * (value - mean);
    // Sample deviation, over n - 1: for 1, 2 and 3 the mean is 2, the squares sum to 2 and the
    // result is sqrt(2 / 2) = 1, shown as "1.0db".
    const double deviation = std::sqrt(squares / (kept.size() - 1));
    EXPECT_EQ(texts.ampMean, platform::formatC("%3.1fdb", mean));
    EXPECT_EQ(texts.ampStdDev, platform::formatC("%3.1fdb", deviation));

    const CSamNode& first = *section.m_nodes[0];
    EXPECT_EQ(texts.depth, platform::formatC("%.2fm", first.m_fSourDepth));
    EXPECT_EQ(texts.time, platform::formatC("%.1fus", section.GetArrivalTime(&first)));
    EXPECT_EQ(texts.velocity, platform::formatC("%.3fkm/s", section.GetVelocity(&first)));
    // The distance is kept in metres and shown in whole millimetres: 0.8 becomes "800mm".
    EXPECT_EQ(texts.distance, platform::formatC("%.0fmm", first.m_fDistance * 1000.0f));
    EXPECT_NE(texts.speedMean.find("km/s"), std::string::npos);
    EXPECT_NE(texts.ampCritical.find("db"), std::string::npos);
}

TEST_F(WaveSetTest, MagnifierSliderSetsTheBandMagnification) {
    OpenPile();
    set->magnifier->Slider()->setValue(73);
    EXPECT_FLOAT_EQ(doc->m_fWaveZoom, 1.35f);
    EXPECT_FLOAT_EQ(set->magnifier->Magnification(), 1.35f);
    // A magnification the slider cannot hold leaves the document alone.
    doc->m_fWaveZoom = 20.0f;
    // The slider moves from 73 to 10 here. A move normally writes its magnification to the
    // document, so this one must not replace the 20.
    set->magnifier->OnInitialUpdate();
    EXPECT_EQ(set->magnifier->Slider()->value(), 10);
    EXPECT_FLOAT_EQ(doc->m_fWaveZoom, 20.0f);
    // Page buttons: hidden until the train is zoomed.
    set->magnifier->UpdatePageButtons();
    EXPECT_FALSE(set->magnifier->PageUpButton()->isVisible());
}

namespace {

// The window as the program builds it: its own port, through which the
// document's commands reach the wave-train panes.
class OwnPortWaveSetTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The old frame has to end before the new one is built. A frame's end leaves the document
        // on the silent port, so a plain assignment, which destroys the old frame last, would cut
        // the document off from the new window's port.
        frame.reset();
        road = nullptr;
        frame = BuildMainWindow(*doc);
        frame->resize(1200, 800);
        frame->show();
        set = FindWaveTrainSet(*frame);
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs on
        // a window without a pile.
        ASSERT_TRUE(frame->OpenFile(PilePath()));
        set->view->Render();  // the first drawing fits the scales
    }
    WaveTrainSet* set = nullptr;
};

}  // namespace

TEST_F(OwnPortWaveSetTest, SectionSwitchRedrawsTheTrainWithTheNextSection) {
    ASSERT_EQ(doc->m_nCurSection, 0);
    const int points = set->view->Layout().pointCount;
    ASSERT_GT(points, 10);
    // The next section is shorter, so its drawing shows.
    auto& nodes = doc->m_pSections[1]->m_nodes;
    nodes.erase(nodes.begin(), nodes.begin() + 5);
    // The range must end inside the shortened list: with 31 points, 26 remain and the last index
    // becomes 25.
    doc->m_pSections[1]->m_nLastPoint = doc->m_pSections[1]->GetCount() - 1;
    int statistics = 0;
    set->statisticsSink = [&statistics](const SectionStatisticsTexts&) { ++statistics; };

    frame->Action(cmd::kSwitchSection)->trigger();
    EXPECT_EQ(doc->m_nCurSection, 1);
    // The layout is read without a Render call, so the command itself must have redrawn the train.
    EXPECT_EQ(set->view->Layout().pointCount, points - 5);
    EXPECT_GT(statistics, 0);
}

TEST_F(OwnPortWaveSetTest, ZoomDoublesTheDepthScaleUpToItsLimitAndBackToTheFittedOne) {
    const float fitted = set->view->FittedDepthScale();
    // A fitted scale of 0 would never grow by doubling, and the loop below would not end.
    ASSERT_GT(fitted, 0.0f);
    ASSERT_EQ(doc->m_fDepthScale, fitted);
    float expected = fitted;
    // The limit is tested before doubling, so the final scale may lie above 50: from 20 it goes to
    // 40, then 80, and stops. Doubling and halving are exact in binary floats, which allows the
    // comparisons without tolerance and lets the way back land exactly on the fitted scale.
    while (expected <= 50.0f) {
        frame->Action(cmd::kZoomIn)->trigger();
        expected *= 2.0f;
        ASSERT_EQ(doc->m_fDepthScale, expected);
        EXPECT_EQ(set->view->Layout().pxPerPoint, expected);  // drawn without a refresh
    }
    frame->Action(cmd::kZoomIn)->trigger();  // past the limit nothing changes
    EXPECT_EQ(doc->m_fDepthScale, expected);

    while (expected > fitted) {
        frame->Action(cmd::kZoomOut)->trigger();
        expected /= 2.0f;
        ASSERT_EQ(doc->m_fDepthScale, expected);
    }
    frame->Action(cmd::kZoomOut)->trigger();  // not below the fitted scale
    EXPECT_EQ(doc->m_fDepthScale, fitted);
}
