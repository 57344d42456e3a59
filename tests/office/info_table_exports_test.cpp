// The Word table commands of "信息表导出" on generated result files: the
// file order, the running numbers and headings when files fail or are
// passed over, the refusal of the summary table, the closing texts, all
// read back by python-docx from the document the command opened.
#include "office/info_table_exports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "document/veltor_doc.h"
#include "office/report_batch.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "support/docx_readback.h"
#include "support/pile_files.h"
#include "support/recording_port.h"
#include "support/report_files.h"

namespace fs = std::filesystem;

namespace {

class InfoTableExports : public testing::Test {
protected:
    void SetUp() override {
        doc = std::make_unique<CVeltorDoc>(DocumentRole::Private);
        doc->SetPort(port);
        folder = testpile::FreshFolder("info-tables");
        testpile::WriteReportResult(folder / "P2.CHP", "P2", "二号工程");
        testpile::WriteReportResult(folder / "P4.CHP", "P4", "四号工程");
        testpile::WriteReportResult(folder / "p5.chp", "P5", "五号工程");
        for (const char* bad : {"P1.CHP", "P3.CHP"})
            std::ofstream(folder / bad) << "damaged: neither text, binary nor zip";
        std::ofstream(folder / "notes.txt") << "no result file";
    }

    std::string path(const char* name) const { return (folder / name).string(); }

    std::string failure(const char* name) const {
        return std::string(msg::kReportReadFile) + path(name) + std::string(msg::kReportReadError) +
               FormatMessage(msg::kZipNotAnArchive, {path(name)});
    }

    // Runs the command on the files (given out of order) and reads back the
    // one document it opened.
    testdocx::DocxDump run(const std::function<void(CVeltorDoc&)>& command,
                           std::vector<std::string> files) {
        port.fileListPrompts.push_back(std::move(files));
        port.openedFiles.clear();
        command(*doc);
        EXPECT_EQ(port.openedFiles.size(), 1u);
        if (port.openedFiles.size() != 1) return {};
        testdocx::DocxDump dump = testdocx::readBack(port.openedFiles[0]);
        EXPECT_TRUE(dump.ok);
        return dump;
    }

    // The pile numbers of the table's rows: every distinct cell of column 0
    // that holds a number.
    static std::vector<std::string> rowNumbers(const testdocx::TableDump& table) {
        std::vector<std::string> numbers;
        std::set<int> seen;
        for (const auto& row : table.cells) {
            const testdocx::Cell& cell = row.at(0);
            if (!cell.text.empty() &&
                cell.text.find_first_not_of("0123456789") == std::string::npos &&
                seen.insert(cell.element).second)
                numbers.push_back(cell.text);
        }
        return numbers;
    }

    static bool holds(const testdocx::TableDump& table, const std::string& text) {
        for (const auto& row : table.cells)
            for (const auto& cell : row)
                if (cell.text == text) return true;
        return false;
    }

    static bool hasParagraph(const testdocx::DocxDump& dump, const std::string& text) {
        return std::ranges::find(dump.paragraphs, text) != dump.paragraphs.end();
    }

