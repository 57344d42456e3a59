// "输出单桩报告" 格式1…格式4 on generated result files: one report per file
// read, in file order, each with its tube-layout schematic; a damaged file
// gives one message. LibreOffice converts these and the information tables
// in one run (the pictures of the documentation come from it).
#include "reports/single_pile_report_command.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <filesystem>
#include <fstream>

#include "document/veltor_doc.h"
#include "drawing/emf_file.h"
#include "office/info_table_exports.h"
#include "office/office_pdf.h"
#include "office/single_pile_reports.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "reports/tube_layout_picture.h"
#include "support/docx_readback.h"
#include "support/pile_files.h"
#include "support/recording_port.h"
#include "support/report_files.h"

namespace fs = std::filesystem;

namespace {

class SinglePileReportCommand : public testing::Test {
protected:
    void SetUp() override {
        doc = std::make_unique<CVeltorDoc>(DocumentRole::Private);
        doc->SetPort(port);
        folder = testpile::FreshFolder("single-pile-reports");
        testpile::WriteReportResult(folder / "P1.CHP", "P1", "滨江大道桥梁工程");
        testpile::WriteReportResult(folder / "P3.CHP", "P3", "滨江大道桥梁工程");
        std::ofstream(folder / "P2.CHP") << "damaged: neither text, binary nor zip";
    }

    std::vector<std::string> files() const {
        return {(folder / "P3.CHP").string(), (folder / "P2.CHP").string(),
                (folder / "P1.CHP").string()};
    }

    // The document `command` writes for the three files, and its message.
    fs::path run(const std::function<void()>& command) {
        port.fileListPrompts.push_back(files());
        port.openedFiles.clear();
        port.messages.clear();
        command();
        EXPECT_EQ(port.messages,
                  std::vector<std::string>{
                      std::string(msg::kReportReadFile) + (folder / "P2.CHP").string() +
                      std::string(msg::kReportReadError) +
                      FormatMessage(msg::kZipNotAnArchive, {(folder / "P2.CHP").string()})});
        EXPECT_EQ(port.openedFiles.size(), 1u);
        return port.openedFiles.empty() ? fs::path() : fs::path(port.openedFiles[0]);
    }

    // The first table holding `text`; -1 when none.
    static int tableHolding(const testdocx::DocxDump& dump, const std::string& text) {
        for (size_t t = 0; t < dump.tables.size(); ++t)
            for (const auto& row : dump.tables[t].cells)
                for (const auto& cell : row)
                    if (cell.text.find(text) != std::string::npos) return static_cast<int>(t);
        return -1;
    }

    static bool paragraphHolding(const testdocx::DocxDump& dump, const std::string& text) {
        for (const std::string& p : dump.paragraphs)
            if (p.find(text) != std::string::npos) return true;
        return false;
    }

