// The totals of the multi-pile reports count the piles a report holds: a
// chosen file it leaves out (its stored statistics failed, or damaged) is
// in no pile count, class share, row number or list page, in every format,
// as python-docx reads the reports back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "document/veltor_doc.h"
#include "office/multi_pile_chongqing.h"
#include "office/multi_pile_guizhou.h"
#include "office/multi_pile_henan.h"
#include "office/multi_pile_hengwan.h"
#include "office/multi_pile_rail.h"
#include "office/multi_pile_regular.h"
#include "office/multi_pile_sichuan.h"
#include "office/report_batch.h"
#include "platform/numbers.h"
#include "support/docx_readback.h"
#include "support/pile_files.h"
#include "support/recording_port.h"
#include "support/report_files.h"
#include "support/stand_in_host.h"
#include "support/unjudgeable_files.h"

namespace fs = std::filesystem;

namespace totals_test {

using testdocx::DocxDump;
using testdocx::TableDump;

// Row and column count from 0. at() throws when a table is smaller than expected, which ends that
// test as a failure instead of reading past the table.
std::string cell(const TableDump& table, int row, int column) {
    return table.cells.at(static_cast<size_t>(row)).at(static_cast<size_t>(column)).text;
}

// Gives the first match in document order. When there is none the result is empty, so a caller's
// comparison or search for text in it fails rather than passing unnoticed.
std::string paragraphStarting(const DocxDump& dump, std::string_view start) {
    for (const std::string& p : dump.paragraphs)
        if (p.starts_with(start)) return p;
    return {};
}

// The sections a result file shows in a report.
int shownSections(const std::string& path) {
    office::ReportPile read;
    EXPECT_NO_THROW(office::ReadReportFile(path, read, {}));
    // Has to follow the read: the m_bShown marks counted below are worked out from the state and
    // data just loaded.
    office::SetInclusionMarks(read);
    return static_cast<int>(std::ranges::count_if(
        read.sections, [](const CSamList& section) { return section.m_bShown; }));
}

struct MultiPileRunResult {
    std::string written;
    std::vector<std::string> messages;
    // Keeps its default value when no report was written, so check `written` before looking into
    // the tables.
    DocxDump dump;
};

MultiPileRunResult runFormat(office::MultiPileFormat& format, bool templateReport,
                             const std::vector<std::string>& paths) {
    // Declared before the document that is given it, and so destroyed after it.
    RecordingPort port;
    CVeltorDoc doc(DocumentRole::Private);
    doc.SetPort(port);
    port.fileListPrompts.push_back(paths);
    port.answers.push_back(PortAnswer::No);  // the page-break correction
    testpile::StandInHost host;
    MultiPileRunResult result;
    // The two entry points take the same arguments, but a format belongs to one of them: the tests
    // pass true for Guizhou and Hengwan and false for the others.
    result.written = templateReport
                         ? office::RunTemplateReport(doc, host, format, VELTOR_TEMPLATE_DIR)
                         : office::RunMultiPileReport(doc, host, format, VELTOR_TEMPLATE_DIR);
    result.messages = port.messages;
    if (!result.written.empty()) result.dump = testdocx::readBack(result.written);
    return result;
}

template <class Format>
std::function<MultiPileRunResult(const std::vector<std::string>&)> formatRun(bool templateReport) {
    // Captures the flag by value, so the returned function can be kept after formatRun ends. Each
    // call makes a new Format, so no totals carry over from an earlier run.
    return [templateReport](const std::vector<std::string>& paths) {
        Format format;
        return runFormat(format, templateReport, paths);
    };
}

// "P1" and "P3" of class Ⅰ and, chosen with them, a result no standard
// can judge (section 2-3 blocked below the head): each report holds two
// piles.
class MultiPileTotals : public testing::Test {
protected:
    // Runs once for the whole suite. The tests share these files and must only read them.
    static void SetUpTestSuite() {
        const fs::path folder = testpile::FreshFolder("multi-pile-totals");
        const std::vector<testpile::UnjudgeableFile> unjudgeable =
            testpile::WriteUnjudgeableFiles(folder);
        // Copied out because the vector searched is local to this function. The entry wanted is
        // the first whose `result` is set.
        s_leftOut = new testpile::UnjudgeableFile(*std::ranges::find_if(
            unjudgeable, [](const testpile::UnjudgeableFile& file) { return file.result; }));
        // The order matters to later code: index 0 is the file left out, 1 is P1 and 2 is P3.
        s_paths = new std::vector<std::string>{s_leftOut->path};
        for (const char* number : {"P1", "P3"}) {
            // The path is added first because the save on the next line takes its target from
            // back().
            s_paths->push_back((folder / (std::string(number) + ".CHP")).string());
            testpile::SaveResult(*testpile::BridgePile(number, "Ⅰ", 512, 0.4f), s_paths->back());
        }
    }
    static void TearDownTestSuite() {
        delete s_leftOut;
        delete s_paths;
    }

