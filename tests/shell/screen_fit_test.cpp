// The main window and its dialogs on the smallest screen the program
// supports (the test run's offscreen screen, 1366 x 768): every mode keeps
// the window's frame inside the screen's available area, every dialog fits
// there with room for a title bar and a desktop panel, and Enter and Esc
// work in each dialog.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QLineEdit>
#include <QPointer>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/dir_tree_ctrl.h"
#include "dialogs/dlg_combin_file.h"
#include "document/veltor_doc.h"
#include "print/modal.h"
#include "print/print_out_form.h"
#include "print/print_view.h"
#include "shell/command_table.h"
#include "shell/frame_commands.h"
#include "shell/main_frame.h"
#include "shell/main_window.h"
#include "shell/output_panes.h"
#include "shell/start_up.h"
#include "shell/veltor_app.h"
#include "support/pile_builder.h"
#include "support/pile_files.h"
#include "views/section_form.h"
#include "views/wave_train_view.h"

namespace {

QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// The fields of `dialog` that do not show their whole text: line edits
// (an editable box's too) and the boxes that only choose.
std::vector<std::string> CutFields(const QWidget& dialog) {
    std::vector<std::string> cut;
    const auto note = [&](const QString& text, int room) {
        cut.push_back(text.toStdString() + " in " + std::to_string(room) + " px");
    };
    for (const QLineEdit* edit : dialog.findChildren<QLineEdit*>()) {
        if (!edit->isVisibleTo(&dialog)) continue;
        const int frameWidth = edit->hasFrame() ? edit->style()->pixelMetric(
                                                      QStyle::PM_DefaultFrameWidth, nullptr, edit)
                                                : 0;
        constexpr int kTextMargins = 4;  // a line edit's own, left and right
        const QMargins margins = edit->textMargins();
        const int room =
            edit->width() - 2 * frameWidth - kTextMargins - margins.left() - margins.right();
        if (edit->fontMetrics().horizontalAdvance(edit->text()) > room) note(edit->text(), room);
    }
    for (const QComboBox* box : dialog.findChildren<QComboBox*>()) {
        if (!box->isVisibleTo(&dialog) || box->isEditable()) continue;
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.currentText = box->currentText();
        const int room =
            box->style()
                ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box)
                .width();
        if (box->fontMetrics().horizontalAdvance(box->currentText()) > room)
            note(box->currentText(), room);
    }
    return cut;
}

// The offscreen platform draws no title bar and no panel: a dialog leaves
// this much of the screen's height to them. Under a window manager the
// frame holds the title bar and the available screen leaves out the panel.
constexpr int kTitleBarAndPanel = 72;

enum class Mode { WaveTrain, DataTable, Output };

// What a key did to a dialog: whether one showed, where, and how it ended.
struct DialogRun {
    bool shown = false;
    QString title;
    QRect frame;
    bool titleBarDrawn = false;
    bool closedByKey = false;
    int result = -1;
};

class ScreenFitTest : public testing::Test {
protected:
    void SetUp() override {
        if (QGuiApplication::platformName() == QStringLiteral("offscreen")) {
            ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
        }
        folder = testpile::FreshFolder("screen-fit");
        testpile::PileSpec spec;
        spec.pileLength = 12.0f;
        spec.samples = 512;
        auto pile = testpile::BuildPile(spec);
        pile->header.m_strPileNo = "P3";
        pile->header.m_strDate = "2017-08-10";
        testpile::WriteKeywordPile(*pile, PilePath());
        frame = BuildMainWindow(doc);  // as the program builds it
        startMainWindow(*frame, PilePath());
        QApplication::processEvents();
    }

    void Enter(Mode mode) {
        if (mode == Mode::Output) {
            frame->Action(cmd::kViewAnalysisOutput)->trigger();
        } else {
            if (theApp.m_bAnalysisOutput) frame->Action(cmd::kViewReturnMain)->trigger();
            frame->Action(mode == Mode::WaveTrain ? cmd::kViewWaveTrain : cmd::kViewDataTable)
                ->trigger();
        }
        QApplication::processEvents();
    }