    RecordingPort port;
    std::unique_ptr<CVeltorDoc> doc;
    fs::path folder;
};

// Each format writes the reports of P1 and P3, in that order, each with its
// schematic; formats 3 and 4 carry the number line, 1 and 2 the client.
TEST_F(SinglePileReportCommand, FormatsWriteOneReportPerFileReadWithItsSchematic) {
    doc->m_printSetup.pictureFormat = 0;  // BMP
    for (int format = 0; format < 4; ++format) {
        SCOPED_TRACE(format);
        const testdocx::DocxDump dump =
            testdocx::readBack(run([&] { RunSinglePileReport(*doc, format); }));
        ASSERT_TRUE(dump.ok);
        EXPECT_EQ(dump.pictures, 2);
        EXPECT_EQ(dump.pageBreaks, 2);
        const int first = tableHolding(dump, "P1"), second = tableHolding(dump, "P3");
        ASSERT_GE(first, 0);
        EXPECT_GT(second, first);
        EXPECT_EQ(tableHolding(dump, "P2"), -1);
        EXPECT_EQ(paragraphHolding(dump, "编号："), format >= 2);
        EXPECT_EQ(paragraphHolding(dump, "委托单位：滨江建设集团"), format < 2);
    }
    // The last pile's schematic stays in TempBMP.
    const QImage layout(QString::fromStdString(office::TubeLayoutPicturePath(0)));
    EXPECT_EQ(layout.size(), QSize(tubelayout::kWidth, tubelayout::kHeight));
    EXPECT_EQ(layout.depth(), 1);
}

// With the picture format "EMF" every pile's schematic is staged as
// Config1.emf and goes into the report as a metafile.
TEST_F(SinglePileReportCommand, TheSchematicIsAMetafileWithThePictureFormatEmf) {
    doc->m_printSetup.pictureFormat = 1;
    const fs::path report = run([&] { RunSinglePileReport(*doc, 0); });
    const std::string staged = office::TubeLayoutPicturePath(1);
    EXPECT_EQ(fs::path(staged).filename(), "Config1.emf");
    EXPECT_TRUE(CEmfFile::IsEnhancedMetafile(staged));
    const std::map<std::string, std::string> media = testdocx::mediaTypes(report);
    ASSERT_EQ(media.size(), 2u);
    for (const auto& [part, type] : media) {
        EXPECT_TRUE(part.ends_with(".emf")) << part;
        EXPECT_EQ(type, "image/x-emf") << part;
    }
    const testdocx::DocxDump dump = testdocx::readBack(report);
    ASSERT_TRUE(dump.ok);
    ASSERT_EQ(dump.images.size(), 2u);
    for (const testdocx::Image& image : dump.images) {
        EXPECT_TRUE(image.resolves);
        // 250 x 215 pixels at the metafile frame's size (about 66 x 57 mm).
        EXPECT_NEAR(static_cast<double>(image.cx) / image.cy, 250.0 / 215.0, 0.02);
    }
}

// One pile read from one file gives one set of statistics: the report's
// Vm of each section is the mean velocity the information tables show, also
// while the open pile is judged by another standard.
TEST_F(SinglePileReportCommand, MeanVelocitiesAreThoseOfTheInformationTables) {
    doc->m_header.m_nStandard = 2;
    const std::string file = (folder / "P1.CHP").string();
    const auto documentOf = [&](const std::function<void()>& command) {
        port.fileListPrompts.push_back({file});
        port.openedFiles.clear();
        command();
        EXPECT_EQ(port.openedFiles.size(), 1u);
        return testdocx::readBack(port.openedFiles.at(0));
    };
    // The distinct cells of a row, left to right.
    const auto texts = [](const testdocx::TableDump& table, int r) {
        std::vector<std::string> out;
        for (size_t c = 0; c < table.cells[r].size(); ++c)
            if (c == 0 || table.cells[r][c].element != table.cells[r][c - 1].element)
                out.push_back(table.cells[r][c].text);
        return out;
    };

    std::vector<std::string> reported;
    const testdocx::DocxDump single = documentOf([&] { RunSinglePileReport(*doc, 0); });
    const testdocx::TableDump& results = single.tables.at(tableHolding(single, "Vm|(Km/s)"));
    for (int r = 0; r < results.rows; ++r) {
        const std::vector<std::string> row = texts(results, r);
        const auto caption = std::find(row.begin(), row.end(), "Vm|(Km/s)");
        if (caption != row.end()) {
            for (int next = r + 1; next < results.rows; ++next) {
                const std::vector<std::string> values = texts(results, next);
                const size_t at = static_cast<size_t>(caption - row.begin());
                if (values.size() <= at || values[at].empty()) break;
                reported.push_back(values[at]);
            }
            break;
        }
    }

    std::vector<std::string> tabled;
    const testdocx::DocxDump table = documentOf([&] { office::OnExportInfoTable4(*doc); });
    ASSERT_EQ(table.tables.size(), 1u);
    for (int r = 2; r < table.tables[0].rows; ++r)
        tabled.push_back(table.tables[0].cells[r][5].text);  // "平均" of "实测声速(km/s)"
    ASSERT_EQ(tabled.size(), 3u);
    EXPECT_EQ(reported, tabled);
}

// LibreOffice converts a single-pile report and every information table,
// all in one run; with VELTOR_SHOT_DIR set the first report page becomes
// single-pile-report-schematic.png and the five pile shapes tube-layouts.png.
TEST_F(SinglePileReportCommand, LibreOfficeConvertsTheReportsAndTables) {
    if (!libreOfficePresent())
        GTEST_SKIP() << "LibreOffice (soffice) is not installed; scripts/setup installs it";
    using Command = void (*)(CVeltorDoc&);
    std::vector<fs::path> documents = {run([&] { RunSinglePileReport(*doc, 1); })};
    for (Command command :
         {office::OnExportInfoTable1, office::OnExportInfoTable2, office::OnExportInfoTable3,
          office::OnExportInfoTable4, office::OnExportInfoTableShenzhen,
          office::OnExportInfoTableGuizhou, office::OnExportSummaryTable,
          office::OnExportPreliminaryTable, office::OnExportInterimReport})
        documents.push_back(run([&] { command(*doc); }));
    const fs::path out = testpile::FreshFolder("single-pile-pdf");
    const std::vector<fs::path> pdfs = testdocx::convertAllToPdf(documents, out);
    for (size_t i = 0; i < pdfs.size(); ++i) {
        SCOPED_TRACE(documents[i].filename().string());
        ASSERT_FALSE(pdfs[i].empty());
        EXPECT_GT(fs::file_size(pdfs[i]), 1000u);
    }
    // The schematic, a metafile, keeps its cell's top border.
    EXPECT_TRUE(testdocx::pdfRuleUnder(pdfs[0], "设计桩顶标高", "测试"));
    savePagesPicture(pdfs[0], "single-pile-report-schematic", 1, 1);

    if (const char* shots = std::getenv("VELTOR_SHOT_DIR")) {
        QImage sheet(5 * (tubelayout::kWidth + 10), tubelayout::kHeight, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter painter(&sheet);
        PileHeaderRecord header;
        header.m_nTubeCount = 4;
        PrintSettings settings;
        settings.directionLabel1 = "北";
        settings.directionLabel2 = "南";
        for (int shape = 0; shape < 5; ++shape)
            painter.drawImage(shape * (tubelayout::kWidth + 10), 0,
                              tubelayout::DrawPicture(shape, header, settings, port));
        painter.end();
        sheet.save(QString::fromStdString((fs::path(shots) / "tube-layouts.png").string()));
    }
}

}  // namespace
