// Editing in the main window with the wave-train set and its own port:
// the processing commands enabled where the modes offer them, their real
// dialogs, the marker double click opening the range dialog, copy and paste
// by their keys, zooming by Ctrl+D and Ctrl+B, the current point in sight
// after an open, readouts right on the first move and after scrolling, and
// the wave-train mode taking the current point from its own depth.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWheelEvent>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/dialog_adjust.h"
#include "dialogs/dialog_view_dlg_mid.h"
#include "dialogs/filter_dialog.h"
#include "dialogs/range_dialogs.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "shell/command_table.h"
#include "shell/frame_commands.h"
#include "shell/main_window.h"
#include "shell/veltor_app.h"
#include "support/pile_files.h"
#include "views/rulers.h"
#include "views/wave_train_view.h"

namespace {

// Answers every modal window that opens while it lives with `handle`
// (which closes it); what was opened is listed by class name or text.
class ModalWatcher {
public:
    explicit ModalWatcher(std::function<void(QWidget*)> handle) : m_handle(std::move(handle)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            if (auto* box = qobject_cast<QMessageBox*>(modal))
                opened.push_back(toUtf8(box->text()));
            else
                opened.push_back(modal->metaObject()->className());
            m_handle(modal);
        });
        m_timer.start(20);
    }
    std::vector<std::string> opened;

private:
    std::function<void(QWidget*)> m_handle;
    QTimer m_timer;
};

void Reject(QWidget* modal) {
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
}

class EditingFrameTest : public testing::Test {
protected:
    void SetUp() override { doc = std::make_unique<CVeltorDoc>(); }
    void TearDown() override {
        frame.reset();
        doc.reset();
    }

    // A window of the given size with its own port and the wave-train set.
    void MakeFrame(int width, int height, bool show = true) {
        frame.reset();  // its end leaves the document on the silent port
        frame = BuildMainWindow(*doc);
        set = FindWaveTrainSet(*frame);
        frame->resize(width, height);
        if (!show) return;
        frame->show();
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    // Writes a generated pile (`length` m at `step` m, velocities spread by
    // `scatter`) and opens it.
    void OpenPile(float length, float step, int samples = 1024, float scatter = 0.0f) {
        testpile::PileSpec spec;
        spec.velocityScatter = scatter;
        spec.pileLength = length;
        spec.depthStep = step;
        spec.topDepth = step;
        spec.samples = samples;
        auto pile = testpile::BuildPile(spec);
        const std::filesystem::path path =
            testpile::FreshFolder("editing") / ("P" + std::to_string(++m_files) + ".CHT");
        testpile::WriteKeywordPile(*pile, path);
        ASSERT_TRUE(frame->OpenFile(path.string()));
        if (!frame->isVisible()) return;
        // The busy box had the focus while the pile was read.
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        Settle();
    }
    void Settle() {
        frame->UpdateCommandStates();  // what the window's idle timer does
        QApplication::processEvents();
        set->view->viewport()->repaint();
        QApplication::processEvents();
    }
    CMainView& View() const { return *set->view; }
    const wavetrain::TrainLayout& Layout() const { return set->view->Layout(); }
    // The current point's slot in client y, top and baseline.
    std::pair<float, float> CurrentSlot() const {
        const int k = Layout().CurrentOrdinal0();
        return {Layout().SlotTop(k) - Layout().scrollY, Layout().Baseline(k) - Layout().scrollY};
    }
    // The lowest client y traces show at: above the time strip when it is drawn.
    int LowestTraceY() const {
        const QScrollBar* bar = View().verticalScrollBar();
        const bool strip =
            Layout().fitsWidth && (Layout().zoomLevel <= 1 || bar->value() >= bar->maximum());
        return View().viewport()->height() - (strip ? wavetrain::kScaleStripHeight : 0);
    }
    bool Enabled(int id) const { return frame->Action(id)->isEnabled(); }

    std::unique_ptr<CVeltorDoc> doc;
    std::unique_ptr<CMainFrame> frame;
    WaveTrainSet* set = nullptr;
    int m_files = 0;
};

}  // namespace

