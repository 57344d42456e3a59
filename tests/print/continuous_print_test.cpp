// Continuous printing: generated piles written as files, printed one after
// the other into one PDF through the print dialog, read back with pdftotext;
// the pile open before the run comes back with its path, sections and
// modified flag, and its temporary copy is gone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "document/veltor_doc.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "modal.h"
#include "pdf_read_back.h"
#include "print/print_view.h"
#include "support/pile_document.h"
#include "support/pile_files.h"
#include "support/recording_port.h"

namespace {

using pdfread::RunTool;

// The last non-empty line of each page of the PDF: the page number.
std::vector<std::string> PageNumbers(const std::string& pdf) {
    // The -layout option keeps the text in its place on the page, so a number at the foot comes
    // out as the page's last line.
    const std::string text = RunTool("pdftotext -layout '" + pdf + "' -");
    std::vector<std::string> numbers;
    size_t from = 0;
    // pdftotext ends each page with a form feed, so every feed found closes one page. Text after
    // the last feed is ignored, and a page without text still adds an empty string, which keeps
    // the index equal to the page.
    for (size_t feed; (feed = text.find('\f', from)) != std::string::npos; from = feed + 1) {
        std::string last;
        std::istringstream lines(text.substr(from, feed - from));
        for (std::string line; std::getline(lines, line);) {
            // Trimming first turns a line of blanks into an empty one, which then cannot replace
            // the number found above it.
            line = std::regex_replace(line, std::regex("^\\s+|\\s+$"), "");
            if (!line.empty()) last = line;
        }
        numbers.push_back(last);
    }
    return numbers;
}

// The count is the number of entries, not the last number: Sequence(3, 2) gives "3" and "4".
std::vector<std::string> Sequence(int from, int count) {
    std::vector<std::string> numbers;
    for (int n = from; n < from + count; ++n) numbers.push_back(std::to_string(n));
    return numbers;
}

// A batch test follows the program's order: open a pile, set m_batchFiles, call
// SaveBeforeBatchPrint to keep the open pile, open the first file of the batch, then Run. Keeping
// must come before that second open, which replaces the pile in doc.
class ContinuousPrintTest : public testing::Test {
protected:
    void SetUp() override {
        folder = testpile::FreshFolder("continuous");
        doc.SetPort(port);
        // A reference into doc, so these settings hold for the batch run and are what PagesOf
        // copies.
        PrintSettings& settings = doc.m_printSetup;
        settings.printCurves = 1;
        settings.printPointTable = 1;
        settings.printPageNumbers = 1;
        settings.pageNumberPosition = 1;
        view = std::make_unique<CPrintView>(doc);
    }
    // A pile of `length` metres written as name.CHT; longer piles have more
    // point-table pages.
    std::string WritePile(const std::string& name, float length) {
        auto pile = testpile::BuildPile(testpile::ZonedPileSpec(length, 0.02f));
        // The pile number equals the file name, so a test can tell from the header which pile is
        // in the document.
        pile->header.m_strPileNo = name;
        const std::filesystem::path path = folder / (name + ".CHT");
        testpile::WriteKeywordPile(*pile, path);
        return path.string();
    }
    // The pages one file prints on its own.
    int PagesOf(const std::string& path) {
        // A document and view of its own leave the fixture's open pile and batch state alone. The
        // settings are copied at the moment of the call, so a test must change them before it
        // counts pages.
        CVeltorDoc single{DocumentRole::Private};
        single.m_printSetup = doc.m_printSetup;
        EXPECT_TRUE(single.OnOpenDocument(path));
        CPrintView alone(single);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(InTemporary("alone.pdf")));
        alone.PrintDocument(printer);
        return alone.m_nLastPrintedPages;
    }
    // Runs the batch to its end and returns what StartContinuousPrint returns. With accept false
    // the print dialog is rejected instead.
    bool Run(const std::string& pdf, bool accept = true) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFileName(QString::fromStdString(pdf));
        // Armed before the run, because StartContinuousPrint blocks while the dialog is open. The
        // path is captured by value, so the handler does not depend on the caller's string.
        OnNextModal<QPrintDialog>([accept, pdf](QPrintDialog& dialog) {
            if (accept)
                AcceptPrintToPdf(dialog, QString::fromStdString(pdf));
            else
                dialog.reject();
        });
        return view->StartContinuousPrint(0, printer);
    }
    std::string InTemporary(const char* name) const { return (temporary.path() / name).string(); }
    // Matches only the names the kept copy can have, so the PDFs the tests write into the same
    // folder do not count.
    bool NothingLeftInTemporary() const {
        return QDir(QString::fromStdString(temporary.path().string()))
            .entryList({QStringLiteral("veltor-print-*")}, QDir::NoDotAndDotDot | QDir::AllEntries)
            .isEmpty();
    }

    // The copy of the open pile goes under the system's temporary folder; a
    // private one shows whether anything stays behind.
    testpile::PrivateTempFolder temporary{"continuous-tmp"};
    std::filesystem::path folder;
    RecordingPort port;
    CVeltorDoc doc{DocumentRole::Private};
    // Declared last and so destroyed first, while the document it was built on still exists.
    std::unique_ptr<CPrintView> view;
};

}  // namespace

