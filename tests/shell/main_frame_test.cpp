/*
 * Drives a main frame built by the FrameTest fixture through its commands and checks what a user
 * would notice: title, visible bars, enabled and checked items, prompts and files written. A test
 * typically opens a pile, calls a handler or triggers its action, then reads the frame, the
 * document and the counters kept by `road`, such as opens, rebuilds, merge-backs and settings
 * writes. Questions and file prompts are answered through `port`, whose answers must be queued
 * before the command that asks for them. `port` also records the messages, questions and view
 * calls that the tests compare afterwards. Several tests depend on the order of mode switches,
 * because some menu states carry over from the mode before.
 */
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QMimeData>
#include <QScreen>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <fstream>

#include "analysis/standard_classes.h"
#include "files/crs_hl_file.h"
#include "platform/data_folder.h"
#include "platform/file_error.h"
#include "platform/messages.h"
#include "shell/command_table.h"
#include "shell/dock_width.h"
#include "shell/frame_fixture.h"
#include "shell/menu_state.h"
#include "shell/veltor_app.h"
#include "support/pile_builder.h"
#include "support/pile_files.h"
#include "views/section_form.h"

namespace {
// Dereferences the action directly, so `id` must belong to an existing action. The next test but
// one asserts that for the whole command table.
bool enabled(const CMainFrame& frame, int id) { return frame.Action(id)->isEnabled(); }
}  // namespace

TEST_F(FrameTest, StartsUntitledInTheWaveTrainSetWithNothingToAnalyse) {
    EXPECT_EQ(frame->windowTitle().toStdString(), msg::kProductTitle);
    EXPECT_EQ(frame->ShownSet(), PaneSet::WaveTrain);
    EXPECT_FALSE(enabled(*frame, cmd::kViewAnalysisOutput));
    EXPECT_TRUE(frame->SectionBar()->isVisible());
    EXPECT_FALSE(frame->OutputBar()->isVisible());
    EXPECT_TRUE(frame->NormalToolBar()->isVisible());
    EXPECT_FALSE(frame->OutputToolBar()->isVisible());
    // Separators are actions too in Qt, so both count: 13 + 12 = 25 entries here and 12 + 11 = 23
    // on the output bar. Adding one button with its separator shifts a sum by two.
    EXPECT_EQ(frame->NormalToolBar()->actions().size(), 13 + 12);  // buttons and separators
    EXPECT_EQ(frame->OutputToolBar()->actions().size(), 12 + 11);

    // The wave train is already shown, so the pane set could not reveal an unwanted switch. The
    // switch counter and the settings counter can, and both must stay at zero.
    frame->Action(cmd::kViewWaveTrain)->trigger();  // without a file: nothing happens
    EXPECT_EQ(theApp.m_nViewSwitchCount, 0);
    EXPECT_EQ(road->settingsWrites, 0);

    // Unlike the wave train command, this one works without a file, and the switch shows in both
    // the pane set and `m_nViewKind`.
    frame->Action(cmd::kViewDataTable)->trigger();  // the empty data table
    EXPECT_EQ(frame->ShownSet(), PaneSet::DataTable);
    EXPECT_EQ(theApp.m_nViewKind, 1);
}

TEST_F(FrameTest, EveryCommandIsPresentAndThoseNeedingAPileAreGreyedWithoutOne) {
    for (const CommandSpec& command : allCommands()) {
        SCOPED_TRACE(command.id);
        // A fatal assertion, because the checks after the loop dereference actions and would crash
        // on a missing one.
        ASSERT_NE(frame->Action(command.id), nullptr);
    }
    for (int id : {cmd::kExportExcel, cmd::kUndo, cmd::kRedo, cmd::kSoftFilter, cmd::kEditCopy,
                   cmd::kEditPaste, cmd::kCutSelection})
        EXPECT_FALSE(enabled(*frame, id)) << id;
    EXPECT_TRUE(enabled(*frame, cmd::kFileOpen));
    EXPECT_TRUE(enabled(*frame, cmd::kAppAbout));
}

