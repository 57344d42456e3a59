// The Chongqing, rail-transit and Sichuan highway multi-pile reports end to
// end on generated piles: the title fields, the tables in the formats'
// orders and numbering, the merges, the class counts and the page setup,
// as python-docx reads them, and one LibreOffice run over all three.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "analysis/judgeable_section.h"
#include "document/veltor_doc.h"
#include "office/multi_pile_chongqing.h"
#include "office/multi_pile_rail.h"
#include "office/multi_pile_sichuan.h"
#include "office/office_pdf.h"
#include "office/report_batch.h"
#include "office/template_report.h"
#include "platform/messages.h"
#include "platform/numbers.h"
#include "support/docx_readback.h"
#include "support/pile_files.h"
#include "support/recording_port.h"
#include "support/report_files.h"
#include "support/stand_in_host.h"

namespace fs = std::filesystem;

namespace {

const fs::path kTemplates = VELTOR_TEMPLATE_DIR;

std::unique_ptr<testpile::BuiltPile> signedBridgePile(const std::string& number,
                                                      const char* integrity) {
    auto built = testpile::BridgePile(number, integrity, 512, 0.4f);
    built->header.m_strPerson = "张工";
    built->header.m_strPourDate = "2017-9-1";
    return built;
}

// Chosen files "<stem>1.CHP"… with the given classes; an empty class
// writes a damaged file.
std::vector<std::string> writeFiles(const fs::path& folder, const std::string& stem,
                                    const std::vector<const char*>& classes) {
    std::vector<std::string> paths;
    for (size_t i = 0; i < classes.size(); ++i) {
        const std::string number = stem + std::to_string(i + 1);
        const fs::path path = folder / (number + ".CHP");
        if (*classes[i] == 0)
            std::ofstream(path, std::ios::binary) << "PLTKZ_CrsHlDat_DatFormat: damaged";
        else
            testpile::SaveResult(*signedBridgePile(number, classes[i]), path);
        paths.push_back(path.string());
    }
    return paths;
}

// The design strength as the result file gives it back.
std::string strengthRead(const std::string& path) {
    office::ReportPile read;
    EXPECT_NO_THROW(office::ReadReportFile(path, read, {}));
    return read.header.m_strStrength;
}

// The sections a read file shows.
int shownSections(const std::string& path) {
    office::ReportPile read;
    EXPECT_NO_THROW(office::ReadReportFile(path, read, {}));
    office::SetInclusionMarks(read);
    int n = 0;
    for (const CSamList& section : read.sections) n += section.m_bShown;
    return n;
}

// One format's run on a private document with no pile open.
struct FormatRun {
    std::string run(office::MultiPileFormat& format, const std::vector<std::string>& paths,
                    size_t messages = 0) {
        port.fileListPrompts.push_back(paths);
        port.answers.push_back(PortAnswer::Yes);  // correct the page breaks
        doc.SetPort(port);
        doc.m_printSetup.tubeSymbols = 1;
        testpile::StandInHost host;
        const std::string written = office::RunMultiPileReport(doc, host, format, kTemplates);
        EXPECT_EQ(port.messages.size(), messages) << testing::PrintToString(port.messages);
        EXPECT_EQ(doc.m_strFilePath, msg::kUntitled);
        return written;
    }