    // The window's frame (title bar and borders included) inside the screen.
    void ExpectInsideScreen(const char* where) {
        QApplication::processEvents();
        const QRect shown = frame->frameGeometry();
        EXPECT_TRUE(Available().contains(shown))
            << where << ": frame " << shown.width() << "x" << shown.height() << "+" << shown.x()
            << "+" << shown.y();
    }

    // Runs `open`, and presses `key` in the first modal dialog it shows (in
    // the widget that has the focus). Dialogs the key leaves open are closed,
    // so that the test goes on.
    DialogRun RunDialog(const std::function<void()>& open, Qt::Key key) {
        DialogRun run;
        QTimer watcher;
        bool pressed = false;
        QRect lastFrame;
        QObject::connect(&watcher, &QTimer::timeout, [&] {
            QPointer<QDialog> dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            if (pressed) {  // the key left it (or a dialog it opened) on the screen
                dialog->reject();
                return;
            }
            // A window manager places and frames the dialog after it is
            // shown: its place counts once it is on the screen and stays.
            const QRect frame = dialog->frameGeometry();
            const bool settled = dialog->windowHandle() && dialog->windowHandle()->isExposed() &&
                                 frame == lastFrame;
            lastFrame = frame;
            if (!settled) return;
            pressed = true;
            run.shown = true;
            run.title = dialog->windowTitle();
            run.frame = dialog->frameGeometry();
            run.titleBarDrawn = run.frame.height() > dialog->geometry().height();
            QWidget* target = dialog->focusWidget() ? dialog->focusWidget() : dialog.data();
            QTest::keyClick(target, key);
            if (dialog) {
                run.closedByKey = !dialog->isVisible();
                run.result = dialog->result();
            }
        });
        watcher.start(20);
        open();
        return run;
    }

    std::string PilePath() const { return (folder / "P3.CHT").string(); }
    // The pile as an instrument file (its instrument "TKZ-MW") with the
    // long texts of a real test: a company's full name, a project's;
    // written into `into` (the test's folder when empty).
    std::string WriteNamedPile(std::filesystem::path into = {}) const {
        if (into.empty()) into = folder;
        testpile::PileSpec spec;
        spec.pileLength = 12.0f;
        spec.samples = 512;
        auto pile = testpile::BuildPile(spec);
        pile->header.m_strPileNo = "ZH-17-3A";
        pile->header.m_strUnit = "岚汐市交通建设工程试验检测中心有限公司";
        pile->header.m_strSite = "滨江大道跨江大桥桩基检测工程";
        pile->header.m_strPerson = "王工、李工";
        pile->header.m_strDate = "2017-08-10 10:30";
        const std::filesystem::path source = folder / "source";
        std::filesystem::create_directory(source);
        testpile::WriteKeywordPile(*pile, source / "P3.CHT");
        CVeltorDoc converter(DocumentRole::Private);
        EXPECT_TRUE(converter.OnOpenDocument((source / "P3.CHT").string()));
        const std::string binary = (into / "P3.CHZ").string();
        EXPECT_TRUE(converter.OnSaveDocument(binary));
        std::filesystem::remove_all(source);  // the tree shows the instrument file alone
        return binary;
    }

    std::filesystem::path folder;
    CVeltorDoc doc;
    std::unique_ptr<CMainFrame> frame;
};

// What Enter does in a dialog: confirms it (its OK), closes it (a dialog
// with one close button), or does the dialog's work while it stays open
// (applies the typed value to the picture, merges the loaded pile). Enter
// in the continuous print's list starts printing: its own tests press it.
enum class EnterKey { Confirms, Closes, Acts, Prints };

// Each dialog of the program and the way a user opens it.
struct DialogCase {
    const char* name;
    Mode mode;
    std::function<void(CMainFrame&)> open;
    EnterKey enter;
};