TEST_F(ContinuousPrintTest, PageNumbersRunOnAndTheOpenPileComesBack) {
    const std::string original = WritePile("P7", 10.0f);
    // The lengths differ so that the page counts do, which the ASSERT_NE below confirms for the
    // first and last file. With equal counts, a run that printed one file three times would give
    // the same page numbers.
    const std::vector<std::string> files = {WritePile("A1", 8.0f), WritePile("A2", 14.0f),
                                            WritePile("A3", 20.0f)};
    std::vector<int> pages;
    for (const std::string& file : files) pages.push_back(PagesOf(file));
    ASSERT_NE(pages[0], pages[2]);

    ASSERT_TRUE(doc.OnOpenDocument(original));
    const int shown = static_cast<int>(std::count_if(doc.m_pSections.begin(), doc.m_pSections.end(),
                                                     [](auto& s) { return s->m_bShown; }));
    // This text exists only in memory. Reading P7.CHT again after the run would lose it, so
    // finding it later proves that the pile came back from the kept copy.
    doc.m_header.m_strSite = "UNSAVED-SITE";  // an unsaved change
    doc.SetModifiedFlag(true);

    doc.m_batchFiles = files;
    // Writes the copy of the open pile. The document keeps its own path, as the next check shows,
    // and does not move to the copy's.
    ASSERT_TRUE(doc.SaveBeforeBatchPrint());
    EXPECT_EQ(doc.m_strFilePath, original);
    ASSERT_TRUE(doc.OnOpenDocument(files[0]));
    const std::string pdf = InTemporary("run.pdf");
    ASSERT_TRUE(Run(pdf));

    // The numbers run on across files: with 2, 3 and 4 pages they would be 1 to 9, not starting
    // again at each file.
    std::vector<std::string> expected = Sequence(1, pages[0] + pages[1] + pages[2]);
    EXPECT_EQ(PageNumbers(pdf), expected);

    EXPECT_EQ(doc.m_strFilePath, original);
    // The flag must survive although the file was opened anew, or the user could close the pile
    // and lose the unsaved site name.
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.m_header.m_strPileNo, "P7");
    EXPECT_EQ(doc.m_header.m_strSite, "UNSAVED-SITE");
    EXPECT_EQ(std::count_if(doc.m_pSections.begin(), doc.m_pSections.end(),
                            [](auto& s) { return s->m_bShown; }),
              shown);
    // The run's state is fully reset: a flag, page offset or file list left behind would carry
    // over into the next ordinary print.
    EXPECT_EQ(doc.m_bPrinting, 0);
    EXPECT_EQ(view->m_bContinuousPrint, 0);
    EXPECT_EQ(view->m_nEarlierPages, 0);
    EXPECT_TRUE(doc.m_batchFiles.empty());
    EXPECT_TRUE(NothingLeftInTemporary());
    // Only the piles written here lie in their folder: no copy beside them.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 8);
    // The window title has to follow the pile back too, not stay on the last file printed.
    EXPECT_NE(port.title.find("P7.CHT"), std::string::npos);
}

