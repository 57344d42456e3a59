// Many result files into reports: the batch reader (order, kinds, one
// message per failing file, zip-packed files read without touching their
// folder), the shipped templates, and the regular multi-pile report end to
// end on generated piles, read back by python-docx and LibreOffice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "analysis/standard_classes.h"
#include "document/veltor_doc.h"
#include "files/crs_hl_file.h"
#include "office/ledger_files.h"
#include "office/multi_pile_henan.h"
#include "office/multi_pile_regular.h"
#include "office/office_pdf.h"
#include "office/report_batch.h"
#include "office/template_report.h"
#include "platform/data_folder.h"
#include "platform/docx_package.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/picture_file.h"
#include "platform/text_codec.h"
#include "support/docx_readback.h"
#include "support/file_bytes.h"
#include "support/pile_files.h"
#include "support/recording_port.h"
#include "support/report_files.h"
#include "support/stand_in_host.h"

namespace fs = std::filesystem;

namespace {

using testfiles::readBytes;
using testfiles::writeBytes;

const fs::path kReportTemplates = VELTOR_TEMPLATE_DIR;

// A small three-tube pile, prepared as opening prepares it.
std::unique_ptr<testpile::BuiltPile> pile(const char* number, const char* integrity) {
    return testpile::BridgePile(number, integrity);
}

using testpile::SaveResult;

// Records what the batch hands to a command.
struct RecordingSteps : office::ReportBatchSteps {
    // Grows in step with `piles`: entry i of both comes from the same eachFile call, and a file
    // that could not be read leaves no entry in either.
    std::vector<int> numbers;
    std::vector<std::string> piles;
    // Counters rather than flags, so a hook called once per file instead of once per batch shows
    // up as a number above 1.
    int before = 0, after = 0;
    void beforeFirstFile() override { ++before; }
    void eachFile(const std::string&, int number, office::ReportPile& set) override {
        numbers.push_back(number);
        piles.push_back(set.header.m_strPileNo);
    }
    void afterLastFile() override { ++after; }
};

TEST(ReportBatch, FilesAreOrderedByCodeUnits) {
    RecordingPort port;
    // '1' sorts before '2', so P10 precedes P2, and capital 'P' (0x50) precedes small 'p' (0x70).
    // A numeric order that ignores case would give p1, P2, P10 instead.
    port.fileListPrompts.push_back({"/d/P2.CHP", "/d/P10.CHP", "/d/p1.CHP"});
    EXPECT_EQ(office::ChooseReportFiles(port, msg::kFilterReportFiles),
              (std::vector<std::string>{"/d/P10.CHP", "/d/P2.CHP", "/d/p1.CHP"}));
}

TEST(ReportBatch, AFailingFileGivesOneMessageAndKeepsItsNumber) {
    const fs::path folder = testpile::FreshFolder("batch-three");
    SaveResult(*pile("A", "Ⅰ"), folder / "A.CHP");
    writeBytes(folder / "B.CHP", "PLTKZ_CrsHlDat_DatFormat: broken");
    SaveResult(*pile("C", "Ⅱ"), folder / "c.chp");  // either case of the extension is taken
    writeBytes(folder / "D.txt", "no result file");

    RecordingPort port;
    // Handed over out of order on purpose. Sorted by code units they become A.CHP 1, B.CHP 2,
    // D.txt 3 and c.chp 4, because 'D' (0x44) comes before 'c' (0x63). B.CHP and D.txt fail but
    // still use up 2 and 3, which is why the steps see 1 and 4.
    port.fileListPrompts.push_back({(folder / "c.chp").string(), (folder / "D.txt").string(),
                                    (folder / "B.CHP").string(), (folder / "A.CHP").string()});
    RecordingSteps steps;
    // The batch counts as run although two of its four files fail; false is for a batch that never
    // starts, as the cancel test below shows.
    ASSERT_TRUE(office::RunReportBatch(port, kReportTemplates, {}, steps));
    EXPECT_EQ(steps.numbers, (std::vector<int>{1, 4}));
    EXPECT_EQ(steps.piles, (std::vector<std::string>{"A", "C"}));
    EXPECT_EQ(steps.before, 1);
    EXPECT_EQ(steps.after, 1);
    // Each refused file named, in the order taken.
    ASSERT_EQ(port.messages.size(), 2u);
    // Only the beginning is compared, up to the colon: the path ties the message to B.CHP, while
    // the reader's reason after it is left open.
    EXPECT_TRUE(port.messages[0].starts_with("读取文件" + (folder / "B.CHP").string() + "错误:"));
    EXPECT_EQ(port.messages[1],
              office::ReportFileFailure((folder / "D.txt").string(), msg::kReportNotResultFile));
    EXPECT_EQ(port.fileListFilters, std::vector<std::string>{std::string(msg::kFilterReportFiles)});
}

TEST(ReportBatch, CancelOrAMissingBlankTemplateReadsNothing) {
    RecordingPort port;
    RecordingSteps steps;
    // No choice has been queued in the port, which stands for a cancelled dialog. That is no
    // error, so no message may follow.
    EXPECT_FALSE(office::RunReportBatch(port, kReportTemplates, {}, steps));  // cancelled
    EXPECT_TRUE(port.messages.empty());

    // This path does not exist either, yet the single message expected is about the template. The
    // template is therefore looked for before the files are read; otherwise A.CHP would add a
    // message of its own.
    port.fileListPrompts.push_back({"/nowhere/A.CHP"});
    EXPECT_FALSE(office::RunReportBatch(port, testpile::FreshFolder("no-templates"), {}, steps));
    EXPECT_EQ(port.messages, std::vector<std::string>{"没找到WORD文档模板（NULL_WORD.docx）！"});
    // The same `steps` served both runs, so zero here covers the cancelled one as well.
    EXPECT_EQ(steps.before, 0);
}

// Pile `number` as a zip-packed result: its result text and waves as the
// members "<stem>.CHS" and "<stem>.CHR", the names' bytes as given, without
// the UTF-8 flag, after the folder entry `folder` when one is given.
std::string packedResult(const char* number, const std::string& stem,
                         const std::string& folder = {}) {
    // The pair is written in a folder of its own, so that nothing but the finished archive's bytes
    // reaches the folder a test watches.
    const fs::path source = testpile::FreshFolder("batch-zip-source");
    auto built = pile(number, "Ⅲ");
    std::array<CSamList*, kSectionCount> pointers{};
    // The pointers lead into `built`, which has to stay alive until the result has been saved.
    for (int i = 0; i < kSectionCount; ++i) pointers[i] = &built->sections[i];
    CCrsHlFile file((source / "pair.CHS").string());
    file.SaveResultParts(built->header, pointers, *CreateAlgorithm(3), {});
    // Has to precede the two reads below, which take the finished pair from the folder.
    file.CommitWrittenFiles(msg::kCreateChtFailed, msg::kCreateChdFailed);
    std::vector<docx::PackageMember> members;
    if (!folder.empty()) members.push_back({folder, ""});
    // The member names come from `stem`, not from the name on disk, so a caller can make them
    // differ from the archive's name in letter case or encoding.
    members.push_back({stem + ".CHS", readBytes(source / "pair.CHS")});
    members.push_back({stem + ".CHR", readBytes(source / "pair.CHR")});
    return docx::zipPackage(members);
}

TEST(ReportBatch, ZipPackedFilesLeaveTheirFolderAsItWas) {
    const std::string archive = packedResult("P7", "P7");
    const fs::path folder = testpile::FreshFolder("batch-zip");
    // These loose files bear the very names of the archive's members. Unpacking beside the archive
    // would overwrite them, and the comparison of names and bytes would show it.
    writeBytes(folder / "P7.CHS", "the user's own text");
    writeBytes(folder / "P7.CHR", "the user's own waves");
    const auto listing = [&] {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& entry : fs::directory_iterator(folder))
            files.emplace_back(entry.path().filename().string(), readBytes(entry.path()));
        // A directory iterator gives its entries in no fixed order; without sorting, two listings
        // of an unchanged folder could differ.
        std::sort(files.begin(), files.end());
        return files;
    };

