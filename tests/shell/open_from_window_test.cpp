// A pile opened from the window (the open prompt, a recent file, a drop)
// shows in every pane at once, whatever was open before and in whichever
// mode: the window on the screen, pane by pane, and the texts of the panels,
// the point table and the status bar are those of the same pile opened
// alone from the command line.
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "shell/command_table.h"
#include "shell/file_commands.h"
#include "shell/frame_commands.h"
#include "shell/main_window.h"
#include "shell/point_table_set.h"
#include "shell/start_up.h"
#include "shell/window_input.h"
#include "support/file_bytes.h"
#include "support/pile_builder.h"
#include "support/pile_files.h"
#include "views/chart_view.h"
#include "views/magnifier.h"
#include "views/point_table_model.h"
#include "views/section_form.h"

namespace {

enum class Mode { WaveTrain, DataTable, Output };
// The ways of opening from the window: the open prompt, a recent-file entry
// of the file menu, a drop on the window.
enum class Way { Prompt, Recent, Drop };
// The roads a file takes into the window: the command line, the ways from
// the window, and the prompt in a smaller window maximised after the open.
enum class Road { CommandLine, Prompt, Recent, Drop, PromptThenResized };

// What the window shows: its picture, each visible pane's, and the texts.
struct Shown {
    QImage window;
    std::map<std::string, QImage> panes;
    std::vector<std::string> texts;
};

void addFieldTexts(const QWidget* form, const std::string& name, std::vector<std::string>& texts) {
    if (!form || !form->isVisible()) return;
    for (const QLineEdit* edit : form->findChildren<QLineEdit*>())
        texts.push_back(name + " " + toUtf8(edit->objectName()) + ": " + toUtf8(edit->text()));
    for (const QComboBox* combo : form->findChildren<QComboBox*>())
        texts.push_back(name + " " + toUtf8(combo->objectName()) + ": " +
                        toUtf8(combo->currentText()));
}

class OpenFromWindowTest : public testing::Test {
protected:
    void SetUp() override {
        folder = testpile::FreshFolder("open-from-menu");
        pileA = WritePile("A", 0.8f, 4.2f, 10.0f, "PA.CHT");
        pileB = WritePile("B", 0.6f, 3.6f, 14.0f, "PB.CHZ");
    }
    void TearDown() override {
        frame.reset();
        doc.reset();
    }

    // Two piles of the same depths (so of the same point count), with other
    // spacings, velocities, delays and a defect in B alone. B is a binary
    // file, written by the program from its keyword text.
    std::string WritePile(const std::string& number, float spacing, float velocity, float delay,
                          const std::string& name) {
        testpile::PileSpec spec;
        spec.pileLength = 8.0f;
        spec.samples = 512;
        spec.spacing = spacing;
        spec.velocity = velocity;
        spec.delay = delay;
        if (number == "B") spec.defects.push_back({3.0f, 4.0f, 0.7f, 12.0f, {0}});
        auto pile = testpile::BuildPile(spec);
        pile->header.m_strPileNo = "P" + number;
        const std::filesystem::path text = folder / ("P" + number + ".CHT");
        testpile::WriteKeywordPile(*pile, text);
        if (name.ends_with(".CHT")) return text.string();
        CVeltorDoc converter(DocumentRole::Private);
        EXPECT_TRUE(converter.OnOpenDocument(text.string()));
        EXPECT_TRUE(converter.OnSaveDocument((folder / name).string()));
        return (folder / name).string();
    }