std::function<void(CMainFrame&)> Command(int id) {
    return [id](CMainFrame& frame) {
        QAction* action = frame.Action(id);
        frame.UpdateCommandStates();
        ASSERT_TRUE(action->isEnabled()) << "command " << id;
        action->trigger();
    };
}

const std::vector<DialogCase>& Dialogs() {
    static const std::vector<DialogCase> cases = {
        {"合并文件", Mode::WaveTrain, Command(cmd::kCombineFiles), EnterKey::Acts},
        {"测试参数", Mode::WaveTrain, Command(cmd::kTestParameters), EnterKey::Closes},
        {"显示设置", Mode::WaveTrain, Command(cmd::kDisplaySettings), EnterKey::Acts},
        {"曲线调整", Mode::WaveTrain, Command(cmd::kCurveAdjust), EnterKey::Acts},
        {"数字滤波", Mode::WaveTrain, Command(cmd::kDigitalFilter), EnterKey::Confirms},
        {"时间校正", Mode::WaveTrain, Command(cmd::kTimeCorrection), EnterKey::Acts},
        {"自动判读设置", Mode::WaveTrain, Command(cmd::kAutoPickSetup), EnterKey::Confirms},
        {"声速范围", Mode::WaveTrain, Command(cmd::kSetVelocityRange), EnterKey::Confirms},
        {"剖面选择", Mode::WaveTrain,
         [](CMainFrame& frame) {
             auto* choice =
                 frame.SectionForm()->findChild<QComboBox*>(QStringLiteral("sectionChoice"));
             ASSERT_NE(choice, nullptr);
             // The arrow drops the choice down.
             QTest::mouseClick(choice, Qt::LeftButton, {},
                               QPoint(choice->width() - 6, choice->height() / 2));
         },
         EnterKey::Confirms},
        {"截取范围", Mode::WaveTrain, Command(cmd::kCutSelection), EnterKey::Confirms},
        {"截取范围 (数据表)", Mode::DataTable, Command(cmd::kCutSelection), EnterKey::Confirms},
        {"管斜模板", Mode::WaveTrain, Command(cmd::kAutoSlope), EnterKey::Confirms},
        {"上限深度", Mode::WaveTrain,
         [](CMainFrame& frame) {
             emit FindWaveTrainSet(frame)->view->rangeMarkerDoubleClicked(true);
         },
         EnterKey::Confirms},
        {"下限深度", Mode::WaveTrain,
         [](CMainFrame& frame) {
             emit FindWaveTrainSet(frame)->view->rangeMarkerDoubleClicked(false);
         },
         EnterKey::Confirms},
        {"关于", Mode::WaveTrain, Command(cmd::kAppAbout), EnterKey::Closes},
        {"打印内容设置", Mode::Output, Command(cmd::kPrintContent), EnterKey::Confirms},
        {"打印设置", Mode::Output, Command(cmd::kPageSetup), EnterKey::Confirms},
        {"连续打印", Mode::Output, Command(cmd::kContinuousPrint), EnterKey::Prints},
        {"各剖面统计", Mode::Output,
         [](CMainFrame& frame) { emit FindPrintView(frame)->allSectionsPopupRequested(); },
         EnterKey::Closes},
        {"临界值", Mode::Output,
         [](CMainFrame& frame) { emit FindPrintView(frame)->criticalValuesPopupRequested(); },
         EnterKey::Confirms},
        {"斜测示意", Mode::Output,
         [](CMainFrame& frame) { emit FindPrintView(frame)->obliqueSchematicRequested(); },
         EnterKey::Closes},
        {"表头自定义", Mode::Output,
         [](CMainFrame& frame) {
             // The head editor is offered in the user-defined print mode.
             CPrintOutForm* form = FindOutputForm(frame);
             form->m_printMode->setCurrentIndex(5);
             emit form->m_printMode->activated(5);
             auto* button = form->findChild<QPushButton*>(QStringLiteral("customHead"));
             ASSERT_NE(button, nullptr);
             QTest::mouseClick(button, Qt::LeftButton);
         },
         EnterKey::Confirms},
    };
    return cases;
}

}  // namespace

