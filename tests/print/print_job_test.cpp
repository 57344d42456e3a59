// The print road of the output view: the generated pile printed to a PDF
// file through PrintDocument, read back with pdfinfo and pdftotext; the page
// frame's geometry and texts. A picture of a printed page for the README
// when VELTOR_SHOT_DIR is set.
#include <gtest/gtest.h>

#include <QDir>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "file_size_limit.h"
#include "pdf_read_back.h"
#include "platform/atomic_write.h"
#include "platform/data_folder.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "print/page_frame.h"
#include "print/pdf_parts.h"
#include "print/print_file.h"
#include "print/print_view.h"
#include "print_piles.h"
#include "support/ended_process.h"
#include "support/pile_files.h"
#include "support/recording_port.h"

namespace {

using pdfread::PdfPages;
using pdfread::PdfPageTexts;
using pdfread::RunTool;

class PrintJobTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        pile = printpiles::LoadThreeTube(doc);
        doc.SetPort(port);
        PrintSettings& settings = doc.m_printSetup;
        settings.printCurves = 1;
        settings.printPointTable = 1;
        settings.printPageNumbers = 1;
        settings.pageNumberPosition = 1;
        settings.printHeader = 1;
        settings.headerHeight = 10;
        settings.headerText = "滨江大桥桩基检测";
        settings.printFooter = 1;
        settings.footerHeight = 8;
        settings.footerPosition = 2;
        settings.footerText = "声波透射法";
        view = std::make_unique<CPrintView>(doc);
    }
    QString PrintToPdf(const QString& name) {
        const QString path = folder.filePath(name);
        pdfread::PrintToPdf(*view, path);
        return path;
    }

    QTemporaryDir folder;
    RecordingPort port;
    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
    std::unique_ptr<CPrintView> view;
};

}  // namespace

TEST_F(PrintJobTest, PdfHasThePaginatedPagesWithUprightFrameTexts) {
    const QString path = PrintToPdf(QStringLiteral("job.pdf"));
    const int total = TotalPages(view->m_pages, doc.m_printSetup);
    ASSERT_GT(total, 1);
    EXPECT_EQ(view->m_nLastPrintedPages, total);
    EXPECT_EQ(PdfPages(path), total);

    const std::vector<std::string> pages = PdfPageTexts(path);
    ASSERT_EQ(static_cast<int>(pages.size()), total);
    for (int p = 0; p < total; ++p) {
        SCOPED_TRACE(p);
        const std::string& text = pages[static_cast<size_t>(p)];
        const size_t header = text.find("滨江大桥桩基检测");
        const size_t footer = text.find("声波透射法");
        const size_t number = text.find(std::to_string(p + 1));
        ASSERT_NE(header, std::string::npos) << text;
        ASSERT_NE(footer, std::string::npos);
        ASSERT_NE(number, std::string::npos);
        // Read top to bottom: header, footer, then the number under it.
        EXPECT_LT(header, footer);
        EXPECT_LT(footer, text.rfind(std::to_string(p + 1)) + 1);
    }
    // The end of the job clears both marks.
    EXPECT_EQ(doc.m_bPrinting, 0);
    EXPECT_EQ(doc.m_nPreviewMark, 0);
}

