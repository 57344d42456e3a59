// The file commands in the window, driven by keys and mouse clicks: the
// quick save (Ctrl+S and the toolbar buttons), the modified mark after undo
// and redo around a save, 新建 showing the empty document (from the analysis
// output too), the recent-file entries of the file menu kept between runs, a failed open that says
// why, the start with a file that does not open, the open prompt's folder and the status text of a
// newly opened pile.
#include "shell/file_commands.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QTranslator>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "document/settings_file.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "files/file_kind.h"
#include "platform/data_folder.h"
#include "platform/messages.h"
#include "print/print_out_form.h"
#include "print/print_view.h"
#include "shell/command_table.h"
#include "shell/frame_commands.h"
#include "shell/frame_fixture.h"
#include "shell/output_panes.h"
#include "shell/point_table_set.h"
#include "shell/start_up.h"
#include "shell/window_input.h"
#include "support/binary_fixture.h"
#include "support/pile_files.h"
#include "views/chart_view.h"
#include "views/point_table_model.h"
#include "views/section_form.h"
#include "views/wave_train_view.h"

namespace {

QMenu* fileMenu(const CMainFrame& frame) { return frame.menuBar()->actions().front()->menu(); }

// The texts of the file menu from the first recent entry down to the end.
QStringList menuTail(const CMainFrame& frame) {
    QStringList texts;
    bool inTail = false;
    for (QAction* item : fileMenu(frame)->actions()) {
        inTail = inTail || item->text().startsWith(QStringLiteral("&1 "));
        if (inTail) texts << (item->isSeparator() ? QStringLiteral("-") : item->text());
    }
    return texts;
}

class FileCommandTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        activate(*frame);
    }
    int pickOf(const std::string& path, int point = 3) {
        CVeltorDoc other(DocumentRole::Private);
        RecordingPort silent;
        other.SetPort(silent);
        if (!other.OnOpenDocument(path)) {
            ADD_FAILURE() << path << " does not open";
            return -1;
        }
        return other.m_pSections[0]->GetNode(point)->m_nArrival;
    }
    // The current point's arrival: undo puts back copies of the sections,
    // so the point is looked up anew.
    int currentArrival() const {
        return doc->m_pSections[0]->GetNode(doc->m_nCurPoint)->m_nArrival;
    }
    // The current point's arrival picked by hand: a click in the band of
    // the wave train at `sample`.
    void pickInBand(int sample) {
        CMainView& train = *FindWaveTrainSet(*frame)->view;
        frame->UpdateCommandStates();
        train.viewport()->repaint();
        const wavetrain::TrainLayout& layout = train.Layout();
        const int x = static_cast<int>(sample * layout.pxPerSample) - layout.scrollX;
        QTest::mouseClick(train.viewport(), Qt::LeftButton, {}, {x, layout.bandHeight / 2});
    }
    // A pick moved by hand; returns its new value.
    int movePick() {
        doc->m_pSections[0]->GetNode(3)->m_nArrival += 5;
        doc->SetModifiedFlag(true);
        return doc->m_pSections[0]->GetNode(3)->m_nArrival;
    }
    QWidget* quickSaveButton(QToolBar* toolbar) const {
        return toolbar->widgetForAction(frame->Action(cmd::kFileSave));
    }
};

// A frame with the program's own port (real dialogs, status bar, recent
// menu), starting from an empty recent-file list.
class OwnPortFileTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        frame.reset();
        std::filesystem::remove(recentFilesPath());
        MakeFrameOnProgramsPort();
    }
    std::string SecondPile() {
        const std::filesystem::path second = testpile::FreshFolder("second") / "Q7.CHT";
        std::filesystem::copy_file(PilePath(), second);
        std::filesystem::copy_file(folder / "P3.CHD", second.parent_path() / "Q7.CHD");
        return second.string();
    }
};

}  // namespace

TEST_F(FileCommandTest, QuickSaveWritesTheOpenFileFromTheKeyAndBothToolbarButtons) {
    frame->UpdateCommandStates();
    EXPECT_FALSE(quickSaveButton(frame->NormalToolBar())->isEnabled());
    EXPECT_FALSE(quickSaveButton(frame->OutputToolBar())->isEnabled());
    OpenPile();
    EXPECT_TRUE(quickSaveButton(frame->NormalToolBar())->isEnabled());
    EXPECT_TRUE(quickSaveButton(frame->OutputToolBar())->isEnabled());

    int moved = movePick();
    pressKey(*frame, Qt::Key_S);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(pickOf(PilePath()), moved);

    moved = movePick();
    QTest::mouseClick(quickSaveButton(frame->NormalToolBar()), Qt::LeftButton);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(pickOf(PilePath()), moved);
    EXPECT_TRUE(port.savePrompts.empty());
    EXPECT_TRUE(port.messages.empty()) << Messages();
}