    writeBytes(folder / "P7.CHP", archive);
    // Taken after the archive is written, so the archive's own bytes are part of what must stay
    // the same.
    auto before = listing();
    auto set = std::make_unique<office::ReportPile>();
    ASSERT_NO_THROW(office::ReadReportFile((folder / "P7.CHP").string(), *set, {}));
    EXPECT_EQ(set->header.m_strPileNo, "P7");
    EXPECT_EQ(listing(), before);

    // A zip keeps its directory's end record in its last bytes, so the first half alone cannot be
    // opened. The folder must stay untouched on this failing path too.
    writeBytes(folder / "P7.CHP", archive.substr(0, archive.size() / 2));  // damaged
    before = listing();
    set = std::make_unique<office::ReportPile>();
    EXPECT_ANY_THROW(office::ReadReportFile((folder / "P7.CHP").string(), *set, {}));
    EXPECT_EQ(listing(), before);
}

// Zip results from Chinese Windows take their place in a multi-pile report
// and in the ledger: GBK member names that are also well-formed UTF-8 of
// other characters ("淇村北3" in GBK reads "俴山3"), names whose letters
// differ in case from the archive's own, a folder entry beside the pair.
TEST(ReportBatch, ZipPackedPairsFromWindowsAreTaken) {
    const struct {
        const char* number;  // the pile's, and the archive's name
        const char* archive;
        std::string stem;  // of the members, as stored
        std::string folder;
    } cases[] = {
        {"淇村北3", "淇村北3.CHP", platform::utf8ToGbk("淇村北3"), ""},
        {"桩13", "桩13.chp", platform::utf8ToGbk("桩13"), ""},
        {"zh-14#", "zh-14#.CHP", "ZH-14#", ""},
        {"Z15", "Z15.CHP", "Z15", "Z15/"},
    };
    // Guards the first case: it tests the ambiguity only while the GBK bytes of its name also pass
    // as UTF-8. If the name is changed, choose one that still does.
    ASSERT_TRUE(platform::isValidUtf8(cases[0].stem));
    for (const auto& [number, archive, stem, entry] : cases) {
        SCOPED_TRACE(archive);
        const testpile::PrivateTempFolder temp("batch-zip-temp");
        const fs::path folder = testpile::FreshFolder("batch-zip-windows");
        SaveResult(*pile("A1", "Ⅰ"), folder / "A1.CHP");
        writeBytes(folder / archive, packedResult(number, stem, entry));
        // A1 stands first, so the packed pile is the second ledger record, read as rows[1] below.
        const std::vector<std::string> files = {(folder / "A1.CHP").string(),
                                                (folder / archive).string()};

        RecordingPort port;
        CVeltorDoc doc(DocumentRole::Private);
        doc.SetPort(port);
        port.fileListPrompts.push_back(files);
        port.answers.push_back(PortAnswer::Yes);  // correct the tables' page breaks
        testpile::StandInHost host;
        office::RegularMultiPileReport format;
        const std::string written = office::RunMultiPileReport(doc, host, format, kReportTemplates);
        ASSERT_FALSE(written.empty());
        EXPECT_TRUE(port.messages.empty()) << testing::PrintToString(port.messages);
        EXPECT_EQ(host.pictures, 2);  // each pile's field record
        // Gathers the cells holding either pile number from all tables, so the comparison does not
        // depend on which tables list the piles.
        std::vector<std::string> listed;
        for (const testdocx::TableDump& table : testdocx::readBack(written).tables)
            for (const auto& row : table.cells)
                for (const auto& cell : row)
                    if (cell.text == "A1" || cell.text == number) listed.push_back(cell.text);
        // Without this check the equality below would also hold at 0 and 0, with neither pile in
        // the report.
        EXPECT_NE(std::ranges::count(listed, number), 0);
        // The plain file A1 is the yardstick: the packed pile must appear just as often, however
        // many tables name each pile.
        EXPECT_EQ(std::ranges::count(listed, number), std::ranges::count(listed, "A1"));

        // Held in a named variable because the ledger settings receive only a raw pointer to it.
        const std::unique_ptr<CAlgorithm> standard = CreateAlgorithm(3);
        const std::vector<LedgerRecord> rows =
            BuildLedgerRecords(files, {standard.get(), 0, {}}, port);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[1].m_strPileNo, number);
        EXPECT_GT(rows[1].m_nSections, 0);
        // The port is the one the report used, so this covers both runs: neither may complain
        // about the packed file.
        EXPECT_TRUE(port.messages.empty()) << testing::PrintToString(port.messages);
    }
}