    // Runs `run` on the three files: a report, and the one message naming
    // the file left out.
    static DocxDump reportOfTwo(
        const std::function<MultiPileRunResult(const std::vector<std::string>&)>& run) {
        const MultiPileRunResult result = run(*s_paths);
        // EXPECT rather than ASSERT, because ASSERT can only be used in functions that return
        // void. A failure therefore does not stop the caller, which has to ask HasFailure() before
        // it reads the dump.
        EXPECT_FALSE(result.written.empty());
        EXPECT_EQ(result.messages, std::vector<std::string>{
                                       office::ReportFileFailure(s_leftOut->path, s_leftOut->why)});
        EXPECT_TRUE(result.dump.ok);
        return result.dump;
    }

    // Null until SetUpTestSuite fills it; the suite owns the object and frees it after the last
    // test.
    static inline testpile::UnjudgeableFile* s_leftOut = nullptr;
    static inline std::vector<std::string>* s_paths = nullptr;
};

TEST_F(MultiPileTotals, RegularCountsAndSharesOfThePilesReported) {
    const DocxDump dump = reportOfTwo(formatRun<office::RegularMultiPileReport>(false));
    // After a failed run the dump may have no tables, and at() below would throw and bury the real
    // cause.
    if (HasFailure()) return;
    // Three files were chosen, so a count of choices instead of piles reported would read 3 here.
    EXPECT_NE(paragraphStarting(dump, "本工程").find("共检测2根桩"), std::string::npos);
    EXPECT_EQ(cell(dump.tables.at(0), 4, 1), "2");
    const TableDump& classes = dump.tables.at(1);
    const std::vector<std::string> counts = {"2", "0", "0", "0"};
    // Two of two piles give 100.00; dividing by the three chosen files would give 66.67.
    const std::vector<std::string> percents = {"100.00", "0.00", "0.00", "0.00"};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(cell(classes, 1, c + 1), counts[static_cast<size_t>(c)]);
        EXPECT_EQ(cell(classes, 2, c + 1), percents[static_cast<size_t>(c)]);
    }
}

TEST_F(MultiPileTotals, ChongqingCountsSharesAndListNumbers) {
    const DocxDump dump = reportOfTwo(formatRun<office::ChongqingMultiPileReport>(false));
    if (HasFailure()) return;
    EXPECT_EQ(cell(dump.tables.at(0), 2, 3), "2");
    // The sentence may stand in more than one place, so every paragraph that states a count is
    // checked, not just the first.
    for (const std::string& p : dump.paragraphs) {
        if (p.find("共检测") != std::string::npos) {
            EXPECT_NE(p.find("共检测2根桩"), std::string::npos) << p;
        }
    }
    const TableDump& list = dump.tables.at(1);
    // A head row and two piles; a row for the file left out would make four.
    ASSERT_EQ(list.rows, 3);
    EXPECT_EQ(cell(list, 1, 0), "1");
    // P3 comes before P1, the other way round from the files' order, while the numbers still run
    // 1, 2 down the page.
    EXPECT_EQ(cell(list, 1, 1), "P3");
    EXPECT_EQ(cell(list, 2, 0), "2");
    EXPECT_EQ(cell(list, 2, 1), "P1");
    const TableDump& classes = dump.tables.at(3);
    EXPECT_EQ(cell(classes, 1, 1), "2");
    EXPECT_EQ(cell(classes, 2, 1), "100.00");
}

TEST_F(MultiPileTotals, RailCountsThePilesReported) {
    const DocxDump dump = reportOfTwo(formatRun<office::RailMultiPileReport>(false));
    if (HasFailure()) return;
    const TableDump& conclusion = dump.tables.at(2);
    // The total and the class Ⅰ count must agree, since both piles are of that class; counting the
    // file left out would set 3 against 2.
    EXPECT_EQ(cell(conclusion, 1, 0), "2");  // 检测桩数
    EXPECT_EQ(cell(conclusion, 1, 1), "2");  // Ⅰ类桩
    const TableDump& results = dump.tables.at(3);
    ASSERT_EQ(results.rows, 3);
    EXPECT_EQ(cell(results, 1, 0), "1");
    EXPECT_EQ(cell(results, 2, 0), "2");
}

TEST_F(MultiPileTotals, GuizhouCountsAndNumbersThePilesReported) {
    const DocxDump dump = reportOfTwo(formatRun<office::GuizhouPilesReport>(true));
    if (HasFailure()) return;
    EXPECT_EQ(paragraphStarting(dump, "检测数量："), "检测数量：2根");
    // The whole sentence is compared, so the four class counts have to add up to the total: 2 + 0
    // + 0 + 0 = 2.
    EXPECT_EQ(paragraphStarting(dump, "本次共检测"),
              "本次共检测2根桩，其中Ⅰ类桩2根，Ⅱ类桩0根，Ⅲ类桩0根，Ⅳ类桩0根。");
    EXPECT_EQ(dump.tables.at(0).rows, 3);  // a conclusion row per pile
    const TableDump& results = dump.tables.at(1);
    ASSERT_EQ(results.rows, 3);
    EXPECT_EQ(cell(results, 1, 0), "1");
    EXPECT_EQ(cell(results, 1, 1), "P3");
    EXPECT_EQ(cell(results, 2, 0), "2");
    EXPECT_EQ(cell(results, 2, 1), "P1");
}