TEST_F(EditingFrameTest, ProcessingCommandsFollowTheModes) {
    MakeFrame(1200, 800);
    OpenPile(6.0f, 0.2f, 512);
    frame->UpdateCommandStates();
    const int waveOnly[] = {cmd::kDigitalFilter, cmd::kTimeCorrection, cmd::kAutoPick,
                            cmd::kAutoPickSetup};
    for (int id : waveOnly) EXPECT_TRUE(Enabled(id)) << id;
    for (int id : {cmd::kCutSelection, cmd::kSetVelocityRange, cmd::kEditCopy, cmd::kEditPaste})
        EXPECT_TRUE(Enabled(id)) << id;
    frame->OnViewDataTable();
    for (int id : waveOnly) EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(cmd::kCutSelection));
    EXPECT_TRUE(Enabled(cmd::kSetVelocityRange));
    frame->OnViewAnalysisOutput();
    for (int id : {cmd::kDigitalFilter, cmd::kTimeCorrection, cmd::kAutoPickSetup,
                   cmd::kCutSelection, cmd::kSetVelocityRange})
        EXPECT_FALSE(Enabled(id)) << id;
    frame->OnViewWaveTrain();
}

TEST_F(EditingFrameTest, FilterCommandRunsItsDialogAndCancelLeavesNoStep) {
    MakeFrame(1200, 800);
    OpenPile(6.0f, 0.2f, 512);
    ModalWatcher watcher(Reject);
    frame->Action(cmd::kDigitalFilter)->trigger();
    ASSERT_EQ(watcher.opened, (std::vector<std::string>{"CDlgFilter"}));
    EXPECT_FALSE(doc->m_undo.CanUndo());
}

// 确定 with nothing ticked changes nothing and leaves no step to undo; a
// filter ticked leaves one.
TEST_F(EditingFrameTest, FilterOkLeavesAStepOnlyForAChange) {
    MakeFrame(1200, 800);
    OpenPile(6.0f, 0.2f, 512);
    for (const bool tickHighPass : {false, true}) {
        SCOPED_TRACE(tickHighPass);
        ModalWatcher watcher([tickHighPass](QWidget* modal) {
            if (tickHighPass)
                QTest::mouseClick(modal->findChildren<QCheckBox*>().front(), Qt::LeftButton);
            QTest::mouseClick(modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok),
                              Qt::LeftButton);
        });
        frame->Action(cmd::kDigitalFilter)->trigger();
        ASSERT_EQ(watcher.opened, (std::vector<std::string>{"CDlgFilter"}));
        EXPECT_EQ(doc->m_undo.CanUndo(), tickHighPass);
        EXPECT_EQ(doc->m_bHighPass, tickHighPass);
    }
}

TEST_F(EditingFrameTest, AutoJudgeSetupStoresTheFrequency) {
    MakeFrame(1200, 800);
    OpenPile(6.0f, 0.2f, 512);
    ModalWatcher watcher([](QWidget* modal) {
        auto* edit = modal->findChild<QLineEdit*>(QStringLiteral("edit_1402"));
        edit->setText(QStringLiteral("38"));
        static_cast<QDialog*>(modal)->accept();
    });
    frame->Action(cmd::kAutoPickSetup)->trigger();
    ASSERT_EQ(watcher.opened, (std::vector<std::string>{"CDlgAutoJudgeSet"}));
    EXPECT_EQ(doc->m_header.m_nExpectedFreq, 38);
}