TEST_F(ContinuousPrintTest, RomanNumbersRestartAndAFileThatFailsIsSkipped) {
    doc.m_printSetup.pageNumberFormat = 1;
    const std::vector<std::string> good = {WritePile("B1", 8.0f), WritePile("B2", 12.0f)};
    const std::string broken = (folder / "BAD.CHT").string();
    // The unreadable file goes between the two good ones, so the run has to carry on past a
    // failure to reach B2.
    std::ofstream(broken) << "not a pile";
    const int first = PagesOf(good[0]), second = PagesOf(good[1]);

    ASSERT_TRUE(doc.SaveBeforeBatchPrint());  // no file open: nothing kept
    // SaveBeforeBatchPrint returns true here although it kept nothing; false is for a copy that
    // failed. BatchPileKept tells the two successes apart.
    EXPECT_FALSE(doc.BatchPileKept());
    doc.m_batchFiles = {good[0], broken, good[1]};
    ASSERT_TRUE(doc.OnOpenDocument(good[0]));
    // Drops whatever the steps so far reported, so the count below covers the run alone.
    port.messages.clear();
    const std::string pdf = InTemporary("roman.pdf");
    ASSERT_TRUE(Run(pdf));

    const std::vector<std::string> numbers = PageNumbers(pdf);
    // The total is that of the two good files, so the broken one adds not even a blank page.
    ASSERT_EQ(static_cast<int>(numbers.size()), first + second);
    EXPECT_EQ(numbers[0], "I");
    // Pages are indexed from zero, so index first is the opening page of B2, where the Roman
    // numbers start again. The check after it needs B2 to have at least two pages.
    EXPECT_EQ(numbers[static_cast<size_t>(first)], "I");
    EXPECT_EQ(numbers[static_cast<size_t>(first) + 1], "II");
    // The open's own message for BAD.CHT; on a machine without printers the
    // dialog could offer only the PDF file, which is named after it.
    const bool noPrinter = QPrinterInfo::availablePrinters().isEmpty();
    ASSERT_EQ(port.messages.size(), noPrinter ? 2u : 1u) << testing::PrintToString(port.messages);
    if (noPrinter) {
        // The PDF message is the last one, after the message for BAD.CHT.
        EXPECT_EQ(port.messages.back(), FormatMessage(msg::kPrintedToPdfWithoutPrinter, {pdf}));
    }
    // Nothing was open before: the document is empty again.
    EXPECT_EQ(doc.m_strFilePath, msg::kUntitled);
    // With no pile to bring back, the document must not keep the last printed file: no current
    // section and none shown.
    EXPECT_EQ(doc.m_nCurSection, -1);
    EXPECT_TRUE(std::none_of(doc.m_pSections.begin(), doc.m_pSections.end(),
                             [](auto& s) { return s->m_bShown; }));
}

TEST_F(ContinuousPrintTest, CancellingThePrintDialogDisarmsAndRestores) {
    const std::string original = WritePile("C0", 10.0f);
    const std::string other = WritePile("C1", 8.0f);
    ASSERT_TRUE(doc.OnOpenDocument(original));
    doc.m_batchFiles = {other};
    ASSERT_TRUE(doc.SaveBeforeBatchPrint());
    ASSERT_TRUE(doc.OnOpenDocument(other));
    const std::string pdf = InTemporary("none.pdf");
    // Rejecting the dialog makes the run return false, but the cleanup is the same as after a full
    // run: pile restored, list emptied, copy removed.
    EXPECT_FALSE(Run(pdf, false));
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_EQ(view->m_bContinuousPrint, 0);
    EXPECT_EQ(doc.m_strFilePath, original);
    // The pile had no changes before the run, so bringing it back from a copy must not mark it as
    // modified.
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(doc.m_batchFiles.empty());
    EXPECT_TRUE(NothingLeftInTemporary());
}

TEST_F(ContinuousPrintTest, AResultContainerIsKeptAsItsResultFile) {
    const std::string raw = WritePile("D1", 8.0f);
    ASSERT_TRUE(doc.OnOpenDocument(raw));
    // Saved as a result text, the pile stands under the container written.
    const std::string container = (folder / "D1.chp").string();
    // The name given ends in .chs, but the document then stands under D1.chp. That container path
    // is what has to return after the run, not the raw D1.CHT that the batch opens.
    ASSERT_TRUE(doc.OnSaveDocument((folder / "D1.chs").string()));
    ASSERT_EQ(doc.m_strFilePath, container);
    doc.m_batchFiles = {raw};
    ASSERT_TRUE(doc.SaveBeforeBatchPrint());
    ASSERT_TRUE(doc.OnOpenDocument(raw));
    ASSERT_TRUE(Run(InTemporary("chs.pdf")));
    EXPECT_EQ(doc.m_strFilePath, container);
    EXPECT_TRUE(NothingLeftInTemporary()) << "the result copy stayed";
}

