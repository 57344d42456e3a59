// Information table format 2 (design and construction data) of three
// generated piles, read back by python-docx and converted by LibreOffice.
#include "office/design_data_table.h"

#include <gtest/gtest.h>

#include "office/written_table.h"

namespace {

// Builds one report in memory from three piles, header first and then a row per pile, and checks
// the saved file's cells as text. Three header fields are changed beforehand so that the expected
// rows show how dates, diameters and lengths are formatted.
TEST(DesignDataTable, OneRowPerPileWithTheDesignColumnsLeftEmpty) {
    auto piles = reportpiles::makeThreePiles();
    // The time of day is dropped: the cell reads "2017-10-10".
    piles[0].built->header.m_strDate = "2017-10-10 09:30";
    // Diameters print as whole numbers, so 1.8 comes out as "2", while lengths keep two decimals,
    // 22 giving "22.00".
    piles[1].built->header.m_fDiameter = 1.8f;
    piles[1].built->header.m_fPileLength = 22.0f;
    // A date without a day comes through unchanged.
    piles[2].built->header.m_strDate = "2017-10";
    office::WordReport report;
    office::writeDesignDataHeader(report);
    for (auto& pile : piles) {
        const PileHeaderRecord& h = pile.header();
        office::writeDesignDataRow(report, pile.rowNumber, h.m_strPileNo, h.m_fDiameter,
                                   h.m_fPileLength, "", h.m_strDate);
    }

    const auto written = reportpiles::writeAndReadBack(report.document, "design-data-table");
    ASSERT_TRUE(written.dump.ok);
    ASSERT_EQ(written.dump.tables.size(), 1u);
    const auto& t = written.dump.tables[0];
    // One caption row plus three piles; asserted because the loops below index cells by these
    // bounds.
    ASSERT_EQ(t.rows, 4);
    ASSERT_EQ(t.columns, 9);
    // The dump spells each tab as a backslash and a t, hence the doubled backslashes.
    EXPECT_EQ(written.dump.paragraphs[1], "\\t\\t\\t\\t检测桩的设计施工资料\\t\\t\\t\\t");
    const std::vector<std::string> captions{"序号",
                                            "桩号(#)",
                                            "桩径(mm)",
                                            "桩长(m)",
                                            "桩顶标高(m)",
                                            "设计砼强度等级",
                                            "单桩承载力设计值(kN)",
                                            "灌砼日期",
                                            "检测日期"};
    for (int c = 0; c < 9; ++c) EXPECT_EQ(t.cells[0][c].text, captions[c]) << c;

    const std::vector<std::vector<std::string>> rows{
        {"1", "A#12", "1200", "6.00", "", "", "", "", "2017-10-10"},
        {"2", "12##", "2", "22.00", "", "", "", "", "2017-10-10"},
        {"3", "12", "1200", "6.00", "", "", "", "", "2017-10"}};
    // Row 0 holds the captions, so pile r is in table row r + 1.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 9; ++c) EXPECT_EQ(t.cells[r + 1][c].text, rows[r][c]) << r << c;

    EXPECT_TRUE(written.convertsToPdf());
}

}  // namespace
