// "连续打印" through the main window: the continuous-print dialog lists the
// result files beside the open pile; cancelling the print dialog that
// follows ends the run and brings the open pile back, modified as it was.
#include "shell/report_output_commands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPrintDialog>
#include <QPushButton>
#include <QTest>

#include "print/dlg_batch_print.h"
#include "print/modal.h"
#include "print/print_view.h"
#include "shell/command_table.h"
#include "shell/frame_fixture.h"
#include "shell/output_panes.h"

TEST_F(FrameTest, ContinuousPrintCancelledAtThePrintDialogRestoresThePile) {
    OpenPile();
    const std::string original = doc->m_strFilePath;
    {
        // A second document saves the same pile as B7.CHP into the test's folder, which gives the
        // run a result file to list. The open document keeps its own path.
        CVeltorDoc other{DocumentRole::Private};
        ASSERT_TRUE(other.OnOpenDocument(original));
        ASSERT_TRUE(other.OnSaveDocument((folder / "B7.CHP").string()));
    }
    EXPECT_FALSE(frame->Action(cmd::kContinuousPrint)->isEnabled());  // wave train shown
    frame->OnViewAnalysisOutput();
    QApplication::processEvents();
    ASSERT_TRUE(frame->Action(cmd::kContinuousPrint)->isEnabled());
    doc->m_printSetup.printCurves = 1;
    // Set before the run so that the IsModified check at the end can tell a restored flag from one
    // lost when the run opened another file.
    doc->SetModifiedFlag(true);

    std::vector<std::string> listed;
    // Both handlers are set up before the trigger, because the dialogs are modal and come up while
    // it runs. This one clicks "确定" to move the run on to the print dialog.
    OnNextModal<CDlgBatchPrint>([&listed](CDlgBatchPrint& dialog) {
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == QStringLiteral("确定")) {
                QTest::mouseClick(button, Qt::LeftButton);
                break;
            }
    });
    bool printDialogShown = false;
    OnNextModal<QPrintDialog>([&](QPrintDialog& dialog) {
        printDialogShown = true;
        // Copied while the print dialog is up, since the document's list is empty again once the
        // run has ended.
        listed = doc->m_batchFiles;
        EXPECT_EQ(doc->m_strFilePath, (folder / "B7.CHP").string());  // first file open
        dialog.reject();
    });
    frame->Action(cmd::kContinuousPrint)->trigger();

    EXPECT_TRUE(printDialogShown);
    EXPECT_EQ(listed, std::vector<std::string>{(folder / "B7.CHP").string()});
    CPrintView* view = FindPrintView(*frame);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->m_bContinuousPrint, 0);
    // B7.CHP was the open file during the print dialog, so the original path here shows that the
    // run switched back.
    EXPECT_EQ(doc->m_strFilePath, original);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->m_batchFiles.empty());
    EXPECT_EQ(doc->m_bPrinting, 0);
    EXPECT_EQ(frame->CurrentMode(), ViewMode::AnalysisOutput);
}
