// The file commands in the window, driven by keys and mouse clicks: the
// quick save (Ctrl+S and the toolbar buttons), 新建 showing the empty
// document, the recent-file entries of the file menu
// kept between runs, a failed open that says why, the start with a file
// that does not open, the open prompt's folder and the status text of a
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
#include <filesystem>
#include <fstream>

#include "document/settings_file.h"
#include "document/veltor_doc.h"
#include "drawing/qt_text.h"
#include "files/file_kind.h"
#include "platform/messages.h"
#include "shell/command_table.h"
#include "shell/frame_commands.h"
#include "shell/frame_fixture.h"
#include "shell/start_up.h"
#include "shell/window_input.h"
#include "support/binary_fixture.h"
#include "support/pile_files.h"
#include "views/section_form.h"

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
    int pickOf(const std::string& path) {
        CVeltorDoc other(DocumentRole::Private);
        RecordingPort silent;
        other.SetPort(silent);
        EXPECT_TRUE(other.OnOpenDocument(path));
        return other.m_pSections[0]->GetNode(3)->m_nArrival;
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
        Rebuild();
    }
    void Rebuild() {
        frame.reset();
        doc = std::make_unique<CVeltorDoc>();
        road = nullptr;
        frame = BuildMainWindow(*doc);
        frame->resize(1200, 800);
        frame->show();
        activate(*frame);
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

    Rebuild();  // the next run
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
    Rebuild();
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
    ASSERT_TRUE(frame->OpenFile(SecondPile()));
    ASSERT_TRUE(frame->OpenFile(PilePath()));

    QMenu* menu = fileMenu(*frame);
    menu->popup(frame->mapToGlobal(QPoint(0, frame->menuBar()->height())));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    ASSERT_TRUE(menu->grab().save(QDir(shots).filePath(QStringLiteral("file-menu-recent.png"))));
    menu->close();

    std::filesystem::rename(PilePath(), PilePath() + ".moved");  // the quick save must ask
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
}
