// Every report command on result files the program refuses to open (damaged,
// a wave file missing, unreadable) and on files it reads only in part (cut
// short, a header value garbled): each is passed over with one message
// naming it and saying why (the reason or the warnings opening gives), and
// adds no row, while the good files beside them keep theirs, one whose
// points run below its pile length trimmed as opening trims it; when every
// chosen file fails, nothing is written or opened and a message says so.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
#include "platform/message_format.h"
#include "platform/messages.h"
#include "support/binary_fixture.h"
#include "support/bmp_bytes.h"
#include "support/docx_readback.h"
#include "support/file_bytes.h"
#include "support/pile_files.h"
#include "support/recording_port.h"
#include "support/report_files.h"
#include "support/short_sections.h"
#include "support/stand_in_host.h"
#include "support/unjudgeable_files.h"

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
    // Computes statistics of its own within the user's valid-velocity range
    // (the others print what a result stores, the multi-pile reports on
    // their pile pages too).
    bool ownStatistics;
} kBrokenInputCommands[] = {
    {"汇总表", office::OnExportSummaryTable, true, true},
    {"广东格式", office::OnExportPreliminaryTable, true, false},
    {"澜轨格式", office::OnExportInterimReport, true, false},
    {"格式1", office::OnExportInfoTable1, true, false},
    {"格式2", office::OnExportInfoTable2, true, false},
    {"格式3", office::OnExportInfoTable3, true, false},
    {"格式4", office::OnExportInfoTable4, true, false},
    {"深圳格式", office::OnExportInfoTableShenzhen, true, false},
    {"贵州格式", office::OnExportInfoTableGuizhou, true, false},
    {"单桩报告格式1", singlePileReport(0), true, true},
    {"单桩报告格式2", singlePileReport(1), true, true},
    {"单桩报告格式3", singlePileReport(2), true, true},
    {"单桩报告格式4", singlePileReport(3), true, true},
    {"台账", OnExportLedger, false, true},
    {"常规格式", multiPileCommand<office::RegularMultiPileReport>(false), true, false},
    {"河南格式", multiPileCommand<office::HenanMultiPileReport>(false), true, false},
    {"重庆格式", multiPileCommand<office::ChongqingMultiPileReport>(false), true, false},
    {"汐湾轨道格式", multiPileCommand<office::RailMultiPileReport>(false), true, false},
    {"四川公路格式", multiPileCommand<office::SichuanMultiPileReport>(false), true, false},
    {"衡湾高速格式", multiPileCommand<office::HengwanPilesReport>(true), true, false},
    {"贵州报告格式", multiPileCommand<office::GuizhouPilesReport>(true), true, false},
};

void setSpeedRange(CVeltorDoc& doc, const SpeedLimits& range) {
    doc.m_bUseSpeedLower = range.useLower;
    doc.m_fSpeedLower = range.lower;
    doc.m_bUseSpeedUpper = range.useUpper;
    doc.m_fSpeedUpper = range.upper;
}

// Whether the document prints a standard's failure value (-998 no data,
// -999 no convergence) in a paragraph or a table cell.
bool printsFailureValue(const testdocx::DocxDump& dump) {
    std::vector<std::string> texts = dump.paragraphs;
    for (const testdocx::TableDump& table : dump.tables)
        for (const auto& row : table.cells)
            for (const testdocx::Cell& cell : row) texts.push_back(cell.text);
    return std::ranges::any_of(texts, [](const std::string& text) {
        return text.find("-998") != std::string::npos || text.find("-999") != std::string::npos;
    });
}

