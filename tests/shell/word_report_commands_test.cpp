// "报告输出到WORD" from the main window: the editable and the picture form
// of the generated pile's report are written to the chosen file, handed to
// the desktop, read back by python-docx and converted by LibreOffice.
#include "shell/word_report_commands.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <cstdio>
#include <fstream>

#include "../office/office_pdf.h"
#include "../print/pdf_read_back.h"
#include "../print/print_piles.h"
#include "office/word_report.h"
#include "platform/docx_document.h"
#include "platform/messages.h"
#include "print/print_view.h"
#include "shell/command_table.h"
#include "shell/frame_fixture.h"
#include "shell/output_panes.h"
#include "support/docx_readback.h"
#include "support/failing_writes.h"
#include "support/run_tool.h"
#include "support/temporary_folder_faults.h"

namespace {

class WordReportCommandTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        pile = printpiles::LoadThreeTube(*doc);
        doc->m_strFilePath = "/piles/P3.CHT";
        frame->RefreshFromDocument();
        frame->OnViewAnalysisOutput();
        QApplication::processEvents();
        PrintSettings& settings = doc->m_printSetup;
        settings.printCurves = 1;
        settings.printWaveTrain = 1;
        settings.printPointTable = 1;
        settings.printDataTable = 1;
        settings.printGreyScale = 0;
        folder = testpile::FreshFolder("word-report-command");
    }

    // Runs the command into `name` in the given form; the file written.
    std::filesystem::path Report(const std::string& name, bool editable) {
        doc->m_printSetup.wordEditable = editable ? 1 : 0;
        const std::filesystem::path path = folder / name;
        port.filePrompts.push_back(path.string());
        frame->Action(cmd::kReportWord)->trigger();
        return path;
    }

    int PdfPages(const std::filesystem::path& pdf) {
        const std::string command = "pdfinfo '" + pdf.string() + "' | sed -n 's/^Pages: *//p'";
        int pages = -1;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            if (std::fscanf(pipe, "%d", &pages) != 1) pages = -1;
            pclose(pipe);
        }
        return pages;
    }

    std::unique_ptr<testpile::BuiltPile> pile;
};