    RecordingPort port;
    CVeltorDoc doc{DocumentRole::Private};
};

std::string cell(const testdocx::TableDump& table, int row, int column) {
    return table.cells.at(row).at(column).text;
}

TEST(MultiPileFormatTexts, NamesDatesAndTitles) {
    PileHeaderRecord h;
    h.m_strModel = "TKZ-MW";
    EXPECT_EQ(office::ChongqingSectionName(h, 1, 0, 1, 3), "B ― D");
    EXPECT_EQ(office::ChongqingSectionName(h, 0, 0, 0, 1), "1 ― 2");
    EXPECT_EQ(office::ChongqingSectionName(h, 2, 0, 0, 1), "a ― b");
    h.m_strModel = "TKZ-MWCT";
    h.m_strSecAlias[1][4] = "B-E";
    EXPECT_EQ(office::ChongqingSectionName(h, 1, 4, 0, 1), "B-E");
    EXPECT_EQ(office::DottedTestDate("2015/03/04"), "2015.03.04");
    EXPECT_EQ(office::DottedTestDate("2015-03-04"), "2015.03.04");
    EXPECT_EQ(office::QuotedStandardTitle(2), "《建筑基桩检测技术规范》(JGJ106-2014)");
    EXPECT_EQ(office::QuotedStandardTitle(7), office::QuotedStandardTitle(10));
    EXPECT_EQ(office::IntegrityRemark("Ⅰ"), "桩身完整");
    EXPECT_EQ(office::IntegrityRemark("Ⅲ"), "桩身有轻微缺陷");
    EXPECT_EQ(office::SichuanSummaryPages(8), 1);
    EXPECT_EQ(office::SichuanSummaryPages(9), 2);
}

TEST(MultiPileFormatTemplates, HoldEveryBookmarkAndTableTheFormatsAddress) {
    const auto open = [](std::string_view name) {
        return office::openTemplate((kTemplates / std::string(name)).string());
    };
    const docx::TemplateDocument chongqing = open(msg::kChongqingTemplateName);
    for (std::string_view name : office::ChongqingMultiPileReport::templateBookmarks())
        EXPECT_TRUE(chongqing.hasBookmark(name)) << name;
    EXPECT_EQ(chongqing.rowCount(2), 2);
    EXPECT_EQ(chongqing.cellCount(2, 2), 6);
    EXPECT_EQ(chongqing.rowCount(3), 2);
    EXPECT_EQ(chongqing.cellCount(3, 2), 8);

    const docx::TemplateDocument rail = open(msg::kRailTemplateName);
    for (std::string_view name : office::RailMultiPileReport::templateBookmarks())
        EXPECT_TRUE(rail.hasBookmark(name)) << name;
    EXPECT_EQ(rail.rowCount(4), 2);
    EXPECT_EQ(rail.cellCount(4, 2), 8);

    const docx::TemplateDocument sichuan = open(msg::kSichuanTemplateName);
    for (std::string_view name : office::SichuanMultiPileReport::templateBookmarks())
        EXPECT_TRUE(sichuan.hasBookmark(name)) << name;
    EXPECT_EQ(sichuan.rowCount(3), 14);
    EXPECT_EQ(sichuan.cellCount(3, 14), 10);

    const fs::path again = testpile::FreshFolder("format-templates-again");
    ASSERT_EQ(std::system(
                  ("'" + std::string(VELTOR_TEMPLATE_TOOL) + "' '" + again.string() + "'").c_str()),
              0);
    for (std::string_view name :
         {msg::kChongqingTemplateName, msg::kRailTemplateName, msg::kSichuanTemplateName}) {
        std::ifstream a(again / std::string(name), std::ios::binary);
        std::ifstream b(kTemplates / std::string(name), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(a), {}),
                  std::string(std::istreambuf_iterator<char>(b), {}))
            << name;
    }
}

// The note on the three points of the first section of "C3" whose first
// arrival is not picked, named as the Chongqing tables name sections.
const std::string kChongqingNote = UnpickedPointsNote("A ― B", 3);