TEST_F(EditingFrameTest, DoubleClickOnAMarkerOpensItsRangeDialog) {
    MakeFrame(1200, 800);
    OpenPile(6.0f, 0.2f, 512);
    ModalWatcher watcher(Reject);
    const wavetrain::MarkerPlace top = Layout().topMarker;
    ASSERT_TRUE(top.shown);
    QTest::mouseDClick(View().viewport(), Qt::LeftButton, {}, {8, top.y - Layout().scrollY});
    Settle();
    const wavetrain::MarkerPlace bottom = Layout().bottomMarker;
    QTest::mouseDClick(View().viewport(), Qt::LeftButton, {}, {8, bottom.y - Layout().scrollY});
    EXPECT_EQ(watcher.opened, (std::vector<std::string>{"DlgTop", "DlgBottom"}));
}

// A depth typed after a double click on a marker is one undo step: undo
// puts back exactly the range, picks and length words of before, redo the
// new ones, in every section.
TEST_F(EditingFrameTest, ARangeTypedAtAMarkerIsOneUndoStep) {
    MakeFrame(1200, 800);
    OpenPile(6.0f, 0.2f, 512);
    struct PileState {
        std::vector<std::pair<int, int>> ranges;
        std::vector<int> arrivals;
        float length = 0.0f;
    };
    const auto expectState = [](const PileState& now, const PileState& expected) {
        EXPECT_EQ(now.ranges, expected.ranges);
        EXPECT_EQ(now.arrivals, expected.arrivals);
        EXPECT_EQ(now.length, expected.length);
    };
    const auto state = [this] {
        PileState now;
        for (const auto& section : doc->m_pSections) {
            now.ranges.emplace_back(section->m_nFirstPoint, section->m_nLastPoint);
            for (const auto& node : section->m_nodes) now.arrivals.push_back(node->m_nArrival);
        }
        now.length = doc->m_header.m_fTestedLength;
        return now;
    };
    const auto typeAtMarker = [this](bool top, const char* depth) {
        ModalWatcher watcher([depth](QWidget* modal) {
            for (auto* edit : modal->findChildren<QLineEdit*>())
                edit->setText(QString::fromLatin1(depth));
            static_cast<QDialog*>(modal)->accept();
        });
        // On the marker's lower edge, which lies in the next point's slot.
        const wavetrain::MarkerPlace marker = top ? Layout().topMarker : Layout().bottomMarker;
        ASSERT_TRUE(marker.shown);
        const QPoint at(8, marker.y - Layout().scrollY + wavetrain::kMarkerHeight / 2 - 1);
        QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(View().viewport(), Qt::LeftButton, {}, at);
        ASSERT_EQ(watcher.opened.size(), 1u);
        // The window manager gives the window its focus back.
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        Settle();
    };
    // A hand pick first, so that the step before the typed ranges holds
    // other picks than the pile as opened.
    const int x = static_cast<int>(300 * Layout().pxPerSample) - Layout().scrollX;
    QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, {x, Layout().bandHeight / 2});
    Settle();
    const PileState picked = state();
    typeAtMarker(true, "1.0");
    const PileState topTyped = state();
    ASSERT_NE(topTyped.ranges, picked.ranges);
    typeAtMarker(false, "5.0");
    const PileState bottomTyped = state();
    ASSERT_NE(bottomTyped.ranges, topTyped.ranges);
    EXPECT_FLOAT_EQ(bottomTyped.length, 4.0f);

    ASSERT_EQ(doc->m_undo.m_undoSteps.size(), 3u);  // the pick and the two ranges
    for (const PileState* expected : {&topTyped, &picked}) {
        QTest::keyClick(frame.get(), Qt::Key_Z, Qt::ControlModifier);
        Settle();
        expectState(state(), *expected);
    }
    for (const PileState* expected : {&topTyped, &bottomTyped}) {
        QTest::keyClick(frame.get(), Qt::Key_Y, Qt::ControlModifier);
        Settle();
        expectState(state(), *expected);
    }
}