TEST_F(ScreenFitTest, EveryModeKeepsTheWindowInsideTheScreen) {
    ASSERT_GE(doc.m_nCurSection, 0);
    ExpectInsideScreen("wave train");
    const QSize startSize = frame->size();
    frame->Action(cmd::kViewDataTable)->trigger();
    ExpectInsideScreen("data table");
    frame->Action(cmd::kViewAnalysisOutput)->trigger();
    ExpectInsideScreen("analysis output");
    frame->Action(cmd::kViewReturnMain)->trigger();
    ExpectInsideScreen("data table again");
    frame->Action(cmd::kViewWaveTrain)->trigger();
    frame->Action(cmd::kViewAnalysisOutput)->trigger();
    ExpectInsideScreen("analysis output from the wave train");
    frame->Action(cmd::kViewReturnMain)->trigger();
    ExpectInsideScreen("wave train again");
    EXPECT_EQ(frame->size(), startSize);
}

// Made small and maximised again, the window gives the section panel its
// width back, in every mode that shows it (the output form's bar likewise).
TEST_F(ScreenFitTest, BarsTakeTheirWidthBackWhenTheWindowGrowsAgain) {
    for (const Mode mode : {Mode::WaveTrain, Mode::Output}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Enter(mode);
        QDockWidget* bar = mode == Mode::Output ? frame->OutputBar() : frame->SectionBar();
        ASSERT_TRUE(bar->isVisible());
        const int width = bar->width();
        frame->showNormal();
        frame->resize(150, 400);  // as narrow as the window goes
        QApplication::processEvents();
        ASSERT_LT(bar->width(), width);
        frame->showMaximized();
        frame->setGeometry(Available());
        QApplication::processEvents();
        EXPECT_EQ(bar->width(), width);
        Enter(Mode::WaveTrain);
    }
}

// Every field of the merge dialog shows the whole text of a loaded pile:
// the test information with long names (an instrument file's, "TKZ-MW7"),
// the section rows and their targets.
TEST_F(ScreenFitTest, TheMergeDialogShowsEveryFieldWhole) {
    Enter(Mode::WaveTrain);
    const std::string named = WriteNamedPile();
    bool checked = false;
    OnNextModal<CDlgCombinFile>([&](CDlgCombinFile& merge) {
        ASSERT_TRUE(merge.OnTreeDblClk(QString::fromStdString(named)));
        QTest::qWait(100);  // a window manager's answer to the dialog's growth
        EXPECT_EQ(merge.m_editInstrument->text(), QStringLiteral("TKZ-MW7"));
        EXPECT_EQ(merge.m_targetCombos[2]->currentText(), QStringLiteral("2-3"));
        EXPECT_EQ(CutFields(merge), std::vector<std::string>{});
        EXPECT_TRUE(Available().contains(merge.frameGeometry()));
        checked = true;
        merge.reject();
    });
    frame->Action(cmd::kCombineFiles)->trigger();
    EXPECT_TRUE(checked);
}

TEST_F(ScreenFitTest, EveryDialogFitsTheScreenAndEscClosesIt) {
    for (const DialogCase& dialog : Dialogs()) {
        SCOPED_TRACE(dialog.name);
        Enter(dialog.mode);
        const DialogRun run = RunDialog([&] { dialog.open(*frame); }, Qt::Key_Escape);
        if (!run.shown) {
            ADD_FAILURE() << "no dialog showed";
            continue;
        }
        EXPECT_TRUE(Available().contains(run.frame))
            << run.title.toStdString() << " at " << run.frame.x() << "," << run.frame.y() << " "
            << run.frame.width() << "x" << run.frame.height();
        EXPECT_LE(run.frame.height(),
                  Available().height() - (run.titleBarDrawn ? 0 : kTitleBarAndPanel))
            << run.title.toStdString();
        EXPECT_TRUE(run.closedByKey) << run.title.toStdString();
        EXPECT_EQ(run.result, QDialog::Rejected) << run.title.toStdString();
    }
}