// Five piles: the list and the section results with the last file on top,
// the sections of a pile merged in columns 1, 3, 4 and 8; under the
// sections of "C3", which has points without a pick, the note in a row of
// its own across the table.
void checkChongqing(std::string& written) {
    FormatRun r;
    RecordingPort& port = r.port;
    const fs::path folder = testpile::FreshFolder("chongqing-user");
    const auto paths = writeFiles(folder, "C", {"Ⅰ", "Ⅰ", "Ⅲ", "Ⅱ", "Ⅰ"});
    {
        auto unpicked = signedBridgePile("C3", "Ⅲ");
        for (size_t i = 1; i <= 3; ++i) unpicked->sections[0].m_nodes[i]->m_nArrival = 0;
        testpile::SaveResult(*unpicked, paths[2]);
    }
    const int n = shownSections(paths[0]);
    ASSERT_GE(n, 2);
    office::ChongqingMultiPileReport format;
    written = r.run(format, paths);
    ASSERT_FALSE(written.empty());
    EXPECT_TRUE(port.questions.empty());  // no page-break question in this format

    const auto dump = testdocx::readBack(written);
    ASSERT_TRUE(dump.ok);
    EXPECT_EQ(dump.paragraphs.front(), "滨江大道桥梁工程");
    ASSERT_GE(dump.tables.size(), 4u);
    EXPECT_EQ(cell(dump.tables[0], 2, 1), "2017年10月09日");
    EXPECT_EQ(cell(dump.tables[0], 2, 3), "5");

    const auto& list = dump.tables[1];
    ASSERT_EQ(list.rows, 6);  // no empty template row left
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(cell(list, r, 0), std::to_string(r));
        EXPECT_EQ(cell(list, r, 1), "C" + std::to_string(6 - r));
    }
    EXPECT_EQ(cell(list, 1, 2), "1200");
    EXPECT_EQ(cell(list, 1, 3), "2.00");
    EXPECT_EQ(cell(list, 1, 4), "2017年9月1日");
    EXPECT_EQ(cell(list, 1, 5), strengthRead(paths[4]));

    const auto& results = dump.tables[2];
    ASSERT_EQ(results.rows, 1 + 5 * n + 1);
    // A row that may break lets LibreOffice misplace the merged cells of
    // the table's part on the next page.
    EXPECT_EQ(results.splittableRows, 0);
    const int noteRow = 1 + 3 * n;  // under C5, C4 and C3
    for (int column = 0; column < office::ChongqingMultiPileReport::kResultColumns; ++column)
        EXPECT_EQ(cell(results, noteRow, column), kChongqingNote) << column;
    for (int row = 0; row < results.rows; ++row)
        if (row != noteRow) {
            EXPECT_NE(cell(results, row, 0), kChongqingNote) << row;
        }
    for (int p = 0; p < 5; ++p) {
        const int top = 1 + p * n + (p > 2 ? 1 : 0);
        EXPECT_EQ(cell(results, top, 0), "C" + std::to_string(5 - p));
        for (int column : {0, 2, 3, 7})
            EXPECT_EQ(results.cells[top][column].element,
                      results.cells[top + n - 1][column].element);
        EXPECT_NE(results.cells[top][4].element, results.cells[top + 1][4].element);
    }
    EXPECT_EQ(cell(results, 1, 1), "A ― B");
    EXPECT_EQ(cell(results, 1, 2), "1200");
    EXPECT_EQ(cell(results, 1, 7), "Ⅰ");
    EXPECT_EQ(cell(results, 1 + 2 * n, 7), "Ⅲ");
    EXPECT_EQ(cell(results, 1, 5).size(), std::string("4.000").size());

    const auto& classes = dump.tables[3];
    const std::vector<std::string> counts = {"3", "1", "1", "0"};
    const std::vector<std::string> percents = {"60.00", "20.00", "20.00", "0.00"};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(cell(classes, 1, c + 1), counts[c]);
        EXPECT_EQ(cell(classes, 2, c + 1), percents[c]);
    }
}

// Five files, the second damaged: four rows numbered from the top, the
// class Ⅰ and Ⅱ counts, the sections and the four piles, and the sections
// from the fourth on narrowed.
void checkRail(std::string& written) {
    FormatRun r;
    RecordingPort& port = r.port;
    const fs::path folder = testpile::FreshFolder("rail-user");
    const auto paths = writeFiles(folder, "R", {"Ⅰ", "", "Ⅱ", "Ⅲ", "Ⅰ"});
    const int n = shownSections(paths[0]);
    office::RailMultiPileReport format;
    written = r.run(format, paths, 1);
    ASSERT_FALSE(written.empty());
    EXPECT_EQ(port.questions.size(), 1u);

    const auto dump = testdocx::readBack(written);
    ASSERT_TRUE(dump.ok);
    ASSERT_GE(dump.tables.size(), 4u);
    EXPECT_EQ(cell(dump.tables[0], 1, 3), "2017.10.09");
    EXPECT_EQ(cell(dump.tables[0], 2, 1), "1200");
    EXPECT_EQ(cell(dump.tables[1], 0, 0), "《建筑基桩检测技术规范》(JGJ106-2014)");
    const auto& conclusion = dump.tables[2];
    EXPECT_EQ(cell(conclusion, 1, 0), "4");
    EXPECT_EQ(cell(conclusion, 1, 1), "2");
    EXPECT_EQ(cell(conclusion, 1, 2), "1");
    EXPECT_EQ(cell(conclusion, 1, 3), std::to_string(4 * n));

    const auto& results = dump.tables[3];
    ASSERT_EQ(results.rows, 5);  // the head and four piles; no empty template row
    const std::vector<std::string> piles = {"R5", "R4", "R3", "R1"};
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(cell(results, r, 0), std::to_string(r));
        EXPECT_EQ(cell(results, r, 1), piles[r - 1]);
        EXPECT_EQ(cell(results, r, 2), "2017.10.09");
        EXPECT_EQ(cell(results, r, 4), "2.00");
        EXPECT_EQ(cell(results, r, 5), "2.00");
    }
    EXPECT_EQ(cell(results, 2, 6), "桩身有轻微缺陷");
    EXPECT_EQ(cell(results, 2, 7), "Ⅲ类桩");
    EXPECT_EQ(cell(results, 4, 6), "桩身完整");

    const docx::TemplateDocument report = office::openTemplate(written);
    ASSERT_GE(report.sectionCount(), 4);
    for (int s = 4; s <= report.sectionCount(); ++s) EXPECT_EQ(report.sectionMargins(s)[0], 23);
    EXPECT_NE(report.sectionMargins(3)[0], 23);
}