TEST_F(WordReportCommandTest, BothFormsAreWrittenOpenedAndReadBack) {
    CPrintView* view = FindPrintView(*frame);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(frame->Action(cmd::kReportWord)->isEnabled());

    const auto editable = Report("P3-editable.docx", true);
    const int pages = view->m_nTotalPages;
    ASSERT_GE(pages, 3);
    const auto pictures = Report("P3-pictures.docx", false);
    EXPECT_TRUE(port.messages.empty()) << port.messages.front();
    ASSERT_EQ(port.savePrompts.size(), 2u);
    EXPECT_EQ(port.savePrompts[0].first, msg::kFilterWordReport);
    EXPECT_EQ(port.savePrompts[0].second, "P3.docx");
    EXPECT_EQ(port.openedFiles, (std::vector<std::string>{editable.string(), pictures.string()}));

    const testdocx::DocxDump table = testdocx::readBack(editable);
    ASSERT_TRUE(table.ok);
    ASSERT_EQ(static_cast<int>(table.tables.size()), pages);
    // The head's tube map on every page, the page body on all but the
    // data-table pages, which are tables of their own
    // (word_data_table_report_test), and the curve pages' tube map of every
    // section.
    const int curvePages = view->m_pages.curvePages;
    const int dataPages = view->m_pages.dataPages;
    ASSERT_GE(curvePages, 1);
    ASSERT_GE(dataPages, 1);
    EXPECT_EQ(table.pictures, 2 * pages - dataPages + view->m_pages.printSections);
    int firstDataPage = -1, firstPointPage = -1;
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const testdocx::TableDump& page = table.tables[static_cast<size_t>(p)];
        EXPECT_EQ(page.cells[0][0].text, "工程名称：" + doc->m_header.m_strSite);
        const PagePlace place = LocatePage(view->m_pages, doc->m_printSetup, p);
        if (place.group == PageGroup::DataTable) {
            const bool statistics = place.page % view->m_pages.dataPagesPerGroup == 0;
            EXPECT_EQ(page.rows, 4 + 1 + 1 + (statistics ? 6 : 0) + 50);
            if (statistics) firstDataPage = p;
            continue;
        }
        if (p >= curvePages) {
            if (place.group == PageGroup::PointTable && firstPointPage < 0) firstPointPage = p;
            EXPECT_EQ(page.rows, 41);
            EXPECT_EQ(page.cells[4][0].element, page.cells[4][2].element);  // the body cell
            continue;
        }
        // Four information rows (name, span, PSD maximum, system delay), 32
        // picture rows and the three statistics rows (no defect column).
        ASSERT_EQ(page.rows, 4 + 4 + 35);
        EXPECT_EQ(page.cells[4][1].text.rfind("剖面:", 0), 0u) << page.cells[4][1].text;
        EXPECT_EQ(page.cells[5][1].text.rfind("跨距:", 0), 0u) << page.cells[5][1].text;
        EXPECT_EQ(page.cells[8][0].element, page.cells[39][page.columns - 1].element);
        EXPECT_EQ(page.cells[41][0].text, "声速");
        EXPECT_FALSE(page.cells[41][1].text.empty());
    }
    const testdocx::DocxDump picture = testdocx::readBack(pictures);
    ASSERT_TRUE(picture.ok);
    EXPECT_TRUE(picture.tables.empty());
    EXPECT_EQ(picture.pictures, pages);

    // LibreOffice lays both out one report page to a PDF page.
    if (!libreOfficePresent()) GTEST_SKIP() << "LibreOffice is not installed";
    const std::filesystem::path profile = testpile::FreshFolder("word-report-profile");
    const std::string command = testtools::OfficeCommand(profile) + " --convert-to pdf --outdir '" +
                                folder.string() + "' '" + editable.string() + "' '" +
                                pictures.string() + "' > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(PdfPages(folder / "P3-editable.pdf"), pages);
    EXPECT_EQ(PdfPages(folder / "P3-pictures.pdf"), pages);
    // The first data-table page's column heads read back whole: over the
    // statistics and over the data rows of each of its three sections.
    const std::string data = std::to_string(firstDataPage + 1);
    const std::string dataText = testtools::RunTool("pdftotext -f " + data + " -l " + data + " '" +
                                                    (folder / "P3-editable.pdf").string() + "' -");
    for (const char* head : {"us^2/m", "km/s"}) {
        size_t count = 0;
        for (size_t at = dataText.find(head); at != std::string::npos;
             at = dataText.find(head, at + 1))
            ++count;
        EXPECT_EQ(count, 6u) << head << "\n" << dataText.substr(0, 2000);
    }
    // No text of a curve, data-table or point-table page touches its cell's
    // borders ("0.085" read as "I.085").
    for (const int page : {1, firstDataPage + 1, firstPointPage + 1}) {
        SCOPED_TRACE("page " + std::to_string(page));
        for (const testdocx::PdfWord& word :
             testdocx::pdfWordsTouchingRules(folder / "P3-editable.pdf", page, 1.0))
            ADD_FAILURE() << word.text << " at " << word.left << ", " << word.top;
    }
    savePagesPicture(folder / "P3-editable.pdf", "word-report-editable", 1, 1);
    // The first data-table and point-table pages alone, for the README.
    if (const char* shots = std::getenv("VELTOR_SHOT_DIR")) {
        for (const auto& [first, name] : {std::pair{firstDataPage, "word-report-data-table"},
                                          std::pair{firstPointPage, "word-report-point-table"}}) {
            const std::string page = std::to_string(first + 1);
            const std::string render = "pdftoppm -png -r 90 -singlefile -f " + page + " -l " +
                                       page + " '" + (folder / "P3-editable.pdf").string() + "' '" +
                                       shots + "/" + name + "'";
            EXPECT_EQ(std::system(render.c_str()), 0) << render;
        }
    }
}

