// Every report command on result files the program refuses to open, and on
// files it opens only with a warning (cut short, a header value passed
// over): each is passed over with one message naming it and saying why (the
// reason or the warning opening gives), and adds no row, while a good file
// beside them keeps its row; when every chosen file fails, nothing is
// written or opened and a message says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "document/veltor_doc.h"
#include "model/helpers.h"
#include "office/excel_exports.h"
#include "office/info_table_exports.h"
#include "office/ledger_files.h"
#include "office/multi_pile_chongqing.h"
#include "office/multi_pile_guizhou.h"
#include "office/multi_pile_henan.h"
#include "office/multi_pile_hengwan.h"
#include "office/multi_pile_rail.h"
#include "office/multi_pile_regular.h"
#include "office/multi_pile_sichuan.h"
#include "office/report_batch.h"
#include "office/single_pile_reports.h"
#include "platform/messages.h"
#include "support/binary_fixture.h"
#include "support/bmp_bytes.h"
#include "support/docx_readback.h"
#include "support/file_bytes.h"
#include "support/pile_files.h"
#include "support/recording_port.h"
#include "support/report_files.h"
#include "support/stand_in_host.h"

namespace fs = std::filesystem;

namespace {

const fs::path kBrokenInputTemplates = VELTOR_TEMPLATE_DIR;

using ReportCommand = std::function<void(CVeltorDoc&)>;

template <class Format>
ReportCommand multiPileCommand(bool templateReport) {
    return [templateReport](CVeltorDoc& doc) {
        testpile::StandInHost host;
        Format format;
        if (templateReport) {
            office::RunTemplateReport(doc, host, format, kBrokenInputTemplates);
        } else {
            office::RunMultiPileReport(doc, host, format, kBrokenInputTemplates);
        }
    };
}

ReportCommand singlePileReport(int format) {
    return [format](CVeltorDoc& doc) {
        office::OnSinglePileReport(doc, format,
                                   [](const std::string& path, int, const PileHeaderRecord&) {
                                       testfiles::writeBytes(path, testbmp::Bmp24(25, 20));
                                   });
    };
}

const struct {
    const char* name;
    ReportCommand run;
    bool word;  // a Word document whose tables can be compared
} kBrokenInputCommands[] = {
    {"汇总表", office::OnExportSummaryTable, true},
    {"广东格式", office::OnExportPreliminaryTable, true},
    {"澜轨格式", office::OnExportInterimReport, true},
    {"格式1", office::OnExportInfoTable1, true},
    {"格式2", office::OnExportInfoTable2, true},
    {"格式3", office::OnExportInfoTable3, true},
    {"格式4", office::OnExportInfoTable4, true},
    {"深圳格式", office::OnExportInfoTableShenzhen, true},
    {"贵州格式", office::OnExportInfoTableGuizhou, true},
    {"单桩报告格式1", singlePileReport(0), true},
    {"单桩报告格式2", singlePileReport(1), true},
    {"单桩报告格式3", singlePileReport(2), true},
    {"单桩报告格式4", singlePileReport(3), true},
    {"台账", OnExportLedger, false},
    {"常规格式", multiPileCommand<office::RegularMultiPileReport>(false), true},
    {"河南格式", multiPileCommand<office::HenanMultiPileReport>(false), true},
    {"重庆格式", multiPileCommand<office::ChongqingMultiPileReport>(false), true},
    {"汐湾轨道格式", multiPileCommand<office::RailMultiPileReport>(false), true},
    {"四川公路格式", multiPileCommand<office::SichuanMultiPileReport>(false), true},
    {"衡湾高速格式", multiPileCommand<office::HengwanPilesReport>(true), true},
    {"贵州报告格式", multiPileCommand<office::GuizhouPilesReport>(true), true},
};

class BrokenReportInput : public testing::Test {
protected:
    void SetUp() override {
        doc.SetPort(port);
        folder = testpile::FreshFolder("broken-report-input");
        good = (folder / "G1.CHP").string();
        testpile::WriteReportResult(good, "G1", "滨江大道桥梁工程");
        // Sections listed, but not one measuring point: a binary file saved as *.CHP.
        binfix::SamplePile({0, 1, 2}, 0, 512).writeTo(at("no-points.CHP"));
        const std::string whole = testfiles::readBytes(good);
        testfiles::writeBytes(at("cut.CHP"), whole.substr(0, whole.size() / 100));
        testfiles::writeBytes(at("damaged.CHS"), "PILEID   :  X1\r\nnot a result");
        damaged = {at("cut.CHP"), at("damaged.CHS"), at("no-points.CHP")};
        partlyRead = testpile::WritePartlyReadResults(folder);
    }