// A PDF file is drawn on several threads, a part file each, and merged: its
// pages read and look as those of the same job drawn page after page.
TEST_F(PrintJobTest, APdfDrawnOnSeveralThreadsHasThePagesOfOneDrawnInTurn) {
    PrintSettings& settings = doc.m_printSetup;
    settings.printWaveTrain = settings.printGreyScale = settings.printDataTable = 1;
    const QString inTurn = folder.filePath(QStringLiteral("in-turn.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setOutputFileName(inTurn);
        QPainter painter;
        ASSERT_GT(view->PrintPages(printer, painter, true), 4);
        ASSERT_TRUE(painter.end());
        view->OnEndPrinting();
    }
    const QString inParts = PrintToPdf(QStringLiteral("in-parts.pdf"));
    ASSERT_TRUE(IsWholePdf(inParts.toStdString()));
    const int total = view->m_nLastPrintedPages;
    ASSERT_EQ(PdfPages(inParts), total);
    EXPECT_EQ(PdfPageTexts(inParts), PdfPageTexts(inTurn));
    const auto pixels = [&](const QString& path, int page) {
        const std::string out = folder.filePath(QStringLiteral("page")).toStdString();
        RunTool("pdftoppm -gray -r 40 -f " + std::to_string(page) + " -l " + std::to_string(page) +
                " -singlefile '" + path.toStdString() + "' '" + out + "'");
        QFile picture(QString::fromStdString(out + ".pgm"));
        return picture.open(QIODevice::ReadOnly) ? picture.readAll() : QByteArray();
    };
    for (int page = 1; page <= total; ++page) {
        SCOPED_TRACE(page);
        const QByteArray drawnInTurn = pixels(inTurn, page);
        ASSERT_FALSE(drawnInTurn.isEmpty());
        EXPECT_TRUE(pixels(inParts, page) == drawnInTurn);
    }
}

TEST_F(PrintJobTest, RomanNumbersAndPageRange) {
    doc.m_printSetup.pageNumberFormat = 1;
    doc.m_printSetup.firstPageNumber = 3;
    const QString path = folder.filePath(QStringLiteral("roman.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 3);
    view->PrintDocument(printer);
    EXPECT_EQ(PdfPages(path), 2);
    const std::vector<std::string> pages = PdfPageTexts(path);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NE(pages[0].find("IV"), std::string::npos);  // page index 1: 3 + 1
    EXPECT_NE(pages[1].find(" V"), std::string::npos);
}

TEST_F(PrintJobTest, NothingToPrintWritesNoFile) {
    doc.m_printSetup.printCurves = doc.m_printSetup.printPointTable = 0;
    const QString path = PrintToPdf(QStringLiteral("empty.pdf"));
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_EQ(doc.m_bPrinting, 0);
}

// A full disk midway through the job: the earlier PDF of the name stays as it
// was, no part-written file or temporary is left, and the failure is told,
// naming the place that filled and why, instead of counting as done. The job's parts
// are written in the temporary folder, each smaller than the file they make
// (which holds them all), and the file beside its name: a limit just under
// the file's size lets the parts through and stops the file; a small one
// stops the parts.
TEST_F(PrintJobTest, AFailedPrintKeepsTheEarlierPdfAndSaysWhichPlaceFilled) {
    const QString path = PrintToPdf(QStringLiteral("kept.pdf"));
    ASSERT_TRUE(IsWholePdf(path.toStdString()));
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    earlier.close();
    ASSERT_TRUE(port.messages.empty());
    const testpile::PrivateTempFolder temp("print-job-full");

    const struct {
        const char* filled;
        rlim_t limit;
        std::string message;
    } cases[] = {
        {"the chosen file's folder", static_cast<rlim_t>(before.size() - 1),
         FormatMessage(msg::kPrintFileFailed, {path.toStdString()})},
        {"the temporary folder", 4096,
         FormatMessage(msg::kPrintPartsFailed, {temp.path().string(), path.toStdString()})},
    };
    const std::string reason = "\n原因：文件超过了系统允许的大小。";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filled);
        port.messages.clear();
        bool ended = true;
        {
            const FileSizeLimit fullDisk(c.limit);
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setOutputFileName(path);
            ended = view->PrintDocument(printer);
            EXPECT_EQ(printer.outputFileName(), path);
        }
        EXPECT_FALSE(ended);
        ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
        EXPECT_EQ(earlier.readAll(), before);
        earlier.close();
        EXPECT_EQ(port.messages, std::vector<std::string>{c.message + reason});
        EXPECT_EQ(
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("kept.pdf")});
        EXPECT_TRUE(std::filesystem::is_empty(temp.path()));
        EXPECT_EQ(doc.m_bPrinting, 0);
    }
}