// "检测参数状态" and "导出测点波形" reach the document from their menu items:
// the dialog is run, and the current point's wave is written where the
// user chose (the export is offered in the wave-train mode only).
TEST_F(FrameTest, TestParametersAndPointWaveExportRunFromTheMenu) {
    OpenPile();
    // Brings the enabled states up to date before they are read. The assertion that follows
    // matters because a QAction disabled through setEnabled(false) ignores trigger(), and the
    // later check would then fail without showing why.
    frame->UpdateCommandStates();
    ASSERT_TRUE(enabled(*frame, cmd::kTestParameters));
    frame->Action(cmd::kTestParameters)->trigger();
    EXPECT_NE(std::find(port.viewCalls.begin(), port.viewCalls.end(), "runTestParametersDialog"),
              port.viewCalls.end());

    ASSERT_TRUE(enabled(*frame, cmd::kExportPointWave));
    const std::string picture = (folder / "P3-wave.bmp").string();
    // Queued before the trigger, since the export asks for its file name while the command is
    // running.
    port.filePrompts.push_back(picture);
    frame->Action(cmd::kExportPointWave)->trigger();
    // The recorded call has the form name:path:section:point, so section 0 and point 4 would end
    // in ":0:4". Both numbers are read after the export, from the document's current position.
    const std::string expected = "exportWavePicture:" + picture + ":" +
                                 std::to_string(doc->m_nCurSection) + ":" +
                                 std::to_string(doc->m_nCurPoint);
    EXPECT_NE(std::find(port.viewCalls.begin(), port.viewCalls.end(), expected),
              port.viewCalls.end());
}

// Walks the modes in an order where each step is a real change: the frame starts in the wave
// train, goes to the data table, then to analysis output, and back to the wave train.
TEST_F(FrameTest, MenuStateFollowsTheModeTable) {
    OpenPile();
    struct Step {
        const char* name;
        // The handlers are called directly rather than through their actions. The wave train
        // action is greyed in analysis output, so triggering it would not make the last step.
        void (CMainFrame::*command)();
        ViewMode mode;
    } steps[] = {
        {"data table", &CMainFrame::OnViewDataTable, ViewMode::DataTable},
        {"analysis output", &CMainFrame::OnViewAnalysisOutput, ViewMode::AnalysisOutput},
        {"wave train", &CMainFrame::OnViewWaveTrain, ViewMode::WaveTrain},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        (frame.get()->*step.command)();
        ASSERT_EQ(frame->CurrentMode(), step.mode);
        for (const MenuStateRow& row : menuStateTable()) {
            const ItemState state = row.in(step.mode);
            // A Keep row has no fixed state for this mode; its result depends on the mode before,
            // so there is nothing to compare here. The next test covers that case.
            if (state == ItemState::Keep) continue;
            SCOPED_TRACE(row.id);
            EXPECT_EQ(frame->ModeAllows(row.id), state == ItemState::On);
        }
        // Commands with their work and no rule of their own show the table's state.
        for (int id : {cmd::kSectionBar, cmd::kOutputBar, cmd::kViewReturnMain, cmd::kCurveSmooth})
            EXPECT_EQ(enabled(*frame, id), frame->ModeAllows(id)) << id;
        // The mode commands' own rules: normal modes only out of analysis
        // output, analysis output whenever a file is open.
        const bool output = step.mode == ViewMode::AnalysisOutput;
        // Leaving analysis output from the menu goes through `kViewReturnMain`, as the return test
        // below does, which is why both normal modes can be greyed here.
        EXPECT_EQ(enabled(*frame, cmd::kViewWaveTrain), !output);
        EXPECT_EQ(enabled(*frame, cmd::kViewDataTable), !output);
        EXPECT_TRUE(enabled(*frame, cmd::kViewAnalysisOutput));
    }
}

// Enters the data table twice from different modes and expects different answers for the same
// item. A table that gave the data table a fixed state for the soft filter would fail one of the
// two checks.
TEST_F(FrameTest, UnlistedModeStateIsKeptFromTheModeBefore) {
    OpenPile();
    frame->OnViewDataTable();  // from the wave train: "软件滤波" stays offered
    EXPECT_TRUE(frame->ModeAllows(cmd::kSoftFilter));
    frame->OnViewAnalysisOutput();
    frame->OnViewDataTable();  // from analysis output: it stays greyed
    EXPECT_FALSE(frame->ModeAllows(cmd::kSoftFilter));
    EXPECT_FALSE(frame->ModeAllows(cmd::kAmpFollowsTime));
    EXPECT_FALSE(frame->ModeAllows(cmd::kDigitalFilter));
}