// With the picture format "EMF" every picture of both forms is a metafile:
// the staged tube maps (the report head's and those of the curve pages'
// sections) and the page pictures. LibreOffice lays the editable form out
// page for page, the head rows readable and the page pictures drawn.
TEST_F(WordReportCommandTest, EveryPictureIsAMetafileWithThePictureFormatEmf) {
    doc->m_printSetup.pictureFormat = 1;
    doc->m_printSetup.tubeMap = 1;
    const auto editable = Report("P3-emf.docx", true);
    const auto pictures = Report("P3-emf-pictures.docx", false);
    EXPECT_TRUE(port.messages.empty()) << port.messages.front();
    CPrintView* view = FindPrintView(*frame);
    ASSERT_NE(view, nullptr);
    const int pages = view->m_nTotalPages;
    const int dataPages = view->m_pages.dataPages;
    const auto metafiles = [](const std::filesystem::path& report) {
        int count = 0;
        for (const auto& [part, type] : testdocx::mediaTypes(report)) {
            EXPECT_TRUE(part.ends_with(".emf")) << part;
            EXPECT_EQ(type, "image/x-emf") << part;
            ++count;
        }
        return count;
    };
    // The head's map, one map per section on the curve pages, the body of
    // every page but the data-table pages.
    EXPECT_GE(view->m_pages.printSections, 1);
    EXPECT_EQ(metafiles(editable), 1 + view->m_pages.printSections + pages - dataPages);
    EXPECT_EQ(metafiles(pictures), pages);
    for (const auto& report : {editable, pictures}) {
        const testdocx::DocxDump dump = testdocx::readBack(report);
        ASSERT_TRUE(dump.ok);
        for (const testdocx::Image& image : dump.images) EXPECT_TRUE(image.resolves);
    }

    if (!libreOfficePresent()) GTEST_SKIP() << "LibreOffice is not installed";
    const std::filesystem::path pdf = convertToPdf(editable.string());
    ASSERT_FALSE(pdf.empty());
    ASSERT_EQ(pdfread::PdfPages(QString::fromStdString(pdf.string())), pages);
    const std::vector<std::string> texts =
        pdfread::PdfPageTexts(QString::fromStdString(pdf.string()));
    ASSERT_EQ(static_cast<int>(texts.size()), pages);
    for (int p = 0; p < pages; ++p)
        EXPECT_NE(texts[static_cast<size_t>(p)].find("工程名称"), std::string::npos) << p + 1;
    // The first wave-train page's picture is drawn below its head rows.
    int wavePage = -1;
    for (int p = 0; p < pages && wavePage < 0; ++p)
        if (LocatePage(view->m_pages, doc->m_printSetup, p).group == PageGroup::WaveTrain)
            wavePage = p;
    ASSERT_GE(wavePage, 0);
    const std::filesystem::path shot = folder / "emf-wave-page";
    const std::string render =
        "pdftoppm -png -r 40 -singlefile -f " + std::to_string(wavePage + 1) + " -l " +
        std::to_string(wavePage + 1) + " '" + pdf.string() + "' '" + shot.string() + "'";
    ASSERT_EQ(std::system(render.c_str()), 0) << render;
    const QImage page(QString::fromStdString(shot.string() + ".png"));
    ASSERT_FALSE(page.isNull());
    int ink = 0;
    for (int y = page.height() / 3; y < page.height() * 9 / 10; ++y)
        for (int x = 0; x < page.width(); ++x) ink += qGray(page.pixel(x, y)) < 200;
    EXPECT_GT(ink, page.width() * page.height() / 50) << "no traces on the wave-train page";
}

TEST_F(WordReportCommandTest, CancelledChoiceWritesNothingAndBatchExportStaysInMemory) {
    frame->Action(cmd::kReportWord)->trigger();  // no answer: the prompt is cancelled
    EXPECT_EQ(port.savePrompts.size(), 1u);
    EXPECT_TRUE(port.openedFiles.empty());

    CPrintView* view = FindPrintView(*frame);
    ASSERT_NE(view, nullptr);
    doc->m_printSetup.wordEditable = 0;
    const std::unique_ptr<office::WordReport> report = view->ExportWordReport();
    ASSERT_NE(report, nullptr);
    // The pictures, then the two paragraphs a batch caller pastes after.
    EXPECT_EQ(report->document.media.size(), static_cast<size_t>(view->m_nTotalPages));
    EXPECT_EQ(report->document.body.size(), 3u);
    EXPECT_TRUE(port.openedFiles.empty());
}

