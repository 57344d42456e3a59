// The summary table of three generated piles, read back by python-docx and
// converted by LibreOffice.
#include "office/summary_table.h"

#include <gtest/gtest.h>

#include "analysis/standard_classes.h"
#include "office/report_piles.h"
#include "office/table_picture.h"
#include "platform/docx_package.h"
#include "platform/numbers.h"
#include "support/docx_readback.h"
#include "support/pile_files.h"

namespace {

// Follows the order a summary needs: the header opens the table, each pile adds one row, and the
// signature line closes the document. It is then saved and checked as read back from the file.
TEST(SummaryTable, ThreePilesWithCaptionsDefectsAndSignature) {
    auto piles = reportpiles::makeThreePiles();
    // The pile length typed on the output form, apart from the tested depth.
    piles[0].built->header.m_fPileLent = 5.8f;
    office::WordReport report;
    const auto standard = CreateAlgorithm(3);
    office::writeSummaryHeader(report, piles[0].header());
    for (auto& pile : piles)
        office::writeSummaryRow(report, pile.rowNumber, pile.header(), pile.sections(), *standard);
    office::writeSignatureLine(report);

    const auto folder = testpile::FreshFolder("summary-table");
    const auto path = folder / "summary-table.docx";
    docx::writeDocx(report.document, path.string());
    const auto dump = testdocx::readBack(path);
    ASSERT_TRUE(dump.ok);
    ASSERT_EQ(dump.tables.size(), 1u);
    const auto& t = dump.tables[0];
    // The caption row and one row per pile, whatever number of sections a pile has.
    ASSERT_EQ(t.rows, 4);
    ASSERT_EQ(t.columns, 10);
    const std::vector<std::string> captions{
        "序号",       "桩号",    "施工日期",        "测试日期",
        "桩径(mm)",   "桩长(m)", "平均|声速(km/s)", "平均声幅(dB)",
        "桩身完整性", "类别"};
    for (int c = 0; c < 10; ++c) EXPECT_EQ(t.cells[0][c].text, captions[c]);

    // All texts of one row, indexed by column as in captions above.
    const auto row = [&](int r) {
        std::vector<std::string> texts;
        for (const auto& cell : t.cells[r]) texts.push_back(cell.text);
        return texts;
    };
    EXPECT_EQ(row(1)[0], "1");
    // One hash is dropped from the pile number: "A#12" becomes "A12", and in the next row "12##"
    // becomes "12#".
    EXPECT_EQ(row(1)[1], "A12");
    EXPECT_EQ(row(1)[2], "2017-09-01");
    EXPECT_EQ(row(1)[4], "1200");
    // This is the typed length set above, not the depth of the measured points.
    EXPECT_EQ(row(1)[5], "5.80");
    const double velocity = platform::leadingDouble(row(1)[6]);
    // The mean comes from generated curves, so only a range is checked; the length of five
    // characters, as in "4.200", then fixes the three decimals.
    EXPECT_GT(velocity, 3.9);
    EXPECT_LT(velocity, 4.5);
    EXPECT_EQ(row(1)[6].size(), 5u);  // "%.3f"
    EXPECT_EQ(row(1)[7], "120.5");
    EXPECT_EQ(row(1)[8], "1-2面距桩顶3.00米～3.50米处有缺陷;");
    EXPECT_EQ(row(1)[9], "II");
    EXPECT_EQ(row(2)[1], "12#");
    // An included pile without a defect gets the same text as the third pile, which has no
    // included section.
    EXPECT_EQ(row(2)[8], "桩身完整");
    // No included section: the row is written, its means left empty.
    EXPECT_EQ(row(3)[1], "12");
    EXPECT_EQ(row(3)[6], "");
    EXPECT_EQ(row(3)[7], "");
    EXPECT_EQ(row(3)[8], "桩身完整");

    ASSERT_GE(dump.paragraphs.size(), 4u);
    // The expected text holds a backslash followed by a letter t, not a tab character.
    EXPECT_EQ(dump.paragraphs[1], "\\t\\t超声波法检测结果汇总表\\t\\t");
    EXPECT_EQ(dump.paragraphs[2], "工程名称：滨江大道桥梁工程");
    // The signature must be the last paragraph, after the table.
    EXPECT_EQ(dump.paragraphs.back(), "\\t\\t                      检测人：        审核人：\\t\\t");

    EXPECT_FALSE(testdocx::convertToPdf(path, folder).empty());
    reportpiles::keepOutput(path);
    saveTablePicture(report.document, "summary-table");
}

TEST(SummaryTable, WithoutTheDefectColumnDefectiveCellsStayEmpty) {
    auto piles = reportpiles::makeThreePiles();
    office::WordReport report;
    // Set before any row is written, because the row writer decides then whether to fill the cell.
    report.defectColumn = false;
    const auto standard = CreateAlgorithm(3);
    office::writeSummaryHeader(report, piles[0].header());
    office::writeSummaryRow(report, 1, piles[0].header(), piles[0].sections(), *standard);
    // The table is the last block but one, as another block follows it in the body. std::get
    // throws if this position holds anything but a table.
    const auto& table =
        std::get<docx::Table>(report.document.body[report.document.body.size() - 2]);
    // This pile has the defect from 3.00 to 3.50 m, so its cell is left without runs rather than
    // given the text for an intact pile.
    EXPECT_FALSE(table.rows[1].cells[8].hasRuns());
}

}  // namespace
