/*
 * Prints the body height, page count and data rows of the editable Word report for three
 * letterhead sizes, then the heights of its first tables; it checks nothing, so the numbers are
 * for reading.
 */
#include <gtest/gtest.h>
#include <variant>
#include "office/word_report.h"
#include "platform/docx_document.h"
#include "print/print_view.h"
#include "print_piles.h"
#include "support/recording_port.h"
namespace {
TEST(Scratch, DataPageHeights) {
    RecordingPort port;
    CVeltorDoc doc{DocumentRole::Private};
    auto pile = printpiles::LoadThreeTube(doc);
    doc.SetPort(port);
    PrintSettings& settings = doc.m_printSetup;
    settings.printCurves = 0; settings.printWaveTrain = 0; settings.printGreyScale = 0;
    settings.printDataTable = 1; settings.printPointTable = 1;
    settings.sectionsPerPage = 3; settings.statisticsHead = 1;
    CPrintView view(doc);
    for (auto [h, f] : {std::pair{0, 0}, std::pair{3118 + 10 * 434, 3 * 434}, std::pair{3118+8*434+1000, 6*434}}) {
        // Both rooms are set before the report is written; the pairs come to 0/0, 7458/1302 and
        // 7590/2604.
        view.m_nWordHeaderRoom = h; view.m_nWordFooterRoom = f;
        auto report = view.WriteWordEditableReport(false);
        const auto& page = report->document.lastSection;
        int body = page.heightTwips - page.marginTop - page.marginBottom;
        std::printf("letterhead %d/%d body %d pt, pages %d, rows %d\n", h, f, body / 20, view.m_nTotalPages, view.m_nWordDataRows);
        int n = 0;
        for (const auto& block : report->document.body) {
            const auto* table = std::get_if<docx::Table>(&block);
            if (!table) continue;
            int twips = 0;
            // Minimum heights are summed, in twips, 20 to a point; a row that grows with its text
            // is taller than counted.
            for (const auto& row : table->rows) twips += row.minHeightTwips;
            if (n++ < 12) std::printf("  table rows %d height %d pt\n", table->rowCount(), twips / 20);
        }
    }
}
}