// The highway statistics block and a user-defined head on the curve page
// of the editable report, in memory.
TEST_F(WordReportCommandTest, HighwayBlockAndUserHeadOnTheCurvePage) {
    CPrintView* view = FindPrintView(*frame);
    ASSERT_NE(view, nullptr);
    doc->m_printSetup.wordEditable = 1;
    const auto firstTable = [](const office::WordReport& report) {
        return std::get<docx::Table>(report.document.body.front());
    };
    const auto text = [](const docx::TableCell& cell) {
        std::string out;
        for (const docx::Inline& item : cell.paragraphs.front().content)
            if (const auto* run = std::get_if<docx::Run>(&item)) out += run->text;
        return out;
    };

    doc->m_nPrintMode = 2;
    std::unique_ptr<office::WordReport> report = view->ExportWordReport();
    ASSERT_NE(report, nullptr);
    docx::Table highway = firstTable(*report);
    EXPECT_EQ(highway.rowCount(), 40);  // header, 8 block rows, 31 picture rows
    EXPECT_EQ(text(highway.cell(2, 1)), "内定");
    EXPECT_EQ(text(highway.cell(9, 1)), "临界值");
    EXPECT_EQ(highway.cellCount(10), 1);             // the page picture
    EXPECT_FALSE(text(highway.cell(4, 2)).empty());  // the first section's maximum

    doc->m_nPrintMode = 5;
    doc->m_editCaptions = {"工程名称", "桩号", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
    doc->m_editValues.assign(12, "v");
    doc->m_editLayout = {{{1, 1, 0, 2}, {0, 0, 0, 0}, {1, 1, 1, 3}, {0, 0, 0, 0}}};
    ASSERT_TRUE(view->PrepareHeadForOutput());
    report = view->ExportWordReport();
    ASSERT_NE(report, nullptr);
    docx::Table custom = firstTable(*report);
    EXPECT_EQ(custom.cellCount(1), 3);  // two texts and the tube map
    EXPECT_EQ(custom.cellCount(2), 4);
    EXPECT_EQ(text(custom.cell(1, 1)), "工程名称：" + doc->m_header.m_strSite);
    EXPECT_EQ(text(custom.cell(1, 2)), "桩号：" + doc->m_header.m_strPileNo);
    EXPECT_EQ(text(custom.cell(3, 2)).rfind("剖面:", 0), 0u);  // the curve page follows
    EXPECT_TRUE(port.messages.empty()) << port.messages.front();
}

TEST_F(WordReportCommandTest, UnwritableTargetIsReportedAndNotOpened) {
    const auto path = Report("missing-folder/P3.docx", true);
    EXPECT_FALSE(std::filesystem::exists(path));
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0],
              testpile::SaidFailure(msg::kDocxWriteFailed, path, "所在的文件夹不存在"));
    EXPECT_TRUE(port.openedFiles.empty());
}

// Both forms set their pictures aside in the temporary folder: one that
// takes nothing is named with its reason, and no report is written.
TEST_F(WordReportCommandTest, ATemporaryFolderThatTakesNoPicturesIsNamedWithItsReason) {
    testpile::FaultyDisks disks;
    const auto cases = testpile::UsualTemporaryFolderFaults(folder, disks);
    testpile::ForEachTemporaryFolderFault(cases, disks, [&](const auto& fault) {
        for (const bool editable : {true, false}) {
            SCOPED_TRACE(editable ? "editable" : "pictures");
            port.messages.clear();
            const auto path = Report("P3.docx", editable);
            EXPECT_EQ(port.messages, std::vector<std::string>{fault.Said(msg::kDocxWriteFailed)});
            EXPECT_FALSE(std::filesystem::exists(path));
            EXPECT_TRUE(port.openedFiles.empty());
        }
    });
}

}  // namespace

TEST_F(WordReportCommandTest, UserHeadWithoutCaptionsIsRefusedBeforeTheFileChoice) {
    doc->m_nPrintMode = 5;
    doc->m_editCaptions.clear();
    frame->Action(cmd::kReportWord)->trigger();
    ASSERT_EQ(port.messages.size(), 1u);
    EXPECT_EQ(port.messages[0], msg::kHeadModeWithoutHead);
    EXPECT_TRUE(port.savePrompts.empty());
    EXPECT_TRUE(port.openedFiles.empty());
}
