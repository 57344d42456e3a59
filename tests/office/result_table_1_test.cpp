// Information table format 1 of three generated piles, read back by
// python-docx and converted by LibreOffice.
#include "office/result_table_1.h"

#include <gtest/gtest.h>

#include "office/report_piles.h"
#include "office/table_picture.h"
#include "platform/docx_package.h"
#include "support/docx_readback.h"
#include "support/pile_files.h"

namespace {

// Writes the header once and then one block per pile into the same report, so the read-back has to
// find a single table. Two grid positions with the same `element` belong to one merged cell, which
// is how the spans are checked.
TEST(ResultTable1, PileCellsSpanTheSectionRows) {
    auto piles = reportpiles::makeThreePiles();
    office::WordReport report;
    office::writeResultHeader1(report);
    for (auto& pile : piles) {
        office::SectionArray sections{};
        std::ranges::copy(pile.sections(), sections.begin());
        office::writeResultRows1(report, pile.header(), pile.rowNumber, pile.header().m_strPileNo,
                                 pile.header().m_fDiameter, pile.header().m_fTestDepth,
                                 pile.header().m_strIntegrity, sections);
    }
    const auto folder = testpile::FreshFolder("result-table-1");
    const auto path = folder / "result-table-1.docx";
    docx::writeDocx(report.document, path.string());
    const auto dump = testdocx::readBack(path);
    ASSERT_TRUE(dump.ok);
    ASSERT_EQ(dump.tables.size(), 1u);
    const auto& t = dump.tables[0];
    ASSERT_EQ(t.rows, 1 + 3 + 3 + 1);  // caption, two piles of three sections, one without
    ASSERT_EQ(t.columns, 13);
    EXPECT_EQ(t.cells[0][9].text, "桩身主要缺陷描述(以现桩面为检测标高±0.00)");
    EXPECT_EQ(t.cells[0][12].text, "综合评判类别");

    // Rows 1 to 3 are the first pile's sections and row 4 opens the second pile, so a pile cell
    // has to cover its own rows and stop at the next pile.
    for (int c : {0, 1, 2, 3, 9, 12}) {
        EXPECT_EQ(t.cells[1][c].element, t.cells[3][c].element) << c;
        EXPECT_NE(t.cells[3][c].element, t.cells[4][c].element) << c;
    }
    for (int c : {4, 5, 8, 10, 11}) EXPECT_NE(t.cells[1][c].element, t.cells[2][c].element) << c;

    EXPECT_EQ(t.cells[1][0].text, "1");
    EXPECT_EQ(t.cells[1][1].text, "A#12");  // this format keeps the '#'
    EXPECT_EQ(t.cells[1][2].text, "1200");
    EXPECT_EQ(t.cells[1][3].text, "6.00");
    EXPECT_EQ(t.cells[1][4].text, "1-2");
    EXPECT_EQ(t.cells[3][4].text, "2-3");
    EXPECT_EQ(t.cells[1][5].text, "4.200");
    // As a percentage 0.0537 is 5.37, and this format shows it without decimals.
    EXPECT_EQ(t.cells[1][8].text, "5");  // 0.0537
    // m_nLevel is 0 for the first two sections and 1 for the third, which gives A and B.
    EXPECT_EQ(t.cells[1][10].text, "A");
    EXPECT_EQ(t.cells[3][10].text, "B");
    // The header holds the class as "ii"; the row of 1-3 has no defect set and still shows II.
    EXPECT_EQ(t.cells[2][11].text, "II");
    EXPECT_EQ(t.cells[1][9].text, "1-2面距桩顶3.00米～3.50米处有缺陷;");
    EXPECT_EQ(t.cells[1][12].text, "II");
    EXPECT_EQ(t.cells[4][9].text, "桩身完整");
    // The pile without an included section: its own cells, no section values.
    EXPECT_EQ(t.cells[7][1].text, "12");
    // Row 7 follows the caption and two blocks of three rows (1 + 3 + 3).
    EXPECT_EQ(t.cells[7][4].text, "");
    EXPECT_EQ(t.cells[7][9].text, "桩身完整");

    EXPECT_FALSE(testdocx::convertToPdf(path, folder).empty());
    reportpiles::keepOutput(path);
    saveTablePicture(report.document, "result-table-1");
}

}  // namespace
