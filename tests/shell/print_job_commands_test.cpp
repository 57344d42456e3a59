// The frame's print commands: "打印预览" paints every page of the job into
// the preview, "打印" cancelled prints nothing; both leave the document's
// printing marks clear.
#include "shell/print_job_commands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>

#include "../print/print_piles.h"
#include "print/modal.h"
#include "print/print_view.h"
#include "shell/command_table.h"
#include "shell/output_frame_fixture.h"
#include "shell/output_panes.h"

namespace {

class PrintJobCommandsTest : public OutputFrameTest {
protected:
    // The window's own port, the generated pile in analysis output.
    void SetUp() override {
        OutputFrameTest::SetUp();
        PutPile(+[](CVeltorDoc& doc) { return printpiles::LoadThreeTube(doc); });
        frame->OnViewAnalysisOutput();
        QApplication::processEvents();
        doc->m_printSetup.printCurves = 1;
        doc->m_printSetup.printPointTable = 1;
    }
};

}  // namespace

TEST_F(PrintJobCommandsTest, PreviewPaintsEveryPageOfTheJob) {
    CPrintView* view = FindPrintView(*frame);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(frame->Action(cmd::kFilePrintPreview)->isEnabled());
    OnNextModal<QPrintPreviewDialog>([](QPrintPreviewDialog& dialog) { dialog.reject(); });
    frame->Action(cmd::kFilePrintPreview)->trigger();
    const int total = TotalPages(view->m_pages, doc->m_printSetup);
    EXPECT_GT(total, 1);
    EXPECT_EQ(view->m_nLastPrintedPages, total);
    EXPECT_EQ(doc->m_bPrinting, 0);
    EXPECT_EQ(doc->m_nPreviewMark, 0);
}

TEST_F(PrintJobCommandsTest, CancelledPrintDialogPrintsNothing) {
    CPrintView* view = FindPrintView(*frame);
    ASSERT_NE(view, nullptr);
    OnNextModal<QPrintDialog>([](QPrintDialog& dialog) { dialog.reject(); });
    frame->Action(cmd::kFilePrint)->trigger();
    EXPECT_EQ(view->m_nLastPrintedPages, 0);
    EXPECT_GT(TotalPages(view->m_pages, doc->m_printSetup), 1);
    EXPECT_EQ(doc->m_bPrinting, 0);
}