// "总剖面数" adds what the output screen shows of each pile (a CT pile in
// a projection mode shows other sections than the file marks), and only in
// analysis output.
TEST(MultiPileFormats, RailTotalsTheSectionsTheOutputScreenShows) {
    struct ProjectionHost : testpile::StandInHost {
        int shownSectionCount(CVeltorDoc&) override { return 12; }
    };
    const fs::path folder = testpile::FreshFolder("rail-shown");
    const auto paths = writeFiles(folder, "T", {"Ⅰ", "Ⅱ"});
    for (const bool output : {true, false}) {
        SCOPED_TRACE(output);
        RecordingPort port;
        port.fileListPrompts.push_back(paths);
        port.answers.push_back(PortAnswer::No);
        CVeltorDoc doc{DocumentRole::Private};
        doc.SetPort(port);
        ProjectionHost host;
        host.switches = output;
        office::RailMultiPileReport format;
        const std::string written = office::RunMultiPileReport(doc, host, format, kTemplates);
        ASSERT_FALSE(written.empty());
        const auto dump = testdocx::readBack(written);
        ASSERT_GE(dump.tables.size(), 3u);
        EXPECT_EQ(cell(dump.tables[2], 1, 3), output ? "24" : "0");
    }
}

// Nine files, the third damaged: the eight piles reported fill one summary
// page, every row numbered, in their order.
void checkSichuan(std::string& written) {
    FormatRun r;
    const fs::path folder = testpile::FreshFolder("sichuan-user");
    const auto paths = writeFiles(folder, "S", {"Ⅰ", "Ⅱ", "", "Ⅰ", "Ⅰ", "Ⅰ", "Ⅰ", "Ⅰ", "Ⅲ"});
    office::SichuanMultiPileReport format;
    written = r.run(format, paths, 1);
    ASSERT_FALSE(written.empty());

    const auto dump = testdocx::readBack(written);
    ASSERT_TRUE(dump.ok);
    ASSERT_GE(dump.tables.size(), 4u);
    EXPECT_EQ(cell(dump.tables[1], 3, 1), "张工");
    const auto& first = dump.tables[2];
    ASSERT_EQ(first.rows, 14);
    const char* piles[] = {"S1", "S2", "S4", "S5", "S6", "S7", "S8", "S9"};
    for (int r = 0; r < 8; ++r) {
        EXPECT_EQ(cell(first, 6 + r, 0), std::to_string(r + 1));
        EXPECT_EQ(cell(first, 6 + r, 1), piles[r]);
    }
    EXPECT_FALSE(dump.tables[3].rows == 14 && cell(dump.tables[3], 6, 0) == "9");
    const std::vector<std::string> row = {
        "1",        "S1",         "1.200", "2.00",     strengthRead(paths[0]),
        "2017-9-1", "2017-10-09", "2.00",  "桩身完整", "Ⅰ类"};
    for (int c = 0; c < 10; ++c) EXPECT_EQ(cell(first, 6, c), row[c]) << c;
    EXPECT_EQ(cell(first, 7, 8), "桩身有轻微缺陷");
    EXPECT_EQ(cell(first, 7, 9), "Ⅱ类");
    EXPECT_EQ(cell(first, 13, 9), "Ⅲ类");
}

// Each format on its piles, then one LibreOffice run over the three reports.
TEST(MultiPileFormats, ChongqingRailAndSichuanReports) {
    std::vector<fs::path> written(3);
    std::string path;
    checkChongqing(path);
    written[0] = path;
    path.clear();
    checkRail(path);
    written[1] = path;
    path.clear();
    checkSichuan(path);
    written[2] = path;
    if (HasFatalFailure()) return;
    const auto pdfs = testdocx::convertAllToPdf(written, testpile::FreshFolder("formats-pdf"));
    ASSERT_EQ(pdfs.size(), written.size());
    for (const fs::path& pdf : pdfs) EXPECT_FALSE(pdf.empty());
    ASSERT_FALSE(pdfs[0].empty());
    // The note as printed, up to its first comma (which the read-back folds).
    std::string chongqing;
    for (const std::string& page : testdocx::pdfPageTexts(pdfs[0])) chongqing += page;
    std::erase_if(chongqing, [](char c) { return c == '\n' || c == ' '; });
    EXPECT_NE(chongqing.find("剖面A―B有3个测点的首波声时未判读"), std::string::npos) << chongqing;
}

}  // namespace