// A pick moved by hand, Ctrl+S, Ctrl+Z: the pile differs from its file
// again, and Ctrl+Y back to the saved state clears the mark. Closing after
// the undo asks; answered 是, the pile is saved as it stands (the pick
// undone) into the result file chosen, and the raw file keeps the save.
TEST_F(FileCommandTest, UndoAfterASaveAsksAgainOnClosing) {
    OpenPile();
    const int point = doc->m_nCurPoint;
    const int read = currentArrival();
    pickInBand(300);
    const int moved = currentArrival();
    ASSERT_NE(moved, read);
    pressKey(*frame, Qt::Key_S);
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(pickOf(PilePath(), point), moved);

    pressKey(*frame, Qt::Key_Z);
    EXPECT_EQ(currentArrival(), read);
    EXPECT_TRUE(doc->IsModified());
    pressKey(*frame, Qt::Key_Y);
    EXPECT_FALSE(doc->IsModified());
    pressKey(*frame, Qt::Key_Z);

    const std::string result = (folder / "P3.CHP").string();
    port.answers = {PortAnswer::Yes};
    port.filePrompts = {result};
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(port.questions, std::vector<std::string>{std::string(msg::kAskSaveModified)});
    EXPECT_EQ(pickOf(result, point), read);
    EXPECT_EQ(pickOf(PilePath(), point), moved);
}

// Undo and redo follow the file from every road and in every mode: the
// toolbar buttons, the keys in the data table, and analysis output, where
// an undo or a redo stays when the output is left, the mark with it.
TEST_F(FileCommandTest, UndoAndRedoFollowTheFileInEveryMode) {
    OpenPile();
    const int read = currentArrival();
    pickInBand(300);
    const int moved = currentArrival();
    pressKey(*frame, Qt::Key_S);
    QToolBar* toolbar = frame->NormalToolBar();
    QTest::mouseClick(toolbar->widgetForAction(frame->Action(cmd::kUndo)), Qt::LeftButton);
    EXPECT_TRUE(doc->IsModified());
    QTest::mouseClick(toolbar->widgetForAction(frame->Action(cmd::kRedo)), Qt::LeftButton);
    EXPECT_FALSE(doc->IsModified());

    frame->Action(cmd::kViewDataTable)->trigger();
    pressKey(*frame, Qt::Key_Z);
    EXPECT_TRUE(doc->IsModified());
    pressKey(*frame, Qt::Key_S);  // the file holds the pick as read again
    EXPECT_FALSE(doc->IsModified());
    pressKey(*frame, Qt::Key_Y);
    EXPECT_TRUE(doc->IsModified());

    const auto click = [this](QToolBar* bar, int command) {
        frame->UpdateCommandStates();
        QTest::mouseClick(bar->widgetForAction(frame->Action(command)), Qt::LeftButton);
    };
    for (const auto& [key, arrival, modified] :
         {std::tuple{Qt::Key_Z, read, false}, std::tuple{Qt::Key_Y, moved, true}}) {
        SCOPED_TRACE(key == Qt::Key_Z ? "undo" : "redo");
        click(toolbar, cmd::kViewAnalysisOutput);
        pressKey(*frame, key);
        EXPECT_EQ(currentArrival(), arrival);
        EXPECT_EQ(doc->IsModified(), modified);
        click(frame->OutputToolBar(), cmd::kViewReturnMain);
        EXPECT_EQ(currentArrival(), arrival);
        EXPECT_EQ(doc->IsModified(), modified);
    }
}