    RecordingPort port;
    std::unique_ptr<CVeltorDoc> doc;
    fs::path folder;
};

// Files P1…P4 with P1 and P3 damaged: the tables number P2 and P4 by their
// places, 2 and 4, and the headings that follow the first pile written take
// P2's project; each damaged file gives one message.
TEST_F(InfoTableExports, InformationTablesNumberByPlaceAndHeadWithTheFirstPileWritten) {
    struct Case {
        const char* name;
        void (*command)(CVeltorDoc&);
        bool projectHeading;
    };
    for (const Case& c : {Case{"格式1", office::OnExportInfoTable1, false},
                          Case{"格式2", office::OnExportInfoTable2, false},
                          Case{"格式3", office::OnExportInfoTable3, true},
                          Case{"格式4", office::OnExportInfoTable4, false},
                          Case{"深圳格式", office::OnExportInfoTableShenzhen, true},
                          Case{"贵州格式", office::OnExportInfoTableGuizhou, true}}) {
        SCOPED_TRACE(c.name);
        port.messages.clear();
        const auto dump =
            run(c.command, {path("P4.CHP"), path("P3.CHP"), path("P2.CHP"), path("P1.CHP")});
        ASSERT_EQ(dump.tables.size(), 1u);
        EXPECT_EQ(rowNumbers(dump.tables[0]), (std::vector<std::string>{"2", "4"}));
        EXPECT_TRUE(holds(dump.tables[0], "P2"));
        EXPECT_TRUE(holds(dump.tables[0], "P4"));
        EXPECT_EQ(port.messages, (std::vector<std::string>{failure("P1.CHP"), failure("P3.CHP")}));
        EXPECT_EQ(hasParagraph(dump, "二号工程"), c.projectHeading);
        EXPECT_FALSE(hasParagraph(dump, "四号工程"));
    }
    EXPECT_EQ(port.fileListFilters[1], msg::kFilterDesignData);
    EXPECT_EQ(port.fileListFilters[0], msg::kFilterOpenResult);
}

// With no file read nothing is written or opened, and a message says so.
TEST_F(InfoTableExports, NoFileReadWritesNothingAndSaysSo) {
    using Command = void (*)(CVeltorDoc&);
    for (Command command :
         {office::OnExportInfoTable1, office::OnExportInfoTable3, office::OnExportInfoTableGuizhou,
          office::OnExportPreliminaryTable, office::OnExportInterimReport}) {
        port.messages.clear();
        port.openedFiles.clear();
        port.fileListPrompts.push_back({path("P1.CHP"), path("P3.CHP")});
        command(*doc);
        EXPECT_TRUE(port.openedFiles.empty());
        EXPECT_EQ(port.messages, (std::vector<std::string>{failure("P1.CHP"), failure("P3.CHP"),
                                                           std::string(msg::kReportNoFileRead)}));
    }
}

// A cancelled choice writes and opens nothing.
TEST_F(InfoTableExports, CancelledChoiceDoesNothing) {
    office::OnExportInfoTable4(*doc);
    office::OnExportSummaryTable(*doc);
    EXPECT_TRUE(port.openedFiles.empty());
    EXPECT_TRUE(port.messages.empty());
    EXPECT_EQ(port.fileListFilters.size(), 2u);
}

TEST_F(InfoTableExports, SummaryIsRefusedUnderTheGuangdongStandards) {
    for (int standard : {7, 10}) {
        doc->m_header.m_nStandard = standard;
        port.messages.clear();
        office::OnExportSummaryTable(*doc);
        EXPECT_EQ(port.messages, std::vector<std::string>{std::string(msg::kSummaryRefused)});
    }
    EXPECT_TRUE(port.fileListFilters.empty());
    EXPECT_TRUE(port.openedFiles.empty());
}

// The head comes with the first file read (P2, after P1 failed); a name
// that is no result file is refused by name and keeps its place; a
// lower-case *.chp is read.
TEST_F(InfoTableExports, SummaryHeadComesWithTheFirstFileRead) {
    doc->m_header.m_nStandard = 3;
    const auto dump = run(office::OnExportSummaryTable,
                          {path("p5.chp"), path("notes.txt"), path("P2.CHP"), path("P1.CHP")});
    EXPECT_EQ(port.messages,
              (std::vector<std::string>{
                  failure("P1.CHP"),
                  office::ReportFileFailure(path("notes.txt"), msg::kReportNotResultFile)}));
    ASSERT_EQ(dump.tables.size(), 1u);
    EXPECT_EQ(rowNumbers(dump.tables[0]), (std::vector<std::string>{"2", "4"}));
    EXPECT_TRUE(hasParagraph(dump, "工程名称：二号工程"));
    EXPECT_TRUE(holds(dump.tables[0], "P5"));
    // python-docx shows the line's tabs as "\\t".
    EXPECT_EQ(dump.paragraphs.back(), "\\t\\t                      检测人：        审核人：\\t\\t");
}

// Piles numbered 1, 2 over the files read; the note only with a pile.
TEST_F(InfoTableExports, PreliminaryNumbersWithoutGapsAndAddsTheNote) {
    const std::string note = "注:检测结果以正式报告为准。";
    auto dump =
        run(office::OnExportPreliminaryTable, {path("P2.CHP"), path("P3.CHP"), path("P4.CHP")});
    ASSERT_EQ(dump.tables.size(), 1u);
    EXPECT_EQ(rowNumbers(dump.tables[0]), (std::vector<std::string>{"1", "2"}));
    EXPECT_TRUE(holds(dump.tables[0], "P4"));
    EXPECT_TRUE(hasParagraph(dump, note));
}

// Heading and signature block from the open pile (none open: its empty
// header), rows of the files read without numbers.
TEST_F(InfoTableExports, InterimReportTakesHeadAndSignaturesFromTheOpenPile) {
    doc->m_header.m_strSite = "铁路四标";
    doc->m_header.m_strUnit = "铁路检测所";
    auto dump =
        run(office::OnExportInterimReport, {path("P2.CHP"), path("P3.CHP"), path("P4.CHP")});
    ASSERT_EQ(dump.tables.size(), 1u);
    EXPECT_TRUE(holds(dump.tables[0], "P2"));
    EXPECT_TRUE(holds(dump.tables[0], "P4"));
    EXPECT_TRUE(rowNumbers(dump.tables[0]).empty());
    const std::vector<std::string> signature = {
        "检测单位：铁路检测所", "施工单位：" + std::string(48, ' ') + "监理(见证)：",
        "检测：" + std::string(30, ' ') + "复核：" + std::string(18, ' ') + "日期：" +
            std::string(4, ' ') + "年" + std::string(3, ' ') + "月" + std::string(3, ' ') + "日"};
    ASSERT_GE(dump.paragraphs.size(), 11u);
    const std::vector<std::string> tail(dump.paragraphs.end() - 11, dump.paragraphs.end());
    EXPECT_EQ(std::vector<std::string>(tail.begin(), tail.begin() + 8),
              std::vector<std::string>(8));
    EXPECT_EQ(std::vector<std::string>(tail.begin() + 8, tail.end()), signature);
    bool projectLine = false;
    for (const std::string& p : dump.paragraphs)
        projectLine |= p.find("铁路四标") != std::string::npos;
    EXPECT_TRUE(projectLine);
}

// A name that is no result file is refused by name before anything is read.
TEST_F(InfoTableExports, ANameThatIsNoResultFileIsRefused) {
    office::ReportPile pile;
    try {
        office::ReadReportFile(path("notes.txt"), pile, {});
        ADD_FAILURE() << "read";
    } catch (const std::exception& error) {
        EXPECT_EQ(error.what(), msg::kReportNotResultFile);
    }
}

}  // namespace