TEST_F(MultiPileTotals, HengwanCountsSharesAndNumbersThePilesReported) {
    const DocxDump dump = reportOfTwo(formatRun<office::HengwanPilesReport>(true));
    if (HasFailure()) return;
    EXPECT_EQ(cell(dump.tables.at(0), 5, 1), "2");
    const TableDump& classes = dump.tables.at(2);
    EXPECT_EQ(cell(classes, 1, 1), "2");
    // This format writes the share without decimals, where the regular and Chongqing reports write
    // 100.00.
    EXPECT_EQ(cell(classes, 2, 1), "100");
    // Measured on P1 and used for both piles, which were built with the same arguments apart from
    // their number.
    const int s = shownSections(s_paths->at(1));
    const TableDump& piles = dump.tables.at(4);
    // One head row, then a block of s rows per pile. With s = 3 that makes 7 rows, with P3's block
    // starting at row 1 and P1's at row 4, each checked on its first row.
    ASSERT_EQ(piles.rows, 1 + 2 * s);
    EXPECT_EQ(cell(piles, 1, 0), "1");
    EXPECT_EQ(cell(piles, 1, 1), "P3");
    EXPECT_EQ(cell(piles, 1 + s, 0), "2");
    EXPECT_EQ(cell(piles, 1 + s, 1), "P1");
}

// The Henan pile list (ten rows a page) and the Sichuan summary (eight):
// of eleven and nine chosen files, the one left out takes no row, and the
// piles reported fill one page whole.
TEST(MultiPileListTotals, AFileLeftOutTakesNoRowAndNoPage) {
    const fs::path folder = testpile::FreshFolder("list-totals");
    const std::vector<testpile::UnjudgeableFile> unjudgeable =
        testpile::WriteUnjudgeableFiles(folder);
    const testpile::UnjudgeableFile leftOut = *std::ranges::find_if(
        unjudgeable, [](const testpile::UnjudgeableFile& file) { return file.result; });
    const struct {
        const char* name;
        std::function<MultiPileRunResult(const std::vector<std::string>&)> run;
        // Wrapped in std::function so that formats of different types fit into one array and share
        // the loop below.
        int piles;           // a page
        int firstListTable;  // 0-based
        // The formats' own constants count from 1 and the dump from 0, hence the subtractions in
        // the entries.
        int firstPileRow;    // 0-based
        int pileColumn;      // 0-based
    } formats[] = {
        {"河南", formatRun<office::HenanMultiPileReport>(false),
         office::HenanMultiPileReport::kPilesPerPage, 0,
         office::HenanMultiPileReport::kFirstPileRow - 1, 1},
        {"四川", formatRun<office::SichuanMultiPileReport>(false),
         office::SichuanMultiPileReport::kPilesPerPage,
         office::SichuanMultiPileReport::kFirstSummaryTable - 1,
         office::SichuanMultiPileReport::kFirstPileRow - 1, 1},
    };
    for (const auto& format : formats) {
        SCOPED_TRACE(format.name);
        // Starts afresh for each format. The second run rewrites Q01 to Q08 in the same folder;
        // Q09 and Q10 remain from the first but are not chosen.
        std::vector<std::string> paths{leftOut.path};
        std::vector<std::string> numbers;
        for (int i = 1; i <= format.piles; ++i) {
            // The two digits keep the piles in number order when names are sorted as text;
            // unpadded, Q10 would come before Q2.
            numbers.push_back(platform::formatC("Q%02d", i));
            paths.push_back((folder / (numbers.back() + ".CHP")).string());
            testpile::SaveResult(*testpile::BridgePile(numbers.back(), "Ⅰ", 512, 0.4f),
                                 paths.back());
        }
        const MultiPileRunResult result = format.run(paths);
        ASSERT_FALSE(result.written.empty());
        EXPECT_EQ(result.messages,
                  std::vector<std::string>{office::ReportFileFailure(leftOut.path, leftOut.why)});
        ASSERT_TRUE(result.dump.ok);
        const TableDump& page = result.dump.tables.at(static_cast<size_t>(format.firstListTable));
        // Numbers and piles must both run without a gap: had the file left out used up a number, a
        // pile below it would stand one too high.
        for (int r = 0; r < format.piles; ++r) {
            EXPECT_EQ(cell(page, format.firstPileRow + r, 0), std::to_string(r + 1));
            EXPECT_EQ(cell(page, format.firstPileRow + r, format.pileColumn),
                      numbers[static_cast<size_t>(r)]);
        }
        // No second list page: the table after the first is none of its copies.
        const TableDump& next =
            result.dump.tables.at(static_cast<size_t>(format.firstListTable + 1));
        // A second page would be a table of the same height starting at 11 for Henan or 9 for
        // Sichuan. The row count is compared first, so the cell is not looked up in a table of
        // another height, where at() could throw.
        EXPECT_FALSE(next.rows == page.rows &&
                     cell(next, format.firstPileRow, 0) == std::to_string(format.piles + 1));
    }
}

}  // namespace totals_test