// 新建 asks about the modified pile; answered 否, the window shows the new
// empty document: the bare title, a section panel as at the start, no train,
// and a quick save that has nothing to write.
TEST_F(FileCommandTest, NewShowsTheEmptyDocument) {
    const QString startTitle = frame->windowTitle();
    const QString startPileNo = frame->SectionForm()->PileNumberEdit()->text();
    OpenPile();
    movePick();
    port.answers.push_back(PortAnswer::No);
    pressKey(*frame, Qt::Key_N);
    EXPECT_EQ(port.questions, std::vector<std::string>{std::string(msg::kAskSaveModified)});
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->m_nCurSection, -1);
    EXPECT_EQ(frame->windowTitle(), startTitle);
    EXPECT_EQ(frame->SectionForm()->PileNumberEdit()->text(), startPileNo);
    EXPECT_TRUE(frame->SectionForm()->SectionCombo()->currentText().isEmpty());

    frame->UpdateCommandStates();
    EXPECT_FALSE(frame->Action(cmd::kFileSave)->isEnabled());
    pressKey(*frame, Qt::Key_S);
    EXPECT_TRUE(port.savePrompts.empty());

    // From the data table and the analysis output alike; every pane draws
    // the empty document.
    for (const int mode : {cmd::kViewDataTable, cmd::kViewAnalysisOutput}) {
        SCOPED_TRACE(mode);
        OpenPile();
        frame->Action(mode)->trigger();
        pressKey(*frame, Qt::Key_N);
        EXPECT_EQ(doc->m_nCurSection, -1);
        EXPECT_EQ(frame->windowTitle(), startTitle);
        EXPECT_FALSE(frame->grab().isNull());
        if (mode == cmd::kViewAnalysisOutput) frame->Action(cmd::kViewReturnMain)->trigger();
    }
}

TEST_F(FileCommandTest, FailedOpenFromTheMenuSaysWhy) {
    OpenPile();
    port.messages.clear();
    const std::string empty = (folder / "empty.CHZ").string();
    binfix::SamplePile({0, 1, 2}, 0, 512).writeTo(empty);  // points part holds nothing
    port.filePrompts.push_back(empty);
    pressKey(*frame, Qt::Key_O);
    EXPECT_EQ(port.messages, std::vector<std::string>{std::string(msg::kOpenNoPoints)});
    EXPECT_EQ(doc->m_strFilePath, PilePath());
}

TEST_F(FileCommandTest, ACommandLineFileThatDoesNotOpenStillStartsTheWindow) {
    frame->hide();
    const std::string empty = (testpile::FreshFolder("start") / "empty.CHZ").string();
    binfix::SamplePile({0}, 0, 512).writeTo(empty);
    startMainWindow(*frame, empty);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(port.messages, std::vector<std::string>{std::string(msg::kOpenNoPoints)});
    EXPECT_EQ(doc->m_nCurSection, -1);

    startMainWindow(*frame, PilePath());  // a file that opens
    EXPECT_EQ(doc->m_strFilePath, PilePath());
}

TEST_F(FileCommandTest, ASettingsFileThatCouldNotBeReadIsSaidOnceAtTheStart) {
    std::ofstream(SettingsFilePath(), std::ios::binary) << "not a settings file";
    const CVeltorDoc main;  // reads it, as the program's start does
    startMainWindow(*frame, "");
    startMainWindow(*frame, "");
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_TRUE(port.messages[0].starts_with("设置文件“" + SettingsFilePath().string() + "”已损坏"))
        << port.messages[0];
}

// A folder where the settings file belongs: closing the window saves the
// settings while the window can still say that the save failed, once a run.
TEST_F(FileCommandTest, ASettingsSaveThatFailsIsSaidOnceWhenTheWindowCloses) {
    std::filesystem::create_directories(SettingsFilePath() / "kept");
    const std::vector<std::string> said = {
        "设置不能保存到文件“" + SettingsFilePath().string() +
        "”：同名的文件夹占据了它的位置。本次运行中更改的设置（包括打印设置）在退出后不会保留。"};
    frame->close();
    EXPECT_EQ(port.messages, said);
    road->SaveSettings();
    EXPECT_EQ(port.messages, said);
}

// A data folder that cannot be made (a file where a folder above it would
// be): the window starts, opens and switches modes on the defaults, and the
// settings it cannot keep are said once, naming the folder and why.
TEST_F(FileCommandTest, ADataFolderThatCannotBeMadeIsSaidOnceAndTheWindowWorks) {
    const std::string pile = PilePath();  // written while the folder is usable
    const std::filesystem::path home = platform::dataFolder();
    std::ofstream(home / "a-file") << "x";
    const std::filesystem::path blocked = home / "a-file" / "veltor";
    setenv("VELTOR_HOME", blocked.c_str(), 1);
    MakeFrame();
    activate(*frame);
    ASSERT_TRUE(frame->OpenFile(pile));
    frame->Action(cmd::kViewDataTable)->trigger();  // each switch saves the settings
    frame->Action(cmd::kViewWaveTrain)->trigger();
    EXPECT_EQ(doc->m_nCurSection, 0);
    EXPECT_TRUE(frame->close());
    setenv("VELTOR_HOME", home.c_str(), 1);
    EXPECT_EQ(port.messages,
              std::vector<std::string>{"设置不能保存到文件夹“" + blocked.string() + "”：路径中的“" +
                                       (home / "a-file").string() +
                                       "”是文件，不是文件夹。本次运行中更改的设置（包括打印设置）"
                                       "在退出后不会保留。"});
}