TEST_F(FrameTest, AnalysisOutputRebuildsOnceAndMergesBackOnce) {
    OpenPile();
    doc->m_nCurSection = 1;
    frame->OnViewAnalysisOutput();
    // Moves the section so that a second entry which saved it again would be noticed:
    // `m_nSavedSection` would become 2 instead of staying 1.
    doc->m_nCurSection = 2;
    frame->OnViewAnalysisOutput();  // a second entry only repeats the bars
    EXPECT_EQ(road->rebuilds, 1);
    EXPECT_EQ(road->outputFlagsEntering, 1);
    EXPECT_EQ(frame->m_nSavedSection, 1);
    EXPECT_EQ(frame->ShownSet(), PaneSet::Output);
    EXPECT_TRUE(frame->OutputBar()->isVisible());
    EXPECT_FALSE(frame->SectionBar()->isVisible());
    EXPECT_TRUE(frame->OutputToolBar()->isVisible());
    EXPECT_FALSE(frame->NormalToolBar()->isVisible());
    EXPECT_FALSE(frame->Action(cmd::kSectionBar)->isChecked());

    // The copies are the document's own; what the output edits stays.
    ASSERT_EQ(doc->m_pOutSections[0]->GetCount(), doc->m_pSections[0]->GetCount());
    // Set after the output copies were made, so the copies still hold the old value and a merge
    // that copied this field back would lose the edit. 3.125 is exact in binary floating point,
    // which makes the equality check below reliable.
    doc->m_pSections[0]->m_fSpeedCritical = 3.125f;

    const std::filesystem::path settings = platform::dataFolder() / "veltor.ini";
    // Clears any earlier settings file, so that its existence afterwards proves it was written on
    // the way out. Removing a file that is not there is no error.
    std::filesystem::remove(settings);
    frame->OnViewWaveTrain();
    // The repeated call must not merge a second time; the counter below stays at 1.
    frame->OnViewWaveTrain();
    EXPECT_EQ(road->mergeBacks, 1);
    EXPECT_EQ(doc->m_pSections[0]->m_fSpeedCritical, 3.125f);
    // Section 1 was current at the first entry, so it comes back even though 2 was selected while
    // in analysis output.
    EXPECT_EQ(doc->m_nCurSection, 1);
    EXPECT_TRUE(std::filesystem::exists(settings));
    EXPECT_EQ(frame->ShownSet(), PaneSet::WaveTrain);
    EXPECT_TRUE(frame->SectionBar()->isVisible());
    EXPECT_FALSE(frame->OutputBar()->isVisible());
    EXPECT_TRUE(frame->NormalToolBar()->isVisible());
    EXPECT_EQ(theApp.m_bAnalysisOutput, 0);
}

TEST_F(FrameTest, EveryModeCommandWritesTheSettings) {
    OpenPile();
    // Taken after opening, so that writes made before the mode commands do not count. The repeated
    // entry into analysis output still adds one, although it rebuilds nothing: four calls, four
    // writes.
    const int before = road->settingsWrites;
    frame->OnViewDataTable();
    frame->OnViewAnalysisOutput();
    frame->OnViewAnalysisOutput();
    frame->OnViewWaveTrain();
    EXPECT_EQ(road->settingsWrites, before + 4);
}

TEST_F(FrameTest, ReturnGoesBackToTheModeItCameFromWithTheSavedSection) {
    OpenPile();
    frame->OnViewDataTable();
    doc->m_nCurSection = 2;
    frame->OnViewAnalysisOutput();
    // Differs from the section saved on entry, so finding 2 after the return shows it was restored
    // and not merely left alone.
    doc->m_nCurSection = 0;
    frame->Action(cmd::kViewReturnMain)->trigger();
    EXPECT_EQ(frame->ShownSet(), PaneSet::DataTable);
    EXPECT_EQ(doc->m_nCurSection, 2);
    EXPECT_EQ(road->mergeBacks, 1);

    // A second round from the other normal mode shows that the mode to return to is recorded on
    // each entry. A value left over from the first round would lead to the data table.
    frame->OnViewWaveTrain();
    frame->OnViewAnalysisOutput();
    frame->OnViewReturnMain();
    EXPECT_EQ(frame->ShownSet(), PaneSet::WaveTrain);
}