TEST(ReportBatch, InclusionMarksFollowTheStoredState) {
    office::ReportPile set;
    // Sections 0 and 2 store the same state and differ only in having data. With data, -11 turns
    // into 1 and the section is shown; without data it stays hidden.
    set.sections[0].m_nOutputState = -11;
    set.sections[0].m_bHasData = true;
    set.sections[1].m_nOutputState = 0;
    set.sections[1].m_bHasData = true;
    // Set beforehand so that the call has to clear the mark; a function that only ever set marks
    // would fail here.
    set.sections[1].m_bShown = true;
    set.sections[2].m_nOutputState = -11;  // no data
    office::SetInclusionMarks(set);
    EXPECT_EQ(set.sections[0].m_nOutputState, 1);
    EXPECT_TRUE(set.sections[0].m_bShown);
    EXPECT_FALSE(set.sections[1].m_bShown);
    EXPECT_FALSE(set.sections[2].m_bShown);
}

TEST(ReportTemplates, HoldWhatTheRegularReportAddressesAndRegenerateIdentically) {
    const fs::path regular = kReportTemplates / std::string(msg::kRegularTemplateName);
    docx::TemplateDocument t = office::openTemplate(regular.string());
    for (std::string_view name : office::RegularMultiPileReport::templateBookmarks())
        EXPECT_TRUE(t.hasBookmark(name)) << name;
    const int tables = t.tableCount();
    // Tables are counted from 1 here, and the last two are found from the end: with five tables
    // the pile list would be table 4 and the field record table 5.
    ASSERT_GE(tables, 2);
    const auto list = t.bookmarkCell("桩号1");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->table, tables - 1);
    // The bookmark must sit in the list's last row.
    EXPECT_EQ(list->row, t.rowCount(tables - 1));
    // Counts the cells from the bookmark's column to the end of the row; a bookmark in column 1
    // needs at least two cells in its row.
    EXPECT_GE(t.cellCount(list->table, list->row) - list->column, 2);
    ASSERT_TRUE(t.bookmarkCell("现场记录表"));
    EXPECT_EQ(t.bookmarkCell("现场记录表")->table, tables);
    EXPECT_EQ(t.cellCount(tables, t.rowCount(tables)), 7);

    docx::TemplateDocument henan =
        office::openTemplate((kReportTemplates / std::string(msg::kHenanTemplateName)).string());
    for (std::string_view name : office::HenanMultiPileReport::templateBookmarks())
        EXPECT_TRUE(henan.hasBookmark(name)) << name;
    ASSERT_GE(henan.tableCount(), 1);
    // Four rows above the piles plus ten pile rows make 14, so row 14, checked next, is the last
    // one a pile can take.
    EXPECT_EQ(henan.rowCount(1), 14);
    EXPECT_GE(henan.cellCount(1, 14), office::HenanMultiPileReport::kListColumns);

    const fs::path again = testpile::FreshFolder("templates-again");
    // The single quotes keep a path with spaces in one piece for the shell.
    ASSERT_EQ(std::system(
                  ("'" + std::string(VELTOR_TEMPLATE_TOOL) + "' '" + again.string() + "'").c_str()),
              0);
    // Compared byte for byte, so the tool must write the same output on each run. A change to what
    // it writes needs the shipped templates regenerated along with it.
    for (std::string_view name :
         {msg::kBlankTemplateName, msg::kRegularTemplateName, msg::kHenanTemplateName})
        EXPECT_EQ(readBytes(again / std::string(name)), readBytes(kReportTemplates / std::string(name)))
            << name;
}

}  // namespace