// 新建 while the analysis output is shown: the output page and its form
// hold no pile, the commands that output one are greyed, and every mode
// shown after it draws the empty document: nothing of the old pile comes
// back, and Ctrl+E says that no file is open.
TEST_F(OwnPortFileTest, NewFromTheOutputShowsTheEmptyDocumentInEveryMode) {
    ASSERT_TRUE(frame->OpenFile(PilePath()));
    activate(*frame);
    frame->Action(cmd::kViewAnalysisOutput)->trigger();
    CPrintOutForm& form = *FindOutputForm(*frame);
    ASSERT_EQ(form.m_pileNo->text(), QStringLiteral("P3"));

    pressKey(*frame, Qt::Key_N);
    EXPECT_EQ(frame->CurrentMode(), ViewMode::AnalysisOutput);
    EXPECT_TRUE(form.m_pileNo->text().isEmpty());
    EXPECT_FALSE(form.m_pileNo->isEnabled());
    EXPECT_TRUE(form.TextBox(CPrintOutForm::Project)->currentText().isEmpty());
    EXPECT_EQ(FindPrintView(*frame)->m_nListedCount, 0);
    for (const int command : {cmd::kFilePrint, cmd::kFilePrintPreview, cmd::kReportWord,
                              cmd::kReportPicture, cmd::kExportExcel, cmd::kUndo}) {
        SCOPED_TRACE(command);
        EXPECT_FALSE(frame->Action(command)->isEnabled());
    }

    QTest::mouseClick(frame->OutputToolBar()->widgetForAction(frame->Action(cmd::kViewReturnMain)),
                      Qt::LeftButton);
    EXPECT_EQ(frame->CurrentMode(), ViewMode::WaveTrain);
    EXPECT_EQ(doc->m_nCurSection, -1);
    for (const auto& section : doc->m_pSections) EXPECT_EQ(section->GetCount(), 0);
    // The train draws no trace: its picture is one colour.
    const QImage train = FindWaveTrainSet(*frame)->view->viewport()->grab().toImage();
    int inked = 0;
    for (int y = 0; y < train.height(); ++y)
        for (int x = 0; x < train.width(); ++x) inked += train.pixel(x, y) != train.pixel(0, 0);
    EXPECT_EQ(inked, 0);
    QString said;
    answerModal<QMessageBox>(
        [&](QMessageBox* box) {
            said = box->text();
            box->accept();
        },
        [&] { pressKey(*frame, Qt::Key_E); });
    EXPECT_EQ(said, toQt(msg::kAutoPickNeedsFile));

    frame->Action(cmd::kViewDataTable)->trigger();
    EXPECT_EQ(FindPointTable(*frame)->Model()->rowCount(), 0);
    EXPECT_EQ(doc->m_nCurSection, -1);
}