// One menu item governs both toolbars. Hiding it in a normal mode must also hide the output
// toolbar, and showing it again in analysis output must bring back the normal one after the
// switch.
TEST_F(FrameTest, HiddenToolbarStaysHiddenAcrossModesUntilShownAgain) {
    OpenPile();
    frame->Action(cmd::kViewToolBar)->trigger();
    EXPECT_FALSE(frame->NormalToolBar()->isVisible());
    frame->OnViewAnalysisOutput();
    EXPECT_FALSE(frame->OutputToolBar()->isVisible());
    EXPECT_FALSE(frame->Action(cmd::kViewToolBar)->isChecked());
    frame->Action(cmd::kViewToolBar)->trigger();
    EXPECT_TRUE(frame->OutputToolBar()->isVisible());
    frame->OnViewWaveTrain();
    EXPECT_TRUE(frame->NormalToolBar()->isVisible());
    EXPECT_FALSE(frame->OutputToolBar()->isVisible());
}

TEST_F(FrameTest, OpeningShowsTheSectionsAndTheFileInTheTitle) {
    OpenPile();
    EXPECT_EQ(road->opens, 1);
    EXPECT_EQ(doc->m_nCurSection, 0);
    // The title carries the file name without its folder, while `m_strFilePath` holds the full
    // path.
    EXPECT_EQ(frame->windowTitle().toStdString(),
              std::string(msg::kProductTitle) + "    —    P3.CHT");
    EXPECT_EQ(frame->SectionForm()->SectionCombo()->currentText(), QStringLiteral("1-2"));
    EXPECT_EQ(frame->SectionForm()->PileNumberEdit()->text(), QStringLiteral("P3"));
    EXPECT_TRUE(enabled(*frame, cmd::kViewAnalysisOutput));
}

TEST_F(FrameTest, DroppedFileTakesTheOpenRoad) {
    QMimeData data;
    // The web address comes first on purpose: it names no local file, so the drop has to pass over
    // it and open the second entry. One counted open shows that the first was not tried as a file.
    data.setUrls({QUrl(QStringLiteral("https://example.com/P3.CHT")),
                  QUrl::fromLocalFile(QString::fromStdString(PilePath()))});
    EXPECT_TRUE(frame->OpenDropped(data));
    EXPECT_EQ(road->opens, 1);
    EXPECT_EQ(doc->m_nCurSection, 0);
}

TEST_F(FrameTest, CorruptFileShowsTheReadersMessageAndKeepsTheOpenPile) {
    OpenPile();
    const std::string pileNo = doc->m_header.m_strPileNo;
    const int points = doc->m_pSections[0]->GetCount();
    const std::string title = frame->windowTitle().toStdString();

    // A keyword text cut off in its header.
    const std::filesystem::path bad = folder / "cut.CHT";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the reader opens it. Binary mode keeps the \r\n pairs exactly as written on
    // every platform.
    std::ofstream(bad, std::ios::binary)
        << "PLTKZ_CrsHlDat_DatFormat:\r\nPLTKZ_CrsHlDat_HeaderPara:\r\nPIPENUM  :9";
    std::string expected;
    // Runs the reader directly on the same file to learn its message, so the test does not repeat
    // the wording. The scratch pile receives whatever was parsed before the failure, leaving the
    // open document untouched.
    try {
        testpile::LoadedPile scratch;
        CCrsHlFile reader(bad.string());
        reader.ReadTextDataFile(scratch.header, scratch.pointers());
    } catch (const FileError& error) {
        expected = error.text();
    }
    ASSERT_FALSE(expected.empty()) << "the reader accepted the damaged file";

    EXPECT_FALSE(frame->OpenFile(bad.string()));
    // Must stop the test on a wrong count, because the next line indexes the first message.
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0], expected);
    EXPECT_EQ(doc->m_header.m_strPileNo, pileNo);
    EXPECT_EQ(doc->m_pSections[0]->GetCount(), points);
    EXPECT_EQ(doc->m_strFilePath, PilePath());
    EXPECT_EQ(frame->windowTitle().toStdString(), title);
}