    void MakeWindow() {
        frame.reset();
        doc = std::make_unique<CVeltorDoc>();
        frame = BuildMainWindow(*doc);
        frame->resize(1400, 900);
    }
    void EnterMode(Mode mode) {
        if (mode == Mode::DataTable) frame->Action(cmd::kViewDataTable)->trigger();
        if (mode == Mode::Output) frame->Action(cmd::kViewAnalysisOutput)->trigger();
    }
    void Open(Way way, const std::string& path) {
        switch (way) {
            case Way::Prompt:  // Ctrl+O, the pile chosen in the open prompt
                answerModal<QFileDialog>(
                    [&](QFileDialog* dialog) {
                        dialog->selectFile(toQt(path));
                        static_cast<QDialog*>(dialog)->accept();  // as its 打开 button
                    },
                    [&] { pressKey(*frame, Qt::Key_O); });
                break;
            case Way::Recent:
                for (QAction* entry : FindFileCommands(*frame)->RecentActions())
                    if (entry->statusTip() == toQt(path)) {
                        entry->trigger();
                        return;
                    }
                ADD_FAILURE() << "no recent entry for " << path;
                break;
            case Way::Drop: {
                QMimeData dropped;
                dropped.setUrls({QUrl::fromLocalFile(toQt(path))});
                const QPoint centre = frame->rect().center();
                QDragEnterEvent enter(centre, Qt::CopyAction, &dropped, Qt::LeftButton, {});
                QApplication::sendEvent(frame.get(), &enter);
                ASSERT_TRUE(enter.isAccepted());
                QDropEvent drop(centre, Qt::CopyAction, &dropped, Qt::LeftButton, {});
                QApplication::sendEvent(frame.get(), &drop);
                break;
            }
        }
    }
    // Events settle without a key pressed.
    void Settle() {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QTest::qWait(20);
        }
    }
    // Under a window manager the window is maximised (with its title bar)
    // when the manager gets to it: the picture is taken once it stands so
    // and its content no longer changes.
    void SettleManaged() {
        Settle();
        if (QGuiApplication::platformName() != QStringLiteral("xcb")) return;
        const bool managed = QTest::qWaitFor(
            [&] { return frame->isMaximized() && frame->frameGeometry() != frame->geometry(); },
            20000);  // seconds on a loaded machine
        ASSERT_TRUE(managed) << "the window manager did not maximise the window";
        QImage last;
        for (int i = 0; i < 30; ++i) {
            QTest::qWait(100);
            QImage now = frame->screen()->grabWindow(frame->winId()).toImage();
            if (now == last) break;
            last = std::move(now);
        }
    }