TEST_F(OwnPortFileTest, RecentFilesShowAboveExitAndStayForTheNextRun) {
    EXPECT_EQ(menuTail(*frame), QStringList());
    const std::string first = PilePath();
    const std::string second = SecondPile();
    ASSERT_TRUE(frame->OpenFile(first));
    ASSERT_TRUE(frame->OpenFile(second));
    ASSERT_TRUE(frame->OpenFile(first));  // once, at the top
    const QStringList expected = {toQt(recentMenuText(0, first)), toQt(recentMenuText(1, second)),
                                  QStringLiteral("-"), QStringLiteral("退出(&X)")};
    EXPECT_EQ(menuTail(*frame), expected);

    MakeFrameOnProgramsPort();  // the next run
    EXPECT_EQ(menuTail(*frame), expected);

    // A click on the second entry opens it.
    QMenu* menu = fileMenu(*frame);
    menu->popup(frame->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAction* entry = FindFileCommands(*frame)->RecentActions().at(1);
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
    EXPECT_EQ(doc->m_strFilePath, second);
    EXPECT_EQ(FindFileCommands(*frame)->Recent().Entries().front(), second);
}

TEST_F(OwnPortFileTest, AnEntryWhoseFileIsGoneLeavesTheList) {
    const std::string second = SecondPile();
    ASSERT_TRUE(frame->OpenFile(second));
    ASSERT_TRUE(frame->OpenFile(PilePath()));
    std::filesystem::remove(second);
    QString shown;
    answerModal<QMessageBox>(
        [&](QMessageBox* box) {
            shown = box->text();
            box->accept();
        },
        [&] { FindFileCommands(*frame)->RecentActions().at(1)->trigger(); });
    EXPECT_FALSE(shown.isEmpty());
    EXPECT_EQ(FindFileCommands(*frame)->Recent().Entries(), std::vector<std::string>{PilePath()});
    EXPECT_EQ(doc->m_strFilePath, PilePath());
}

// The open prompt starts where the open pile lies, not in the working folder.
TEST_F(OwnPortFileTest, OpenPromptStartsInTheFolderOfTheOpenPile) {
    ASSERT_TRUE(frame->OpenFile(PilePath()));
    ASSERT_NE(std::filesystem::current_path(), folder);
    QString startedIn;
    answerModal<QFileDialog>(
        [&](QFileDialog* dialog) {
            startedIn = dialog->directory().absolutePath();
            dialog->reject();
        },
        [&] { pressKey(*frame, Qt::Key_O); });
    EXPECT_EQ(startedIn, toQt(folder.string()));
}

// Without a pile the last folder used is where it starts: here the folder of
// the newest recent file, kept from the run before.
TEST_F(OwnPortFileTest, WithoutAPileTheOpenPromptStartsInTheLastFolderUsed) {
    ASSERT_TRUE(frame->OpenFile(SecondPile()));
    const QString second = QFileInfo(toQt(doc->m_strFilePath)).absolutePath();
    MakeFrameOnProgramsPort();
    QString startedIn;
    answerModal<QFileDialog>(
        [&](QFileDialog* dialog) {
            startedIn = dialog->directory().absolutePath();
            dialog->reject();
        },
        [&] { pressKey(*frame, Qt::Key_O); });
    EXPECT_EQ(startedIn, second);
}

TEST_F(OwnPortFileTest, ANewlyOpenedPileStartsWithAFreshStatusText) {
    ASSERT_TRUE(frame->OpenFile(PilePath()));
    pressKey(*frame, Qt::Key_E);  // automatic picking
    ASSERT_EQ(frame->statusBar()->currentMessage().toStdString(), msg::kAutoPickDone);
    doc->SetModifiedFlag(false);  // no question about the picks
    ASSERT_TRUE(frame->OpenFile(SecondPile()));
    EXPECT_EQ(frame->statusBar()->currentMessage().toStdString(), msg::kStatusReady);
}

// Pictures of the file menu with its recent files and of the quick save's
// prompt for a pile whose file was moved away, for the README. Run with VELTOR_SHOT_DIR=<folder>.
TEST_F(OwnPortFileTest, PicturesOfTheRecentFilesAndTheSavePrompt) {
    const QString shots = qEnvironmentVariable("VELTOR_SHOT_DIR");
    if (shots.isEmpty()) GTEST_SKIP() << "VELTOR_SHOT_DIR not set";
    QTranslator* chinese = installQtTranslation(*QCoreApplication::instance());
    // Fixed folders, so that the menu and the prompt show the same paths on
    // every machine and no temporary folder's name; the prompt's side bar
    // shows the home folder "user".
    const testpile::PictureHome home;
    const std::filesystem::path pictures =
        std::filesystem::temp_directory_path() / "veltor-pictures";
    std::filesystem::remove_all(pictures);
    const auto place = [&](const char* pier, const std::string& name) {
        const std::filesystem::path into = pictures / "桩基数据" / pier;
        std::filesystem::create_directories(into);
        std::filesystem::copy_file(PilePath(), into / (name + ".CHT"));
        std::filesystem::copy_file(folder / "P3.CHD", into / (name + ".CHD"));
        return (into / (name + ".CHT")).string();
    };
    const std::string second = place("2号墩", "Q7");
    const std::string first = place("1号墩", "P3");
    ASSERT_TRUE(frame->OpenFile(second));
    ASSERT_TRUE(frame->OpenFile(first));

    QMenu* menu = fileMenu(*frame);
    menu->popup(frame->mapToGlobal(QPoint(0, frame->menuBar()->height())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    ASSERT_TRUE(menu->grab().save(QDir(shots).filePath(QStringLiteral("file-menu-recent.png"))));
    menu->close();

    std::filesystem::rename(first, first + ".moved");  // the quick save must ask
    answerModal<QFileDialog>(
        [&](QFileDialog* dialog) {
            dialog->resize(760, 460);
            QTest::qWait(100);
            EXPECT_TRUE(
                dialog->grab().save(QDir(shots).filePath(QStringLiteral("save-prompt.png"))));
            dialog->reject();
        },
        [&] { pressKey(*frame, Qt::Key_S); });
    QCoreApplication::removeTranslator(chinese);
    delete chinese;
    std::filesystem::remove_all(pictures);
}
