// Printing on a printer's queue through the window, on a print system of
// the test's own (a private cupsd) whose default printer is "TKZ-Office":
// a job reaches the queue whole and a preview sends none; a queue that
// refuses jobs, is stopped or was deleted while the print dialog was open,
// and a print system gone while it was open, are said, naming the queue, by
// "打印" and by "连续打印"; a PDF file chosen in
// the dialog gets the job, not the default queue, and one printed because
// no printer could be reached is named. Skipped, with the reason,
// where no private cupsd can run.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTest>
#include <chrono>
#include <functional>

#include "platform/message_format.h"
#include "platform/messages.h"
#include "print/dlg_batch_print.h"
#include "print/modal.h"
#include "print/pagination.h"
#include "print/print_view.h"
#include "shell/command_table.h"
#include "shell/frame_fixture.h"
#include "shell/output_panes.h"
#include "support/private_cupsd.h"
#include "support/run_tool.h"

using namespace std::chrono_literals;

namespace {

constexpr char kQueue[] = "TKZ-Office";

// The pages pdfinfo counts in `path`, -1 when it counts none.
int PagesOfJob(const std::filesystem::path& path) {
    const std::string info = testtools::RunTool("pdfinfo '" + path.string() + "' 2>/dev/null");
    const size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

class PrintQueueTest : public FrameTest {
protected:
    // The queue is there before the window: its printer starts on it, as
    // on a machine whose default printer it is.
    void SetUp() override {
        if (!cups.Trouble().empty()) GTEST_SKIP() << cups.Trouble();
        ASSERT_TRUE(cups.AddQueue(kQueue, true));
        FrameTest::SetUp();
        OpenPile();
        frame->OnViewAnalysisOutput();
        QApplication::processEvents();
        doc->m_printSetup.printCurves = 1;
        doc->m_printSetup.printPointTable = 1;
        port.messages.clear();
    }
    int TotalPrintPages() {
        CPrintView* view = FindPrintView(*frame);
        return view ? TotalPages(view->m_pages, doc->m_printSetup) : -1;
    }
    // "打印", the print dialog handled by `act`.
    void Print(std::function<void(QPrintDialog&)> act) {
        OnNextModal<QPrintDialog>(std::move(act));
        frame->Action(cmd::kFilePrint)->trigger();
    }
    // "连续打印" of the open pile and a result file beside it, the print
    // dialog handled by `act`.
    void PrintContinuously(std::function<void(QPrintDialog&)> act) {
        {
            CVeltorDoc other{DocumentRole::Private};
            ASSERT_TRUE(other.OnOpenDocument(PilePath()));
            ASSERT_TRUE(other.OnSaveDocument((folder / "B7.CHP").string()));
        }
        OnNextModal<CDlgBatchPrint>([](CDlgBatchPrint& dialog) {
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                if (button->text() == QStringLiteral("确定"))
                    QTest::mouseClick(button, Qt::LeftButton);
        });
        OnNextModal<QPrintDialog>(std::move(act));
        frame->Action(cmd::kContinuousPrint)->trigger();
    }

    testpile::PrivateCupsd cups;
};

}  // namespace

// The one print through a real queue: the job the dialog sends to the
// default printer reaches it whole, and the preview before sends nothing.
TEST_F(PrintQueueTest, AJobReachesTheQueueAndAPreviewSendsNone) {
    OnNextModal<QPrintPreviewDialog>([](QPrintPreviewDialog& preview) { preview.reject(); });
    frame->Action(cmd::kFilePrintPreview)->trigger();
    EXPECT_EQ(cups.Jobs(kQueue, false), 0);

    QString offered;
    Print([&offered](QPrintDialog& dialog) {
        if (auto* printers = dialog.findChild<QComboBox*>(QStringLiteral("printers")))
            offered = printers->currentText();
        ClickPrint(dialog);
    });
    EXPECT_EQ(offered, QString::fromLatin1(kQueue));
    const auto jobs = cups.Captured(kQueue, 1, 20s);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_GT(TotalPrintPages(), 1);
    EXPECT_EQ(PagesOfJob(jobs[0]), TotalPrintPages());
    EXPECT_TRUE(port.messages.empty()) << Messages();
    EXPECT_EQ(doc->m_bPrinting, 0);
}

// The print dialog opens on the default queue; a PDF file chosen in it gets
// the whole run, and the queue nothing.
TEST_F(PrintQueueTest, APdfFileChosenInTheDialogGetsTheJobNotTheDefaultQueue) {
    const std::string pdf = (folder / "run.pdf").string();
    PrintContinuously(
        [&pdf](QPrintDialog& dialog) { AcceptPrintToPdf(dialog, QString::fromStdString(pdf)); });
    EXPECT_GT(PagesOfJob(pdf), 1);
    EXPECT_EQ(cups.Jobs(kQueue, false), 0);
    EXPECT_TRUE(port.messages.empty()) << Messages();
}

// With the print system gone before "打印", the dialog can offer only a PDF
// file: the job goes there, and the user is told that no printer could be
// reached and where the file is.
TEST_F(PrintQueueTest, WithoutAPrintSystemThePdfItPrintedIsNamed) {
    cups.Stop();
    const std::string pdf = (folder / "P.pdf").string();
    Print([&pdf](QPrintDialog& dialog) { AcceptPrintToPdf(dialog, QString::fromStdString(pdf)); });
    EXPECT_EQ(PagesOfJob(pdf), TotalPrintPages());
    EXPECT_EQ(port.messages,
              std::vector<std::string>{FormatMessage(msg::kPrintedToPdfWithoutPrinter, {pdf})});
}

namespace {

enum class PrintRoad { Print, Continuous };
enum class InDialog { Nothing, DeleteQueue, StopPrintSystem };

struct QueueTrouble {
    const char* name;
    PrintRoad road;
    // A command on the queue before the dialog (the tool, then its options
    // before the queue's name); none when empty.
    std::vector<std::string> before;
    InDialog inDialog;  // done while the dialog is open
    std::string_view message;
    int waiting;  // jobs the queue holds after; -1 when the system cannot say
};

void PrintTo(const QueueTrouble& trouble, std::ostream* out) { *out << trouble.name; }

class PrintQueueTroubleTest : public PrintQueueTest,
                              public testing::WithParamInterface<QueueTrouble> {};

const QueueTrouble kTroubles[] = {
    {"Rejecting", PrintRoad::Print, {"cupsreject"}, InDialog::Nothing, msg::kPrintQueueRejecting,
     0},
    {"Stopped", PrintRoad::Print, {"cupsdisable"}, InDialog::Nothing, msg::kPrintQueueStopped, 1},
    {"DeletedWhileTheDialogIsOpen", PrintRoad::Print, {}, InDialog::DeleteQueue,
     msg::kPrintQueueMissing, -1},
    // The job is handed over to a print system that no longer answers: it
    // may have queued the job as it went, so nothing is said to be unprinted.
    {"PrintSystemGoneWhileTheDialogIsOpen", PrintRoad::Print, {}, InDialog::StopPrintSystem,
     msg::kPrintNotConfirmed, -1},
    // A queue that says it takes jobs, but refuses this user's.
    {"NotTakenFromThisUser",
     PrintRoad::Print,
     {"lpadmin", "-o", testpile::kRefusesJobs, "-p"},
     InDialog::Nothing,
     msg::kPrintJobNotTaken,
     0},
    {"RejectingContinuous",
     PrintRoad::Continuous,
     {"cupsreject"},
     InDialog::Nothing,
     msg::kPrintQueueRejecting,
     0},
    {"StoppedContinuous",
     PrintRoad::Continuous,
     {"cupsdisable"},
     InDialog::Nothing,
     msg::kPrintQueueStopped,
     1},
    {"PrintSystemGoneContinuous", PrintRoad::Continuous, {}, InDialog::StopPrintSystem,
     msg::kPrintNotConfirmed, -1},
};

}  // namespace

// Nothing reaches the capture backend; the message names the queue; the
// marks of the job are cleared and a continuous run brings the pile back.
TEST_P(PrintQueueTroubleTest, IsSaidNamingTheQueue) {
    const QueueTrouble& trouble = GetParam();
    const std::string original = doc->m_strFilePath;
    if (!trouble.before.empty()) {
        std::vector<std::string> arguments(trouble.before.begin() + 1, trouble.before.end());
        arguments.push_back(kQueue);
        ASSERT_TRUE(cups.Admin(trouble.before.front(), arguments));
    }
    const auto act = [this, &trouble](QPrintDialog& dialog) {
        if (trouble.inDialog == InDialog::DeleteQueue) {
            EXPECT_TRUE(cups.Admin("lpadmin", {"-x", kQueue}));
        }
        if (trouble.inDialog == InDialog::StopPrintSystem) cups.Stop();
        ClickPrint(dialog);
    };
    if (trouble.road == PrintRoad::Print)
        Print(act);
    else
        PrintContinuously(act);

    EXPECT_EQ(port.messages, std::vector<std::string>{FormatMessage(trouble.message, {kQueue})});
    EXPECT_EQ(cups.Jobs(kQueue, true), trouble.waiting);
    EXPECT_TRUE(cups.Captured(kQueue, 1, 0ms).empty());
    EXPECT_EQ(doc->m_bPrinting, 0);
    EXPECT_EQ(doc->m_strFilePath, original);
}

INSTANTIATE_TEST_SUITE_P(Queues, PrintQueueTroubleTest, testing::ValuesIn(kTroubles),
                         [](const testing::TestParamInfo<QueueTrouble>& info) {
                             return std::string(info.param.name);
                         });