class BrokenReportInput : public testing::Test {
protected:
    void SetUp() override {
        doc.SetPort(port);
        folder = testpile::FreshFolder("broken-report-input");
        good = (folder / "G1.CHP").string();
        testpile::WriteReportResult(good, "G1", "滨江大道桥梁工程");
        // Measured to 2 m, its pile 1.6 m long: opening trims the points
        // below. Its twin is the pile as opening shows it, saved.
        deep = at("G2.CHP");
        testpile::WriteReportResult(deep, "G2", "滨江大道桥梁工程");
        std::string deepBytes = testfiles::readBytes(deep);
        const size_t length = deepBytes.find(kPileLength2m);
        ASSERT_NE(length, std::string::npos);
        deepBytes.replace(length, kPileLength2m.size(), kPileLength1m6);
        testfiles::writeBytes(deep, deepBytes);
        twin = at("G2-twin.CHP");
        RecordingPort openerPort;
        CVeltorDoc opener(DocumentRole::Private);
        opener.SetPort(openerPort);
        ASSERT_TRUE(opener.OnOpenDocument(deep));
        ASSERT_TRUE(opener.OnSaveDocument(twin));

        // Sections listed, but not one measuring point: a binary file saved as *.CHP.
        binfix::SamplePile({0, 1, 2}, 0, 512).writeTo(at("no-points.CHP"));
        const std::string whole = testfiles::readBytes(good);
        testfiles::writeBytes(at("cut.CHP"), whole.substr(0, whole.size() / 100));
        testfiles::writeBytes(at("damaged.CHS"), "PILEID   :  X1\r\nnot a result");
        // G1's result text without its wave file.
        const size_t trailer = whole.rfind("Begin:");
        testfiles::writeBytes(at("lone.CHS"),
                              whole.substr(0, std::stoul(whole.substr(trailer + 6))));
        // G1's container with its last 10 % zero bytes, its trailer among them.
        std::string zeroTail = whole;
        std::fill(zeroTail.begin() + static_cast<long>(whole.size() * 9 / 10), zeroTail.end(),
                  '\0');
        testfiles::writeBytes(at("zero-tail.CHP"), zeroTail);
        // Not a file: a folder and a pipe named as results; a file the user
        // may not read (the superuser may).
        fs::create_directory(at("folder.CHP"));
        ASSERT_EQ(::mkfifo(at("pipe.CHS").c_str(), 0600), 0);
        damaged = {at("cut.CHP"),       at("damaged.CHS"), at("folder.CHP"),   at("lone.CHS"),
                   at("no-points.CHP"), at("pipe.CHS"),    at("zero-tail.CHP")};
        if (::geteuid() != 0) {
            fs::copy_file(good, at("locked.CHP"));
            fs::permissions(at("locked.CHP"), fs::perms::none);
            damaged.push_back(at("locked.CHP"));
        }
        partlyRead = testpile::WritePartlyReadResults(folder);
        unjudgeable = testpile::WriteUnjudgeableFiles(folder);
        unjudged = testpile::ResultPaths(unjudgeable);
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

    // The damaged, the partly read and the unjudged files in the order the
    // reports take them, and their messages.
    std::vector<std::string> failingFiles() const {
        std::vector<std::string> files = damaged;
        files.insert(files.end(), partlyRead.begin(), partlyRead.end());
        files.insert(files.end(), unjudged.begin(), unjudged.end());
        SortStrings(files);
        return files;
    }
    std::vector<std::string> failures() const {
        std::vector<std::string> texts;
        for (const std::string& path : failingFiles()) {
            const auto judged =
                std::ranges::find(unjudgeable, path, &testpile::UnjudgeableFile::path);
            if (judged != unjudgeable.end()) {
                texts.push_back(office::ReportFileFailure(path, judged->why));
                continue;
            }
            texts.push_back(expectedFailure(path, std::ranges::count(partlyRead, path) == 1));
        }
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

    // A copy of `report` that later reports cannot overwrite, to be read
    // back with the others in one run.
    fs::path kept(const fs::path& report) {
        const fs::path copy =
            folder / "kept" / (std::to_string(keptCount++) + report.extension().string());
        fs::create_directories(copy.parent_path());
        fs::copy_file(report, copy);
        return copy;
    }

    // The texts of the document's tables, row by row, the twin's file name
    // read as the deep file's.
    static std::vector<std::vector<std::string>> tableTexts(const testdocx::DocxDump& document) {
        EXPECT_TRUE(document.ok);
        std::vector<std::vector<std::string>> tables;
        for (const testdocx::TableDump& table : document.tables) {
            std::vector<std::string>& rows = tables.emplace_back();
            for (const auto& row : table.cells) {
                std::string text;
                for (const testdocx::Cell& cell : row) text += cell.text + "\t";
                for (size_t at; (at = text.find("G2-twin")) != std::string::npos;)
                    text.replace(at, 7, "G2");
                rows.push_back(text);
            }
        }
        return tables;
    }

    static constexpr std::string_view kPileLength2m = "PILELen m:    2.00";
    static constexpr std::string_view kPileLength1m6 = "PILELen m:    1.60";

    RecordingPort port;
    CVeltorDoc doc{DocumentRole::Private};
    fs::path folder;
    int keptCount = 0;
    std::string good;
    std::string deep;                     // its points run below its pile length
    std::string twin;                     // deep's pile as opening shows it
    std::vector<std::string> damaged;     // opening refuses them
    std::vector<std::string> partlyRead;  // opening takes them with a warning
    // Opening takes them; no standard can judge them. The results among them:
    std::vector<testpile::UnjudgeableFile> unjudgeable;
    std::vector<std::string> unjudged;
};

TEST_F(BrokenReportInput, EveryReportNamesAFileNotReadWholeAndWritesNoRowForIt) {
    const std::vector<std::string> failures = this->failures();
    const std::vector<std::string> failing = failingFiles();
    // The same files but for the deep one's twin, in the same place: some
    // formats lay out their lists by the files chosen.
    std::vector<std::string> withTwin = failing;
    withTwin.insert(withTwin.end(), {good, twin});
    std::vector<std::string> chosen = failing;
    chosen.insert(chosen.end(), {good, deep});

    std::vector<const char*> compared;
    std::vector<fs::path> documents;  // of each compared command: the mixed, the whole
    for (const auto& command : kBrokenInputCommands) {
        SCOPED_TRACE(command.name);
        const fs::path whole = run(command.run, withTwin);
        ASSERT_FALSE(whole.empty()) << testing::PrintToString(port.messages);
        EXPECT_EQ(port.messages, failures);
        const fs::path keptWhole = command.word ? kept(whole) : fs::path();
        const fs::path mixed = run(command.run, chosen);
        ASSERT_FALSE(mixed.empty());
        EXPECT_EQ(port.messages, failures);
        if (command.word) {
            documents.insert(documents.end(), {kept(mixed), keptWhole});
            compared.push_back(command.name);
        }

        run(command.run, failing);
        EXPECT_TRUE(port.openedFiles.empty());
        std::vector<std::string> all = failures;
        all.emplace_back(msg::kReportNoFileRead);
        EXPECT_EQ(port.messages, all);
    }
    // The deep file's rows are its twin's, statistics and all.
    const std::vector<testdocx::DocxDump> dumps = testdocx::readBackAll(documents);
    for (size_t i = 0; i < compared.size(); ++i) {
        SCOPED_TRACE(compared[i]);
        EXPECT_EQ(tableTexts(dumps[2 * i]), tableTexts(dumps[2 * i + 1]));
    }
}

// The messages say what is wrong, as opening says it: the wave file missing
// by its name, why a file cannot be opened.
TEST_F(BrokenReportInput, TheMessagesSayWhyAFileIsRefused) {
    const std::vector<std::string> failures = this->failures();
    const auto says = [&](const char* name, const std::string& why) {
        const std::string expected = office::ReportFileFailure(at(name), why);
        EXPECT_EQ(std::ranges::count(failures, expected), 1) << expected;
    };
    says("lone.CHS", "找不到与之配套的波形文件“lone.CHR”或“lone.CHD”，无法读取！");
    says("folder.CHP", "打开文件失败！这是一个文件夹，不是文件。");
    says("pipe.CHS", "打开文件失败！这不是普通文件（而是设备、管道等）。");
    if (::geteuid() != 0) says("locked.CHP", "打开文件失败！没有读取该文件的权限。");
    // Damage no reader sees is found and named, by opening as by the reports.
    const std::pair<const char*, std::string> damages[] = {
        {"P9-zero-tail.CHP", std::string(msg::kPointsZeroed)},
        {"P9-zero-last.CHP", std::string(msg::kPointsZeroed)},
        {"P9-near-zero.CHP", "文件中有40" + std::string(msg::kPointsNearZeroWave)},
        {"P9-zero-tail.CHS", std::string(msg::kRowsBlanked)},
        {"P9-zero-waves.CHS", std::string(msg::kPointsZeroWave)}};
    for (const auto& [name, why] : damages) {
        SCOPED_TRACE(name);
        bool opened = false;
        const std::string warnings = testpile::OpeningMessages(at(name), opened);
        EXPECT_TRUE(opened);
        EXPECT_NE(warnings.find(why), std::string::npos) << warnings;
        EXPECT_EQ(std::ranges::count(failures, office::ReportFileFailure(at(name), warnings)), 1);
    }
    // A container whose trailer was zeroed says so.
    const std::string zeroTail = testfiles::readBytes(at("zero-tail.CHP"));
    const auto zeros = static_cast<int>(zeroTail.size() - zeroTail.find_last_not_of('\0') - 1);
    says("zero-tail.CHP",
         std::string(msg::kReadFileFailed) + FormatMessage(msg::kContainerTailZeroed, {zeros}));
    // A pile never judged opens as it is, to be picked, but no report gives
    // it a row or a class.
    for (const std::string& path : unjudged) {
        SCOPED_TRACE(path);
        bool opened = false;
        EXPECT_EQ(testpile::OpeningMessages(path, opened), "");
        EXPECT_TRUE(opened);
    }
    // Opening trims the deep file's points with a warning, and a report takes
    // it without one.
    bool opened = false;
    EXPECT_EQ(testpile::OpeningMessages(deep, opened),
              "文件中有6" + std::string(msg::kPointsBelowPile));
    EXPECT_TRUE(opened);
}

// A result is judged by the statistics it stores, not restated on today's
// basis. One saved while the valid-velocity range left a section no
// velocity (N1: its mean 0, its critical value -998; the save said so) is
// left out naming that section by every report, whatever range is set
// today, and no report prints its failure values or gives it a class; one
// saved without a range (L1) is printed by the tables of a result's
// statistics under today's narrower range, and named by the outputs that
// compute statistics within it.
TEST_F(BrokenReportInput, AResultIsJudgedByTheStatisticsItStores) {
    const testpile::UnjudgeableFile narrowed = testpile::WriteNarrowedRangeResult(folder);
    const std::string slow = testpile::WriteOutputShortFiles(folder).outOfRange.path;
    const std::vector<std::string> chosen{good, slow, narrowed.path};
    const auto outOfRange = [](const std::string& path) {
        return office::ReportFileFailure(path,
                                         FormatMessage(msg::kSectionTooFewInSpeedRange, {"2-3"}));
    };
    const std::string savedWithout = office::ReportFileFailure(
        narrowed.path, FormatMessage(msg::kSectionStoredWithoutStatistics, {"2-3"}));
    std::vector<std::string> printed;  // the Word reports' commands and ranges
    std::vector<fs::path> documents;
    for (const bool narrowedToday : {false, true}) {
        setSpeedRange(doc, narrowedToday ? testpile::kSoundConcreteRange : SpeedLimits{});
        for (const auto& command : kBrokenInputCommands) {
            const std::string name =
                std::string(command.name) + (narrowedToday ? ", range set" : ", no range");
            SCOPED_TRACE(name);
            const fs::path report = run(command.run, chosen);
            ASSERT_FALSE(report.empty()) << testing::PrintToString(port.messages);
            const std::vector<std::string> expected =
                narrowedToday && command.ownStatistics
                    ? std::vector<std::string>{outOfRange(slow), outOfRange(narrowed.path)}
                    : std::vector<std::string>{savedWithout};
            EXPECT_EQ(port.messages, expected);
            if (command.word) {
                printed.push_back(name);
                documents.push_back(kept(report));
            }
        }
    }
    const std::vector<testdocx::DocxDump> dumps = testdocx::readBackAll(documents);
    for (size_t i = 0; i < printed.size(); ++i) {
        SCOPED_TRACE(printed[i]);
        EXPECT_TRUE(dumps[i].ok);
        EXPECT_FALSE(printsFailureValue(dumps[i]));
    }
}

// A pile whose last section starts lower than the others (its tube cut
// low at the pile head) or was measured from 3 m only is whole: every
// report gives it its rows without a message, in every result format the
// program writes, and the ledger records its three sections.
TEST_F(BrokenReportInput, ShortLastSectionsAreReportedLikeAnyOther) {
    using testpile::ShortLastSection;
    std::vector<std::string> chosen{good};
    const std::pair<ShortLastSection, const char*> shapes[] = {
        {ShortLastSection::StartsLower, "S1"}, {ShortLastSection::FromThreeMetres, "S2"}};
    for (const auto& [shape, pileNo] : shapes) {
        auto pile = testpile::ShortSectionPile(shape, pileNo);
        const std::vector<std::string> paths =
            testpile::WriteShortSectionResults(*pile, folder, pileNo);
        chosen.insert(chosen.end(), paths.begin(), paths.end());
    }
    SortStrings(chosen);
    for (const auto& command : kBrokenInputCommands) {
        SCOPED_TRACE(command.name);
        const fs::path report = run(command.run, chosen);
        ASSERT_FALSE(report.empty()) << testing::PrintToString(port.messages);
        EXPECT_TRUE(port.messages.empty()) << testing::PrintToString(port.messages);
        if (command.name != kBrokenInputCommands[0].name) continue;
        // The summary: a row of each file, the short piles among them.
        std::vector<std::string> rows = tableTexts(testdocx::readBack(report)).at(0);
        for (const std::string pileNo : {"\tS1\t", "\tS2\t"})
            EXPECT_EQ(std::ranges::count_if(rows,
                                            [&](const std::string& row) {
                                                return row.find(pileNo) != std::string::npos;
                                            }),
                      3)
                << testing::PrintToString(rows);
    }
    std::unique_ptr<CAlgorithm> standard = office::ReportStandard(doc, doc.m_header);
    LedgerSettings settings;
    settings.algorithm = standard.get();
    const std::vector<LedgerRecord> rows = BuildLedgerRecords(chosen, settings, port);
    EXPECT_TRUE(port.messages.empty()) << testing::PrintToString(port.messages);
    ASSERT_EQ(rows.size(), chosen.size());
    for (const LedgerRecord& row : rows) {
        SCOPED_TRACE(row.m_strPileNo);
        EXPECT_EQ(row.m_nSections, 3);
        EXPECT_GT(row.m_sections[2].speedMean, 3.5f);
    }
}

// The ledger keeps one record of each file read whole, the deep one trimmed
// as opening trims it: its statistics are its twin's. The raw files no
// standard can judge are named as the results are, a section the reader's
// depth order cut to one point with the points it dropped.
TEST_F(BrokenReportInput, TheLedgerRecordsOnlyTheFilesReadWhole) {
    std::vector<std::string> chosen = failingFiles();
    std::vector<std::string> expected = failures();
    for (const testpile::UnjudgeableFile& raw : unjudgeable) {
        if (raw.result) continue;
        chosen.push_back(raw.path);
        expected.push_back(office::ReportFileFailure(raw.path, raw.why));
    }
    chosen.insert(chosen.end(), {good, deep, twin});
    std::unique_ptr<CAlgorithm> standard = office::ReportStandard(doc, doc.m_header);
    const std::vector<LedgerRecord> rows = BuildLedgerRecords(chosen, {standard.get(), 0, {}}, port);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].m_strPileNo, "G1");
    EXPECT_EQ(rows[1].m_strPileNo, "G2");
    EXPECT_EQ(port.messages, expected);
    const LedgerRecord& trimmed = rows[1];
    const LedgerRecord& measured = rows[2];
    ASSERT_EQ(trimmed.m_nSections, 3);
    ASSERT_EQ(measured.m_nSections, 3);
    for (int s = 0; s < 3; ++s) {
        SCOPED_TRACE(s);
        EXPECT_FLOAT_EQ(trimmed.m_sections[s].speedMean, measured.m_sections[s].speedMean);
        EXPECT_FLOAT_EQ(trimmed.m_sections[s].speedStdDev, measured.m_sections[s].speedStdDev);
        EXPECT_NE(trimmed.m_sections[s].speedMean, rows[0].m_sections[s].speedMean);
    }
}

}  // namespace