// After an edit the curve-adjust dialog and the critical-parameters popup
// show the velocity critical value the section panel shows (standard 7
// judges the whole pile: the mean of the sections' values).
TEST_F(EditingFrameTest, DialogsShowThePanelsCriticalValueAfterAnEdit) {
    MakeFrame(1200, 800);
    OpenPile(6.0f, 0.2f, 512, 0.05f);  // sections of other critical values
    doc->SetStandard(7);
    const int x = static_cast<int>(300 * Layout().pxPerSample) - Layout().scrollX;
    QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, {x, Layout().bandHeight / 2});
    Settle();
    ASSERT_TRUE(doc->m_undo.CanUndo());
    const std::string panel = set->statistics.speedCritical;
    ASSERT_FALSE(panel.empty());
    const auto shownBy = [](const std::function<void()>& open, auto readText) {
        std::string text;
        ModalWatcher watcher([&](QWidget* modal) {
            text = toUtf8(readText(modal)) + "km/s";
            static_cast<QDialog*>(modal)->reject();
        });
        open();
        EXPECT_EQ(watcher.opened.size(), 1u);
        return text;
    };
    EXPECT_EQ(shownBy([this] { frame->Action(cmd::kCurveAdjust)->trigger(); },
                      [](QWidget* modal) {
                          return static_cast<CDialogAdjust*>(modal)
                              ->Edit(CDialogAdjust::kSpeed, CDialogAdjust::kCritical)
                              ->text();
                      }),
              panel);
    // The popup's command is offered in analysis output; its handler is
    // the same in every mode.
    EXPECT_EQ(shownBy([this] { set->OnCriticalParameters(); },
                      [](QWidget* modal) {
                          return static_cast<CDialogViewDlgMid*>(modal)->WholePileEdit()->text();
                      }),
              panel);
}

// Undo and redo put the data back, not the scales: the zoom chosen with
// Ctrl+D stays.
TEST_F(EditingFrameTest, UndoKeepsTheZoom) {
    MakeFrame(1200, 800);
    OpenPile(6.0f, 0.2f, 512);
    QTest::keyClick(frame.get(), Qt::Key_D, Qt::ControlModifier);
    Settle();
    const int zoom = doc->m_nZoomLevel;
    const float scale = doc->m_fDepthScale;
    ASSERT_GE(zoom, 2);
    // A pick by a click in the band, then undo and redo by their keys: the
    // arrival goes back and forth (so each step ran) and the zoom stays.
    // Undo puts back a copy of the section, so the point is looked up anew.
    const int point = doc->m_nCurPoint;
    const auto arrivalNow = [&] { return doc->m_pSections[0]->m_nodes[point]->m_nArrival; };
    const int before = arrivalNow();
    const int x = static_cast<int>(300 * Layout().pxPerSample) - Layout().scrollX;
    QTest::mouseClick(View().viewport(), Qt::LeftButton, {}, {x, Layout().bandHeight / 2});
    Settle();
    ASSERT_TRUE(doc->m_undo.CanUndo());
    const int picked = arrivalNow();
    ASSERT_NE(picked, before);
    for (const auto& [key, arrival] : {std::pair{Qt::Key_Z, before}, std::pair{Qt::Key_Y, picked}}) {
        QTest::keyClick(frame.get(), key, Qt::ControlModifier);
        Settle();
        EXPECT_EQ(arrivalNow(), arrival);
        EXPECT_EQ(doc->m_nZoomLevel, zoom);
        EXPECT_EQ(doc->m_fDepthScale, scale);
        EXPECT_EQ(Layout().zoomLevel, zoom);
    }
}