TEST_F(FrameTest, ClosingAModifiedPileAsksAndYesWithACancelledPromptKeepsIt) {
    OpenPile();
    // Without the mark the close would go through with no question, as the unmodified pile test
    // shows.
    road->SetModified(true);
    port.answers = {PortAnswer::Yes};  // and no file chosen in the save prompt
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(frame->isVisible());
    ASSERT_EQ(port.questions.size(), 1u);
    EXPECT_EQ(port.questions[0], msg::kAskSaveModified);
    // The result-file prompt proposes the pile's name without its extension.
    ASSERT_EQ(port.savePrompts.size(), 1u);
    EXPECT_EQ(port.savePrompts[0].first, msg::kFilterCloseSave);
    EXPECT_EQ(port.savePrompts[0].second, (folder / "P3").string());
    EXPECT_EQ(doc->m_nCurSection, 0);
    EXPECT_EQ(doc->m_header.m_strPileNo, "P3");
    // The mark has to survive the cancelled save, or the next close would not ask again and the
    // changes would be lost silently.
    EXPECT_TRUE(road->IsModified());

    port.answers = {PortAnswer::Cancel};
    EXPECT_FALSE(frame->close());

    // Yes and a chosen file whose save fails: the window, the data and the
    // modified mark stay.
    port.answers = {PortAnswer::Yes};
    // The parent folder does not exist, so the save cannot create its file and the failure is
    // reported as one more message.
    port.filePrompts = {(folder / "no such folder" / "P3.CHP").string()};
    const size_t messagesBefore = port.messages.size();
    EXPECT_FALSE(frame->close());
    EXPECT_EQ(port.messages.size(), messagesBefore + 1);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_TRUE(road->IsModified());
    EXPECT_EQ(doc->m_strFilePath, PilePath());

    // Declining the save lets the window close, and the name proposed earlier must not have turned
    // into a file.
    port.answers = {PortAnswer::No};
    EXPECT_TRUE(frame->close());
    EXPECT_FALSE(frame->isVisible());
    EXPECT_FALSE(std::filesystem::exists(folder / "P3.CHP"));
}