    // A 48 m pile of 512 samples a wave: dense enough to be zoomed on every
    // screen, narrow enough for its time scale.
    std::string WriteLongPile() {
        testpile::PileSpec spec;
        spec.pileLength = 48.0f;
        spec.samples = 512;
        const std::filesystem::path path = folder / "LONG.CHT";
        testpile::WriteKeywordPile(*testpile::BuildPile(spec), path);
        return path.string();
    }
    // The pile opened in a new window by `road`, as the program starts.
    Shown ShownFrom(Road road, const std::string& path) {
        // The pointer rests on the status bar's corner, over no control
        // that lights up under it, whatever size the window has meanwhile.
        QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight());
        MakeWindow();
        startMainWindow(*frame, road == Road::CommandLine ? path : "");
        switch (road) {
            case Road::CommandLine:
                break;
            case Road::Prompt:
                Open(Way::Prompt, path);
                break;
            case Road::Recent:
                Open(Way::Recent, path);
                break;
            case Road::Drop:
                Open(Way::Drop, path);
                break;
            case Road::PromptThenResized:
                frame->showNormal();
                frame->resize(1000, 560);
                Settle();
                Open(Way::Prompt, path);
                Settle();
                frame->setGeometry(frame->screen()->availableGeometry());
                frame->showMaximized();
                break;
        }
        EXPECT_EQ(doc->m_strFilePath, path);
        SettleManaged();
        return Capture();
    }
    const QScrollBar* TrainBar() const {
        return static_cast<QAbstractScrollArea*>(frame->Pane(PaneSlot::MainView))
            ->verticalScrollBar();
    }

    // What is on the screen: the window's last painted picture, not one
    // painted anew for the capture (a pane that missed a repaint shows the
    // previous pile there).
    Shown Capture() const {
        Shown shown;
        shown.window = frame->screen()->grabWindow(frame->winId()).toImage();
        const std::pair<const char*, QWidget*> panes[] = {
            {"wave train", frame->Pane(PaneSlot::MainView)},
            {"corner ruler", frame->Pane(PaneSlot::CornerRuler)},
            {"time ruler", frame->Pane(PaneSlot::TimeRuler)},
            {"depth ruler", frame->Pane(PaneSlot::DepthRuler)},
            {"magnifier", frame->Pane(PaneSlot::Magnifier)},
            {"wave-train curves", frame->Pane(PaneSlot::WaveCurve)},
            {"point table", frame->Pane(PaneSlot::ChartView)},
            {"table curves", frame->Pane(PaneSlot::TableCurve)},
            {"output page", frame->Pane(PaneSlot::PrintView)},
            {"section panel", frame->SectionForm()},
            {"output form", frame->OutputForm()},
        };
        for (const auto& [name, pane] : panes)
            if (pane->isVisible())
                shown.panes[name] =
                    shown.window.copy(QRect(pane->mapTo(frame.get(), QPoint(0, 0)), pane->size()));

        shown.texts.push_back("title: " + toUtf8(frame->windowTitle()));
        shown.texts.push_back("status: " + toUtf8(frame->statusBar()->currentMessage()));
        const CSectionForm* form = frame->SectionForm();
        if (form->isVisible())
            for (int field = 0; field < static_cast<int>(PanelField::Count); ++field)
                shown.texts.push_back("panel field " + std::to_string(field) + ": " +
                                      toUtf8(form->Field(static_cast<PanelField>(field))));
        addFieldTexts(form, "panel", shown.texts);
        addFieldTexts(frame->OutputForm(), "output form", shown.texts);
        if (const CChartView* table = FindPointTable(*frame); table && table->isVisible()) {
            const auto* model = table->Model();
            for (int row = 0; row < model->rowCount(); ++row)
                for (int column = 0; column < model->columnCount(); ++column)
                    shown.texts.push_back("table " + std::to_string(row) + "," +
                                          std::to_string(column) + ": " +
                                          toUtf8(model->index(row, column).data().toString()));
        }
        return shown;
    }

    // Pile B opened alone, before the window shows (the command line's
    // way), then the mode entered.
    Shown ShownAlone(Mode mode) {
        MakeWindow();
        EXPECT_TRUE(frame->OpenFile(pileB));
        frame->show();
        activate(*frame);
        EnterMode(mode);
        Settle();
        return Capture();
    }

    void ExpectSame(const Shown& expected, const Shown& actual) {
        EXPECT_EQ(actual.texts, expected.texts);
        std::vector<std::string> differing;
        for (const auto& [name, picture] : expected.panes) {
            const auto found = actual.panes.find(name);
            if (found == actual.panes.end() || found->second != picture) differing.push_back(name);
        }
        EXPECT_EQ(differing, std::vector<std::string>{});
        EXPECT_EQ(actual.panes.size(), expected.panes.size());
        EXPECT_TRUE(actual.window == expected.window) << "the window's picture differs";
    }

    std::filesystem::path folder;
    std::string pileA, pileB;
    std::unique_ptr<CVeltorDoc> doc;
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace

TEST_F(OpenFromWindowTest, EveryPaneShowsTheNewPileInEveryMode) {
    struct Case {
        const char* label;
        Mode mode;
        Way way;
        bool pileBefore;
        bool zoomedToTheBottom = false;  // the train of the pile before
        bool readoutsShown = false;      // the mouse measured the pile before
    } cases[] = {
        {"empty-window", Mode::WaveTrain, Way::Prompt, false},
        {"wave-train", Mode::WaveTrain, Way::Prompt, true},
        {"wave-train-zoomed", Mode::WaveTrain, Way::Prompt, true, true},
        {"wave-train-readouts", Mode::WaveTrain, Way::Prompt, true, false, true},
        {"data-table", Mode::DataTable, Way::Prompt, true},
        {"analysis-output", Mode::Output, Way::Prompt, true},
        {"data-table-recent", Mode::DataTable, Way::Recent, true},
        {"analysis-output-drop", Mode::Output, Way::Drop, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const Shown alone = ShownAlone(c.mode);

        MakeWindow();
        frame->show();
        activate(*frame);
        if (c.pileBefore) {
            ASSERT_TRUE(frame->OpenFile(pileA));
            EnterMode(c.mode);
            Settle();
        }
        if (c.zoomedToTheBottom) {
            pressKey(*frame, Qt::Key_D);  // 区域放大, twice
            pressKey(*frame, Qt::Key_D);
            QScrollBar* bar = static_cast<QAbstractScrollArea*>(frame->Pane(PaneSlot::MainView))
                                  ->verticalScrollBar();
            ASSERT_GT(bar->maximum(), 0);
            bar->setValue(bar->maximum());
            Settle();
        }
        if (c.readoutsShown) {
            QWidget* train =
                static_cast<QAbstractScrollArea*>(frame->Pane(PaneSlot::MainView))->viewport();
            QTest::mouseMove(train, train->rect().center());
            Settle();
        }
        Open(c.way, pileB);
        ASSERT_EQ(doc->m_strFilePath, pileB);
        Settle();
        ExpectSame(alone, Capture());
    }
}

// A file that does not open while pile A is shown: after its message the
// panels, the point table and the title show pile A as before, in every
// mode.
TEST_F(OpenFromWindowTest, AFileThatDoesNotOpenLeavesThePileShownAsItWas) {
    const std::filesystem::path broken = folder / "PX.CHZ";
    testfiles::writeBytes(broken, std::string(300, 'Z'));  // no pile of any kind
    for (const Mode mode : {Mode::WaveTrain, Mode::DataTable, Mode::Output}) {
        SCOPED_TRACE(static_cast<int>(mode));
        MakeWindow();
        frame->show();
        activate(*frame);
        ASSERT_TRUE(frame->OpenFile(pileA));
        EnterMode(mode);
        Settle();
        const Shown before = Capture();

        bool told = false;
        answerModal<QMessageBox>(
            [&](QMessageBox* box) {
                told = true;
                box->accept();
            },
            [&] { Open(Way::Drop, broken.string()); });
        activate(*frame);
        Settle();
        EXPECT_TRUE(told);
        EXPECT_EQ(doc->m_strFilePath, pileA);
        // The texts of every panel, the table and the title; the pictures
        // differ only where the focus came back.
        EXPECT_EQ(Capture().texts, before.texts);
    }
}

// A long pile (zoomed so that its traces stay apart, with the page buttons
// and the time scale under the train when it shows its end) is drawn alike
// from the command line, the open prompt, a recent file and a drop, and
// alike when the window changed its size after the open.
TEST_F(OpenFromWindowTest, ALongPileIsDrawnAlikeFromEveryRoad) {
    const std::string longPile = WriteLongPile();
    const Shown fromCommandLine = ShownFrom(Road::CommandLine, longPile);
    EXPECT_GE(doc->m_nZoomLevel, 2);  // dense: its traces are drawn apart
    EXPECT_TRUE(FindWaveTrainSet(*frame)->magnifier->PageUpButton()->isVisible());
    EXPECT_EQ(TrainBar()->value(), TrainBar()->maximum());  // the deepest point at the end
    const std::pair<Road, const char*> roads[] = {
        {Road::Prompt, "prompt"},
        {Road::Recent, "recent file"},
        {Road::Drop, "drop"},
        {Road::PromptThenResized, "prompt, then resized"}};
    for (const auto& [road, label] : roads) {
        SCOPED_TRACE(label);
        ExpectSame(fromCommandLine, ShownFrom(road, longPile));
    }
}