TEST_F(EditingFrameTest, CopyAndPasteByTheirKeys) {
    MakeFrame(1200, 800);
    OpenPile(6.0f, 0.2f, 512);
    CSamList& section = *doc->m_pSections[0];
    doc->m_nCurPoint = 10;
    Settle();
    section.m_nodes[10]->m_nArrival = 77;
    View().setFocus();
    QTest::keyClick(&View(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(frame->statusBar()->currentMessage(), toQt(msg::kCopyDone));
    QTest::keyClick(&View(), Qt::Key_Down);  // the next point down
    ASSERT_EQ(doc->m_nCurPoint, 9);
    const float depth = section.m_nodes[9]->m_fSourDepth;
    QTest::keyClick(&View(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(frame->statusBar()->currentMessage(), toQt(msg::kPasteDone));
    EXPECT_EQ(section.m_nodes[9]->m_nArrival, 77);
    EXPECT_EQ(section.m_nodes[9]->m_fSourDepth, depth);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->m_undo.CanUndo());
}

TEST_F(EditingFrameTest, CtrlDAndCtrlBKeepTheCurrentPointInSight) {
    MakeFrame(1366, 768);
    OpenPile(20.0f, 0.2f);
    doc->m_nCurPoint = 30;  // well down the train
    Settle();
    const auto inSight = [this] {
        const auto [top, baseline] = CurrentSlot();
        EXPECT_GE(top, Layout().bandHeight);
        EXPECT_LE(baseline, LowestTraceY());
    };
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE(step);
        QTest::keyClick(frame.get(), Qt::Key_D, Qt::ControlModifier);
        Settle();
        ASSERT_EQ(doc->m_nZoomLevel, step + 2);
        inSight();
    }
    for (int level = 3; level >= 1; --level) {
        SCOPED_TRACE(level);
        QTest::keyClick(frame.get(), Qt::Key_B, Qt::ControlModifier);
        Settle();
        ASSERT_EQ(doc->m_nZoomLevel, level);
        inSight();
    }
}

TEST_F(EditingFrameTest, AfterOpeningTheCurrentPointIsFullyInSight) {
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080), QSize(900, 600)}) {
        SCOPED_TRACE(size.width());
        // Opened from the command line: before the window shows.
        MakeFrame(size.width(), size.height(), false);
        OpenPile(30.0f, 0.05f);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
        Settle();
        const auto [top, baseline] = CurrentSlot();
        EXPECT_GE(top, Layout().bandHeight);
        EXPECT_LE(baseline, LowestTraceY());
        // Opened from the menu: a sparse and a dense pile.
        for (const float step : {0.2f, 0.05f}) {
            SCOPED_TRACE(step);
            OpenPile(30.0f, step);
            const auto [top, baseline] = CurrentSlot();
            EXPECT_GE(top, Layout().bandHeight);
            EXPECT_LE(baseline, LowestTraceY());
        }
    }
}

// In a small window the time ruler still holds the section and every
// readout at the ruler's own size, above the time scale.
TEST_F(EditingFrameTest, ASmallWindowKeepsTheRulerReadoutsFullSize) {
    for (const QSize size : {QSize(1100, 700), QSize(1366, 768)}) {
        SCOPED_TRACE(size.width());
        MakeFrame(size.width(), size.height());
        OpenPile(6.0f, 0.2f);
        set->timeRuler->repaint();
        ASSERT_FALSE(set->timeRuler->ScaleLabels().empty());
        const auto readouts = set->timeRuler->ReadoutTexts();
        EXPECT_EQ(readouts.size(), 8u);
        for (const CRulerView::RulerText& text : readouts)
            EXPECT_EQ(text.font.pixelSize(), 14) << toUtf8(text.text);
    }
}