    std::string at(const char* name) const { return (folder / name).string(); }

    // The message a report gives for `path`: its name and the reason
    // opening the file gives (its first line), or, for a file opening takes
    // (`opens`), the warnings it shows, one per line.
    static std::string expectedFailure(const std::string& path, bool opens) {
        bool opened = false;
        const std::string reason = testpile::OpeningMessages(path, opened);
        EXPECT_EQ(opened, opens) << path;
        EXPECT_FALSE(reason.empty()) << path;
        return office::ReportFileFailure(path, opens ? reason : reason.substr(0, reason.find('\n')));
    }

    // The damaged and the partly read files in the order the reports take
    // them, and their messages.
    std::vector<std::string> failingFiles() const {
        std::vector<std::string> files = damaged;
        files.insert(files.end(), partlyRead.begin(), partlyRead.end());
        SortStrings(files);
        return files;
    }
    std::vector<std::string> failures() const {
        std::vector<std::string> texts;
        for (const std::string& path : failingFiles())
            texts.push_back(expectedFailure(path, std::ranges::count(partlyRead, path) == 1));
        return texts;
    }

    // Runs `command` on `files`; the one file it opened, or empty.
    fs::path run(const ReportCommand& command, const std::vector<std::string>& files) {
        port.messages.clear();
        port.openedFiles.clear();
        port.fileListPrompts.push_back(files);
        for (int i = 0; i < 3; ++i) port.answers.push_back(PortAnswer::No);
        command(doc);
        port.answers.clear();
        return port.openedFiles.size() == 1 ? fs::path(port.openedFiles[0]) : fs::path();
    }

    static std::vector<int> tableRows(const fs::path& document) {
        std::vector<int> rows;
        for (const testdocx::TableDump& table : testdocx::readBack(document).tables)
            rows.push_back(table.rows);
        return rows;
    }

    RecordingPort port;
    CVeltorDoc doc{DocumentRole::Private};
    fs::path folder;
    std::string good;
    std::vector<std::string> damaged;     // opening refuses them
    std::vector<std::string> partlyRead;  // opening takes them with a warning
};

TEST_F(BrokenReportInput, EveryReportNamesAFileNotReadWholeAndWritesNoRowForIt) {
    const std::vector<std::string> failures = this->failures();
    const std::vector<std::string> failing = failingFiles();
    std::vector<std::string> chosen = failing;
    chosen.push_back(good);

    for (const auto& command : kBrokenInputCommands) {
        SCOPED_TRACE(command.name);
        const fs::path alone = run(command.run, {good});
        ASSERT_FALSE(alone.empty()) << testing::PrintToString(port.messages);
        const fs::path mixed = run(command.run, chosen);
        ASSERT_FALSE(mixed.empty());
        EXPECT_EQ(port.messages, failures);
        if (command.word) {
            EXPECT_EQ(tableRows(mixed), tableRows(alone));
        }

        run(command.run, failing);
        EXPECT_TRUE(port.openedFiles.empty());
        std::vector<std::string> all = failures;
        all.emplace_back(msg::kReportNoFileRead);
        EXPECT_EQ(port.messages, all);
    }
}

// The ledger keeps one record of the eight files.
TEST_F(BrokenReportInput, TheLedgerRecordsOnlyTheFileReadWhole) {
    std::vector<std::string> chosen = failingFiles();
    chosen.push_back(good);
    std::unique_ptr<CAlgorithm> standard = office::ReportStandard(doc, doc.m_header);
    const std::vector<LedgerRecord> rows = BuildLedgerRecords(chosen, {standard.get(), 0, 0}, port);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].m_strPileNo, "G1");
    EXPECT_EQ(port.messages, failures());
}

}  // namespace