TEST_F(ContinuousPrintTest, NoRunWhenTheCopyCannotBeWritten) {
    const std::string original = WritePile("E1", 8.0f);
    ASSERT_TRUE(doc.OnOpenDocument(original));
    // Set so that the failure can be seen to leave the unsaved state as it was.
    doc.SetModifiedFlag(true);
    // The final 1 replaces a TMPDIR already set. The folder named is never created, so writing the
    // copy has to fail.
    setenv("TMPDIR", (folder / "missing").c_str(), 1);  // no folder for the copy
    port.messages.clear();
    EXPECT_FALSE(doc.SaveBeforeBatchPrint());
    // The message has two lines: the general failure, then the folder and the reason. Comparing
    // the whole list also rules out a second message.
    EXPECT_EQ(port.messages,
              std::vector<std::string>{std::string(msg::kBatchCopyFailed) + "\n临时文件夹“" +
                                       (folder / "missing").string() + "”：该文件夹不存在。"});
    EXPECT_FALSE(doc.BatchPileKept());
    // A failed copy stops the batch before anything is replaced, so the pile is still open with
    // its changes.
    EXPECT_EQ(doc.m_strFilePath, original);
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(ContinuousPrintTest, AHeadModeWithoutItsHeadIsRefusedBeforePrinting) {
    const std::string original = WritePile("F0", 8.0f);
    const std::string other = WritePile("F1", 8.0f);
    ASSERT_TRUE(doc.OnOpenDocument(original));
    doc.m_batchFiles = {other};
    ASSERT_TRUE(doc.SaveBeforeBatchPrint());
    ASSERT_TRUE(doc.OnOpenDocument(other));
    doc.m_nPrintMode = 5;  // "自定义模式", no head edited
    doc.m_editCaptions.clear();
    doc.m_editValues.clear();
    port.messages.clear();
    // Run is not used here, because it arms a handler for a print dialog and in this test none may
    // appear.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string pdf = InTemporary("headless.pdf");
    printer.setOutputFileName(QString::fromStdString(pdf));
    // Refused before the print dialog: none shows (one that did would be
    // closed here), no page is printed.
    QTimer closer;
    // A modal dialog runs an event loop of its own, in which this timer still fires. Without it an
    // unexpected dialog would block the test for good instead of failing it.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
    });
    closer.start(50);
    EXPECT_FALSE(view->StartContinuousPrint(0, printer));
    EXPECT_EQ(port.messages, std::vector<std::string>{std::string(msg::kHeadModeWithoutHead)});
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_EQ(view->m_bContinuousPrint, 0);
    // By now F1 was open in place of F0, so even a refusal before printing has to bring the kept
    // pile back.
    EXPECT_EQ(doc.m_strFilePath, original);
}

TEST_F(ContinuousPrintTest, LaterPreviewsAndPrintsFollowTheOpenPile) {
    const std::string original = WritePile("G7", 8.0f);
    const std::string first = WritePile("G1", 8.0f);
    ASSERT_TRUE(doc.OnOpenDocument(original));
    doc.m_batchFiles = {first};
    ASSERT_TRUE(doc.SaveBeforeBatchPrint());
    ASSERT_TRUE(doc.OnOpenDocument(first));
    // The same printer serves the batch, the preview and the later dialog. It still carries the
    // batch's file name G1.pdf, which must not show up in what follows.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const std::string pdf = InTemporary("G1.pdf");
    printer.setOutputFileName(QString::fromStdString(pdf));
    OnNextModal<QPrintDialog>(
        [&pdf](QPrintDialog& dialog) { AcceptPrintToPdf(dialog, QString::fromStdString(pdf)); });
    ASSERT_TRUE(view->StartContinuousPrint(0, printer));
    ASSERT_EQ(doc.m_strFilePath, original);

    QString title;
    // The title is read while the preview is open, then the preview is dismissed. RunPrintPreview
    // returns only after that, so title is filled when it is checked.
    OnNextModal<QPrintPreviewDialog>([&title](QPrintPreviewDialog& dialog) {
        title = dialog.windowTitle();
        dialog.reject();
    });
    view->RunPrintPreview(printer);
    EXPECT_TRUE(title.contains(QStringLiteral("G7.CHT"))) << title.toStdString();
    EXPECT_FALSE(title.contains(QStringLiteral("G1"))) << title.toStdString();

    QString proposed;
    // Reads the printer's file name while the dialog is open, which shows that the proposal is set
    // before the user sees it.
    OnNextModal<QPrintDialog>([&proposed, &printer](QPrintDialog& dialog) {
        proposed = printer.outputFileName();
        dialog.reject();
    });
    view->RunPrintDialog(printer);
    // The proposal keeps the folder of the last PDF and takes its name from the open pile: G7.CHT
    // gives G7.pdf beside G1.pdf.
    EXPECT_EQ(proposed.toStdString(), InTemporary("G7.pdf"));
}