TEST_F(ScreenFitTest, EnterConfirmsClosesOrAppliesInEveryDialog) {
    for (const DialogCase& dialog : Dialogs()) {
        if (dialog.enter == EnterKey::Prints) continue;
        SCOPED_TRACE(dialog.name);
        Enter(dialog.mode);
        const DialogRun run = RunDialog([&] { dialog.open(*frame); }, Qt::Key_Return);
        if (!run.shown) {
            ADD_FAILURE() << "no dialog showed";
            continue;
        }
        EXPECT_EQ(run.closedByKey, dialog.enter != EnterKey::Acts) << run.title.toStdString();
        if (dialog.enter == EnterKey::Confirms) {
            EXPECT_EQ(run.result, QDialog::Accepted) << run.title.toStdString();
        }
    }
}

TEST_F(ScreenFitTest, PrintPreviewOpensOnTheWholeScreen) {
    Enter(Mode::Output);
    bool shown = false;
    OnNextModal<QPrintPreviewDialog>([&](QPrintPreviewDialog& preview) {
        shown = true;
        QTest::qWait(100);  // the platform's geometry arrives as an event
        EXPECT_TRUE(preview.isMaximized());
        EXPECT_EQ(preview.frameGeometry(), Available());
        QTest::keyClick(&preview, Qt::Key_Escape);
    });
    frame->Action(cmd::kFilePrintPreview)->trigger();
    EXPECT_TRUE(shown);
}

// The README's pictures of the whole screen (scripts/screenshot-screens runs
// this on virtual screens of 1920 x 1080 and 1366 x 768 with a window
// manager): analysis output, and on the small screen the merge dialog too.
TEST_F(ScreenFitTest, Pictures) {
    const QString shots = qEnvironmentVariable("VELTOR_SHOT_DIR");
    if (shots.isEmpty()) GTEST_SKIP() << "VELTOR_SHOT_DIR not set";
    QScreen* screen = QGuiApplication::primaryScreen();
    const bool small = screen->size().width() < 1920;
    const QString suffix =
        small ? QStringLiteral("-%1x%2").arg(screen->size().width()).arg(screen->size().height())
              : QString();
    const auto save = [&](const QString& name) {
        QTest::qWait(800);  // the window manager's frame and the panes' paint
        ASSERT_TRUE(screen->grabWindow(0).save(QDir(shots).filePath(name + suffix + ".png")));
    };
    Enter(Mode::Output);
    save(QStringLiteral("output-three-tube"));
    if (!small) return;
    Enter(Mode::WaveTrain);
    bool shown = false;
    // The open pile and the one to merge in a folder of the home folder, where
    // the tree opens, so that it shows none of the machine's folders.
    const testpile::PictureHome home;
    const std::filesystem::path site = home.path() / "桩基数据";
    std::filesystem::create_directory(site);
    for (const char* name : {"P3.CHT", "P3.CHD"})
        std::filesystem::copy_file(folder / name, site / name);
    ASSERT_TRUE(frame->OpenFile((site / "P3.CHT").string()));
    const std::string named = WriteNamedPile(site);
    OnNextModal<CDlgCombinFile>([&](CDlgCombinFile& merge) {
        merge.m_tree->SelectPath(QString::fromStdString(named));  // where it was double-clicked
        shown = merge.OnTreeDblClk(QString::fromStdString(named));
        save(QStringLiteral("merge-dialog"));
        merge.reject();
    });
    frame->Action(cmd::kCombineFiles)->trigger();
    EXPECT_TRUE(shown);
}