TEST_F(FrameTest, ClosingAModifiedPileWithYesSavesTheChosenFileAndCloses) {
    OpenPile();
    doc->SetModifiedFlag(true);
    const std::filesystem::path saved = folder / "saved.CHP";
    port.answers = {PortAnswer::Yes};
    port.filePrompts = {saved.string()};
    // Any messages the frame reported are printed on failure, which tells a refused close from a
    // failed save.
    EXPECT_TRUE(frame->close()) << Messages();
    EXPECT_TRUE(std::filesystem::exists(saved));
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(FrameTest, ClosingWithYesAndANameWithoutExtensionWritesAResultFile) {
    OpenPile();
    doc->SetModifiedFlag(true);
    port.answers = {PortAnswer::Yes};
    port.filePrompts = {(folder / "NAME").string()};
    EXPECT_TRUE(frame->close()) << Messages();
    // The extension is added to the typed name, so NAME becomes NAME.CHP. The document's path must
    // be the completed name too, not the one the prompt returned.
    EXPECT_TRUE(std::filesystem::exists(folder / "NAME.CHP"));
    EXPECT_FALSE(std::filesystem::exists(folder / "NAME"));
    EXPECT_EQ(doc->m_strFilePath, (folder / "NAME.CHP").string());
}

// Answering No gives up the changes in favour of the new file, but that file never loads. The old
// pile is still open with its unsaved changes, so its mark must remain.
TEST_F(FrameTest, OpeningAnotherFileAfterNoKeepsTheModifiedMarkWhenItFails) {
    OpenPile();
    doc->SetModifiedFlag(true);
    port.answers = {PortAnswer::No};
    EXPECT_FALSE(frame->OpenFile((folder / "missing.CHT").string()));
    EXPECT_TRUE(doc->IsModified());  // closing asks again
    EXPECT_EQ(doc->m_strFilePath, PilePath());
}

TEST_F(FrameTest, SaveResultWritesAResultFileThatReopens) {
    OpenPile();
    const int points = doc->m_pSections[0]->GetCount();
    doc->SetModifiedFlag(true);
    const std::filesystem::path result = folder / "P3 result.CHP";
    port.filePrompts = {result.string()};
    ASSERT_TRUE(enabled(*frame, cmd::kSaveResult));
    frame->Action(cmd::kSaveResult)->trigger();
    ASSERT_TRUE(std::filesystem::exists(result)) << Messages();
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(doc->m_strFilePath, result.string());

    // Builds the frame anew before reopening, so that the pile number and point count have to come
    // from the saved file. `points` is a plain copy and stays valid across this.
    MakeFrame();
    ASSERT_TRUE(frame->OpenFile(result.string())) << Messages();
    EXPECT_EQ(doc->m_header.m_strPileNo, "P3");
    EXPECT_EQ(doc->m_pSections[0]->GetCount(), points);
    EXPECT_EQ(frame->SectionForm()->PileNumberEdit()->text(), QStringLiteral("P3"));
}

TEST_F(FrameTest, UndoAndRedoFollowTheDocumentsHistory) {
    OpenPile();
    EXPECT_FALSE(enabled(*frame, cmd::kUndo));
    EXPECT_FALSE(enabled(*frame, cmd::kRedo));
    ASSERT_TRUE(enabled(*frame, cmd::kAutoPick));
    frame->Action(cmd::kAutoPick)->trigger();  // one undo step
    // Fatal, because the rest of the test needs a recorded step; without one the undo item would
    // stay greyed and its trigger would do nothing.
    ASSERT_TRUE(doc->m_undo.CanUndo()) << Messages();
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(enabled(*frame, cmd::kUndo));
    EXPECT_FALSE(enabled(*frame, cmd::kRedo));

    // With a single step in the history, undoing it empties the undo side and fills the redo side,
    // and redoing swaps them back. The enabled states are read without an explicit refresh, so the
    // commands themselves must update them.
    frame->Action(cmd::kUndo)->trigger();
    EXPECT_FALSE(enabled(*frame, cmd::kUndo));
    EXPECT_TRUE(enabled(*frame, cmd::kRedo));
    frame->Action(cmd::kRedo)->trigger();
    EXPECT_TRUE(enabled(*frame, cmd::kUndo));
    EXPECT_FALSE(enabled(*frame, cmd::kRedo));

    frame->OnViewAnalysisOutput();  // auto judge is a wave-train command
    EXPECT_FALSE(enabled(*frame, cmd::kAutoPick));
}

TEST_F(FrameTest, UnmodifiedPileClosesWithoutAQuestion) {
    OpenPile();
    EXPECT_TRUE(frame->close());
    EXPECT_TRUE(port.questions.empty());
}

TEST_F(FrameTest, CloseDuringAPrintPreviewOnlyEndsThePreview) {
    OpenPile();
    road->SetModified(true);
    bool previewShown = true;
    frame->endPreviewOnClose = [&] {
        // Reports whether a preview was showing and marks it ended. The first close gets true and
        // stops there without a question; the second gets false and goes on to the usual question
        // about changes.
        const bool wasShown = previewShown;
        previewShown = false;
        return wasShown;
    };
    EXPECT_FALSE(frame->close());
    EXPECT_TRUE(port.questions.empty());
    port.answers = {PortAnswer::No};
    EXPECT_TRUE(frame->close());
    EXPECT_EQ(port.questions.size(), 1u);
}

TEST_F(FrameTest, SavedStandardBecomesTheDocumentsStandardAndIsChecked) {
    MakeFrame(2);
    // The cast yields null for any other class, so this checks the type of the standard object and
    // not just that one exists.
    EXPECT_NE(dynamic_cast<CAlgorithm_JGJ106_2014*>(doc->m_pAlgorithm.get()), nullptr);
    EXPECT_TRUE(frame->Action(32795)->isChecked());
    EXPECT_FALSE(frame->Action(32797)->isChecked());

    MakeFrame(11);  // outside 1..10: the document's object stays, nothing checked
    EXPECT_NE(dynamic_cast<CAlgorithm_JTGF81012004*>(doc->m_pAlgorithm.get()), nullptr);
    for (const StandardCommand& standard : standardCommands())
        EXPECT_FALSE(frame->Action(standard.id)->isChecked()) << standard.id;
}

TEST_F(FrameTest, DockedBarsTakeTheWidthOfTheScreenDpi) {
    // Rounded to a whole number because the width functions are compared for exact pixel equality
    // below.
    const int dpi = qRound(frame->screen()->logicalDotsPerInchX());
    // Lets pending layout work run first; the width read before that could still be the one from
    // before the bar was laid out.
    QApplication::processEvents();
    EXPECT_EQ(frame->SectionBar()->width(), sectionBarWidth(dpi));
    OpenPile();
    frame->OnViewAnalysisOutput();
    QApplication::processEvents();
    EXPECT_EQ(frame->OutputBar()->width(), outputBarWidth(dpi));
    frame->OnViewWaveTrain();
    QApplication::processEvents();
    EXPECT_EQ(frame->SectionBar()->width(), sectionBarWidth(dpi));
}
