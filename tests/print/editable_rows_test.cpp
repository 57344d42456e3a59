// The editable Word report's data-table pages under a template's header
// and footer: each holds as many data rows as fit the page's body under its
// page head, none beyond it, and together they hold every row.
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <utility>
#include <variant>
#include <vector>

#include "letterheads.h"
#include "office/word_page_head.h"
#include "office/word_report.h"
#include "platform/docx_document.h"
#include "platform/docx_package.h"
#include "print/print_view.h"
#include "support/docx_readback.h"
#include "support/pile_document.h"
#include "support/pile_files.h"
#include "support/recording_port.h"

namespace {

using letterheads::kLetterheadOfAThird;

// A pile of `tubes` tubes 10 m long (one section for two tubes), with its
// data and point tables printed in print mode 0.
struct TablePile {
    explicit TablePile(int tubes) {
        testpile::PileSpec spec;
        spec.tubeCount = tubes;
        pile = testpile::BuildPile(spec);
        testpile::LoadIntoDocument(doc, *pile);
        doc.SetPort(port);
        doc.m_nPrintMode = 0;
        PrintSettings& settings = doc.m_printSetup;
        settings.printCurves = settings.printWaveTrain = settings.printGreyScale = 0;
        settings.printDataTable = settings.printPointTable = 1;
        settings.sectionsPerPage = 1;
        settings.statisticsHead = 1;
    }
    RecordingPort port;
    CVeltorDoc doc{DocumentRole::Private};
    std::unique_ptr<testpile::BuiltPile> pile;
};

std::string FirstText(const docx::TableCell& cell) {
    std::string text;
    for (const docx::Inline& item : cell.paragraphs.front().content)
        if (const auto* run = std::get_if<docx::Run>(&item)) text += run->text;
    return text;
}

// A data row: five cells a section, a depth in the first.
bool DataRow(const docx::TableRow& row) {
    if (!row.exactHeight || row.cells.size() % 5 != 0) return false;
    const std::string depth = FirstText(row.cells.front());
    return !depth.empty() && std::isdigit(static_cast<unsigned char>(depth.front()));
}

// A data-table page as the report writes it: the height (twips) its head
// and rows take, the height of its data rows and their number, and the
// height of the rows repeated where the table runs onto a second page.
struct DataPage {
    int twips = 0;
    int rowTwips = 0;
    int rows = 0;
    int repeatedTwips = 0;
};

std::vector<const docx::Table*> PageTables(const docx::Document& document) {
    std::vector<const docx::Table*> tables;
    for (const docx::Block& block : document.body)
        if (const auto* table = std::get_if<docx::Table>(&block)) tables.push_back(table);
    return tables;
}

std::vector<DataPage> DataPages(const docx::Document& document, int headRows) {
    std::vector<DataPage> pages;
    for (const docx::Table* table : PageTables(document)) {
        if (table->rows.empty() || !table->rows.back().exactHeight) continue;
        DataPage page;
        page.twips = office::WordHeadTwips(*table, headRows);
        if (table->headingRows > headRows)
            page.repeatedTwips =
                page.twips + table->rows[static_cast<size_t>(headRows)].minHeightTwips;
        for (size_t r = static_cast<size_t>(headRows); r < table->rows.size(); ++r) {
            page.twips += table->rows[r].minHeightTwips;
            if (!DataRow(table->rows[r])) continue;
            ++page.rows;
            page.rowTwips = table->rows[r].minHeightTwips;
        }
        pages.push_back(page);
    }
    return pages;
}

int BodyTwips(const docx::Document& document) {
    const docx::PageSetup& page = document.lastSection;
    return page.heightTwips - page.marginTop - page.marginBottom;
}

// Under letterheads from a short one to ones that leave a third, a quarter
// and less than a fifth of the page, with the page head's tube map and
// without, every data-table page fits the body under its head, the fullest
// has no room left for two more rows, and the pages hold every row the
// report holds without a letterhead. Where no page holds the statistics
// head and a row, a section group's first table runs onto a second page
// (its page head and caption repeated there) and fits the two.
TEST(EditableDataRows, PagesHoldTheRowsThatFitUnderTheirHead) {
    TablePile open(3);
    for (const int tubeMap : {0, 1}) {
        open.doc.m_printSetup.tubeMap = tubeMap;
        CPrintView view(open.doc);
        const int headRows = office::WordHeadRows(0);
        const auto shipped = view.WriteWordEditableReport(false);
        ASSERT_NE(shipped, nullptr);
        int allRows = 0;
        for (const DataPage& page : DataPages(shipped->document, headRows)) allRows += page.rows;
        ASSERT_GT(allRows, 100);
        // The last three leave the body a quarter of an A4 page, 22 % and 18 %.
        for (const std::pair<int, int>& letterhead :
             {std::pair{1700, 900}, std::pair{3000, 1500}, std::pair{5000, 2500},
              kLetterheadOfAThird, std::pair{8000, 2785}, std::pair{8500, 2791},
              std::pair{9500, 2464}}) {
            SCOPED_TRACE(testing::Message() << "tube map " << tubeMap << ", letterhead "
                                            << letterhead.first << " / " << letterhead.second);
            view.m_nWordHeaderRoom = letterhead.first;
            view.m_nWordFooterRoom = letterhead.second;
            const auto report = view.WriteWordEditableReport(false);
            view.m_nWordHeaderRoom = view.m_nWordFooterRoom = 0;
            ASSERT_NE(report, nullptr);
            const int body = BodyTwips(report->document);
            const std::vector<DataPage> pages = DataPages(report->document, headRows);
            ASSERT_FALSE(pages.empty());
            int rows = 0, fullest = 0, lastRow = 0;
            for (const DataPage& page : pages) {
                EXPECT_GT(page.rows, 0);
                rows += page.rows;
                if (page.repeatedTwips > 0) {
                    EXPECT_GT(page.twips, body) << "runs over though it fits";
                    EXPECT_LE(page.twips - body, body - page.repeatedTwips);
                    continue;
                }
                EXPECT_LE(page.twips, body);
                fullest = std::max(fullest, page.twips + page.rowTwips);
                lastRow = std::max(lastRow, page.rowTwips);
            }
            EXPECT_EQ(rows, allRows);
            // The rows are reckoned under captions and heads at their
            // largest size: a page may keep the room of one row more.
            EXPECT_GT(fullest + lastRow, body) << "room for two more rows";
        }
    }
}

// LibreOffice prints the one-section report under the letterhead on as
// many pages as it has page tables: no table runs over its page.
TEST(EditableDataRows, LibreOfficePrintsEachPageTableOnOnePage) {
    TablePile open(2);
    open.doc.m_printSetup.tubeMap = 1;
    CPrintView view(open.doc);
    view.m_nWordHeaderRoom = kLetterheadOfAThird.first;
    view.m_nWordFooterRoom = kLetterheadOfAThird.second;
    const auto report = view.WriteWordEditableReport(false);
    ASSERT_NE(report, nullptr);
    const size_t tables = PageTables(report->document).size();
    for (const DataPage& page : DataPages(report->document, office::WordHeadRows(0)))
        EXPECT_GT(page.rows, 1);
    const auto folder = testpile::FreshFolder("editable-rows");
    const auto path = folder / "report.docx";
    docx::writeDocx(report->document, path.string());
    const auto pdf = testdocx::convertToPdf(path, folder);
    ASSERT_FALSE(pdf.empty());
    EXPECT_EQ(testdocx::pdfPageTexts(pdf).size(), tables);
}

}  // namespace