TEST_F(EditingFrameTest, ReadoutsAreRightOnTheFirstMoveAfterOpeningAndAfterScrolling) {
    MakeFrame(1366, 768);
    OpenPile(30.0f, 0.05f);
    const auto clientYOf = [this](int k) {
        return static_cast<int>(Layout().SlotTop(k) - Layout().scrollY + Layout().pxPerPoint / 2);
    };
    const auto depthOf = [this](int k) {
        return doc->m_pSections[0]->NodeAt(Layout().ListIndexOf(k))->m_fSourDepth;
    };
    const int k = Layout().firstOrdinal + 5;
    const QPoint at(400, clientYOf(k));
    ASSERT_EQ(Layout().OrdinalAtClientY(at.y()), k);
    // Before the mouse stands over a trace the ruler shows no point's values.
    const auto rulerText = [this](const char* label) {
        for (const CRulerView::RulerText& readout : set->timeRuler->ReadoutTexts())
            if (readout.text.startsWith(QLatin1String(label))) return readout.text;
        return QString();
    };
    for (const char* label : {"Amp: ", "Vp: ", "dB: ", "H: ", "T: ", "A: "})
        EXPECT_EQ(rulerText(label), QLatin1String(label));
    QTest::mouseMove(View().viewport(), at);
    EXPECT_EQ(rulerText("H: "), QString::fromStdString(platform::formatC("H: %.2fm", depthOf(k))));
    EXPECT_TRUE(rulerText("Vp: ").endsWith(QLatin1String("km/s")));
    EXPECT_FLOAT_EQ(set->timeRuler->LastCursor().depth, depthOf(k));
    EXPECT_NE(set->timeRuler->LastCursor().time, 0.0f);
    // Anything drawn later keeps them.
    Settle();
    EXPECT_FLOAT_EQ(set->timeRuler->LastCursor().depth, depthOf(k));

    // Zoomed, then scrolled by the page key and by the wheel while the
    // mouse stands still: the readouts are those of the trace now under it.
    QTest::keyClick(frame.get(), Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(frame.get(), Qt::Key_D, Qt::ControlModifier);
    QTest::keyClick(&View(), Qt::Key_Home);  // from the top, so that both scroll down
    Settle();
    ASSERT_EQ(View().verticalScrollBar()->value(), 0);
    const int under = Layout().firstOrdinal + 8;
    const QPoint still(400, clientYOf(under));
    QTest::mouseMove(View().viewport(), still);
    ASSERT_FLOAT_EQ(set->timeRuler->LastCursor().depth, depthOf(under));
    const auto followsTheMouse = [&] {
        const int now = Layout().OrdinalAtClientY(still.y());
        ASSERT_GE(now, 0);
        EXPECT_FLOAT_EQ(set->timeRuler->LastCursor().depth, depthOf(now));
        EXPECT_NE(set->timeRuler->LastCursor().time, 0.0f);
    };
    const int before = View().verticalScrollBar()->value();
    QTest::keyClick(&View(), Qt::Key_PageDown);
    Settle();
    ASSERT_GT(View().verticalScrollBar()->value(), before);
    EXPECT_NE(Layout().OrdinalAtClientY(still.y()), under);
    followsTheMouse();

    const int paged = View().verticalScrollBar()->value();
    QWheelEvent wheel(QPointF(still), QPointF(View().viewport()->mapToGlobal(still)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(View().viewport(), &wheel);
    Settle();
    ASSERT_GT(View().verticalScrollBar()->value(), paged);
    followsTheMouse();
}

TEST_F(EditingFrameTest, TheWaveTrainModeTakesThePointAtItsDepthInsideTheRange) {
    MakeFrame(1200, 800);
    OpenPile(6.0f, 0.2f, 512);
    CSamList& section = *doc->m_pSections[0];
    doc->m_nCurPoint = 12;
    Settle();
    // The two mode buttons of the toolbar.
    const auto click = [this](int id) {
        QWidget* button = frame->NormalToolBar()->widgetForAction(frame->Action(id));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        Settle();
    };
    click(cmd::kViewDataTable);
    ASSERT_EQ(theApp.m_nViewKind, 1);
    doc->m_nCurPoint = 2;  // the data table moved on
    section.m_nFirstPoint = 5;
    click(cmd::kViewWaveTrain);
    ASSERT_EQ(theApp.m_nViewKind, 0);
    EXPECT_EQ(doc->m_nCurPoint, 12);  // the depth the wave train showed
    click(cmd::kViewDataTable);
    section.m_nFirstPoint = 15;
    click(cmd::kViewWaveTrain);
    EXPECT_EQ(doc->m_nCurPoint, 15);  // kept inside the range
}