// A job killed while its parts are drawn or merged leaves their folder in
// the temporary folder: the next start and the next job remove those whose
// run's lock is free and keep those of running ones.
TEST_F(PrintJobTest, PartFoldersOfKilledJobsGoAtStartAndBeforeTheNextJob) {
    const testpile::PrivateTempFolder temp("print-job-parts");
    const std::string ended = testpile::EndedProcessId();
    const std::string running = std::to_string(getpid());
    // What a killed job leaves: its parts and its lock file, which nobody
    // holds; a running job holds its lock.
    const auto leftover = [&](const std::string& pid, const std::string& tail) {
        const std::filesystem::path parts = temp.path() / ("veltor-pdf-parts-" + pid + "-" + tail);
        std::filesystem::create_directory(parts);
        std::ofstream(parts / "part-0.pdf") << "%PDF-1.4";
        std::ofstream(parts / "run") << "";
        return parts;
    };
    const std::filesystem::path going = leftover(running, "Xy34Zw");
    const int goingLock = open((going / "run").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(flock(goingLock, LOCK_EX), 0);
    std::filesystem::path killed = leftover(ended, "Ab12Cd");
    PdfParts::RemoveLeftovers();  // as the program's start does
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_TRUE(std::filesystem::exists(going / "part-0.pdf"));

    killed = leftover(ended, "Cd56Ef");
    PrintToPdf(QStringLiteral("next.pdf"));
    ASSERT_GT(view->m_nLastPrintedPages, 1);  // drawn in parts
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_TRUE(std::filesystem::exists(going / "part-0.pdf"));
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
        left.push_back(entry.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{going.filename().string()});
    close(goingLock);
}

// A print killed while it writes leaves its hidden temporary beside the
// user's PDF. The temporary is listed, and held by its run, while the job
// runs: the next start and the next print into a file remove it once that
// run has ended, and keep the temporary of a print still running.
TEST_F(PrintJobTest, TemporaryOfAKilledPrintGoesAtTheNextStartAndPrint) {
    const QString path = PrintToPdf(QStringLiteral("kept.pdf"));
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const QByteArray before = earlier.readAll();
    earlier.close();
    const std::filesystem::path listing = platform::dataFolder() / "temporaries";
    EXPECT_TRUE(!std::filesystem::exists(listing) || std::filesystem::is_empty(listing));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    // A job that never ends here: it stands for a print still running.
    auto* running = new PrintFile(printer);
    const std::string temporary = printer.outputFileName().toStdString();
    std::ofstream(temporary) << "%PDF-1.4 the first pages";
    ASSERT_TRUE(std::filesystem::exists(temporary));
    removeTemporariesOfEndedWrites();  // another run's start
    EXPECT_TRUE(std::filesystem::exists(temporary));

    // A job of a run killed while it printed, and the listing's entry for it.
    QPrinter killedPrinter(QPrinter::HighResolution);
    killedPrinter.setOutputFormat(QPrinter::PdfFormat);
    const auto killJob = [&](const QString& name) {
        killedPrinter.setOutputFileName(folder.filePath(name));
        const pid_t child = fork();
        if (child == 0) {
            new PrintFile(killedPrinter);
            std::ofstream(killedPrinter.outputFileName().toStdString()) << "%PDF-1.4 the first";
            raise(SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status));
        std::string left;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path().toStdString()))
            if (const std::string leaf = entry.path().filename().string();
                leaf.starts_with(".") && entry.path() != temporary)
                left = entry.path().string();
        EXPECT_FALSE(left.empty());
        return left;
    };
    const auto listed = [&] {
        return std::distance(std::filesystem::directory_iterator(listing), {});
    };
    std::string killed = killJob(QStringLiteral("kept.pdf"));
    EXPECT_EQ(listed(), 2);
    removeTemporariesOfEndedWrites();  // as the program's start does
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_TRUE(std::filesystem::exists(temporary));
    EXPECT_EQ(listed(), 1);

    // The next print into a file, of any name, removes them too.
    killed = killJob(QStringLiteral("old.pdf"));
    PrintToPdf(QStringLiteral("other.pdf"));
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_EQ(listed(), 1);
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QString::fromStdString(std::filesystem::path(temporary).filename().string()),
                           QStringLiteral("kept.pdf"), QStringLiteral("other.pdf")}));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    EXPECT_EQ(earlier.readAll(), before);
    delete running;
    EXPECT_EQ(printer.outputFileName(), path);
    EXPECT_TRUE(std::filesystem::is_empty(listing));
}

