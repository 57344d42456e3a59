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
#include "shell/frame_fixture.h"
#include "shell/output_panes.h"

namespace {

class PrintJobCommandsTest : public FrameTest {
protected:
    // The window's own port, the generated pile in analysis output.
    void SetUp() override {
        FrameTest::SetUp();
        frame.reset();
        frame = std::make_unique<CMainFrame>(*doc);
        frame->resize(1200, 800);
        frame->show();
        pile = printpiles::LoadThreeTube(*doc);
        doc->m_strFilePath = "/piles/P3.CHT";
        frame->RefreshFromDocument();
        frame->OnViewAnalysisOutput();
        QApplication::processEvents();
        doc->m_printSetup.printCurves = 1;
        doc->m_printSetup.printPointTable = 1;
    }
    std::unique_ptr<testpile::BuiltPile> pile;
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