// A PDF cut short anywhere (a killed writer, a full disk) is not whole.
TEST_F(PrintJobTest, OnlyAWholePdfCountsAsWritten) {
    const QString path = PrintToPdf(QStringLiteral("whole.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    EXPECT_TRUE(IsWholePdf(path.toStdString()));
    const QString cut = folder.filePath(QStringLiteral("cut.pdf"));
    for (const qsizetype keep : {qsizetype(0), bytes.size() / 2, bytes.size() - 7}) {
        QFile part(cut);
        ASSERT_TRUE(part.open(QIODevice::WriteOnly | QIODevice::Truncate));
        part.write(bytes.left(keep));
        part.close();
        EXPECT_FALSE(IsWholePdf(cut.toStdString())) << keep;
    }
    // The tail alone, its offsets pointing into bytes that are not there.
    QFile tail(cut);
    ASSERT_TRUE(tail.open(QIODevice::WriteOnly | QIODevice::Truncate));
    tail.write(bytes.left(bytes.size() / 2) + bytes.right(200));
    tail.close();
    EXPECT_FALSE(IsWholePdf(cut.toStdString()));
}

TEST_F(PrintJobTest, PictureOfAPrintedPage) {
    const QString shots = qEnvironmentVariable("VELTOR_SHOT_DIR");
    if (shots.isEmpty()) GTEST_SKIP() << "VELTOR_SHOT_DIR not set";
    const QString path = PrintToPdf(QStringLiteral("shot.pdf"));
    const std::string out = QDir(shots).filePath(QStringLiteral("printed-page")).toStdString();
    RunTool("pdftoppm -png -r 60 -f 1 -l 1 -singlefile '" + path.toStdString() + "' '" + out + "'");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(out + ".png")));
}

TEST(PageFrame, BandsGutterAndNumbers) {
    PrintSettings settings;  // margins 20 top, 20 left, 15 bottom; gutter 0 at the left
    const gdi::Rect page{1133, -1133, 10488, -15420};
    settings.printFooter = 1;
    settings.footerHeight = 5;
    FrameLayout frame = LayoutPageFrame(page, settings);
    EXPECT_EQ(frame.gutterFrom, QPoint(1133 - MmToTwips(20) - 50, -1133));
    EXPECT_EQ(frame.gutterTo, QPoint(1133 - MmToTwips(20) - 50, -15420));
    EXPECT_EQ(MmToTwips(5), 283);
    EXPECT_EQ(frame.footerBand, (FrameBand{1133, 10488, -15420, -15420 - 283}));
    EXPECT_EQ(frame.numberBand, (FrameBand{1133, 10488, -15420 - 283, -15420 - 566}));
    settings.printFooter = 0;
    EXPECT_EQ(LayoutPageFrame(page, settings).numberBand,
              (FrameBand{1133, 10488, -15420, -15420 - 283}));
    settings.gutterPosition = 1;
    settings.gutter = 5;
    frame = LayoutPageFrame(page, settings);
    EXPECT_EQ(frame.gutterFrom, QPoint(1133, -1133 + MmToTwips(15) + 50));

    // A header of distance 0 still gets the widened band of its text.
    const FrameBand header{0, 100, -1133, -1133};
    EXPECT_EQ(FrameTextBand(header, 0, 220), (FrameBand{0, 100, -1133 + 470, -1333}));
    EXPECT_EQ(FrameTextBand(header, 1, 220), (FrameBand{0, 100, -1133 + 80, -1133 - 320}));

    settings.firstPageNumber = 1;
    EXPECT_EQ(PageNumberText(settings, 0, 0), " 1");
    EXPECT_EQ(PageNumberText(settings, 0, 9), "10");
    settings.pageNumberFormat = 1;
    EXPECT_EQ(PageNumberText(settings, 3, 9), "IV");  // Roman restarts with each file
}

TEST_F(PrintJobTest, PaginationOfTheViewTakesRangesPensAndDelaysAfresh) {
    view->m_rcPage = {5, 5, 805, 1405};  // the picture report's page
    view->CalcPages(0);
    EXPECT_EQ(doc.m_nPreviewMark, 1);
    EXPECT_EQ(view->m_pages.printSections, 3);
    EXPECT_FLOAT_EQ(view->m_fUnitX, 8.0f);
    EXPECT_EQ(view->m_penWidths.velocity, 1);  // 10 / 8
    EXPECT_EQ(view->m_penVelocity.width(), 1);
    for (int s = 0; s < 3; ++s) EXPECT_TRUE(view->m_bUniformDelay[static_cast<size_t>(s)]) << s;

    // With every section taken out, nothing of the last pile stays.
    for (int s = 0; s < 3; ++s) doc.m_pSections[static_cast<size_t>(s)]->m_bShown = false;
    view->CalcPages(2);
    EXPECT_EQ(view->m_pages.printSections, 0);
    EXPECT_EQ(view->m_pages.dataPagesPerGroup, 0);
    EXPECT_FALSE(view->m_bUniformDelay[0]);
    EXPECT_EQ(view->m_penWidths.velocity, 10);
}
