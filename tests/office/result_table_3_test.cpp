// Information table format 3 of three generated piles, read back by
// python-docx and converted by LibreOffice.
#include "office/result_table_3.h"

#include <gtest/gtest.h>

#include "office/written_table.h"

namespace {

// The header and then one block per pile go into one report, which is saved and read back as a
// single table. Rows 0 and 1 are captions, 2 to 4 the first pile, 5 to 7 the second and row 8 the
// third.
TEST(ResultTable3, TwoCaptionRowsAndPileCellsOverTheSectionRows) {
    auto piles = reportpiles::makeThreePiles();
    // Section 1-3 gets values that all differ from one another, so a statistic written into the
    // wrong column shows up in the row check below. m_fVc keeps the fixture's 3.8.
    CSamList& second = piles[0].built->sections[1];
    second.m_fVavg = 4.215f, second.m_fVmin = 3.9f, second.m_fAavg = 105.3f;
    second.m_fAc = 99.2f, second.m_fAmin = 96.0f;
    office::WordReport report;
    office::writeResultHeader3(report, piles[0].header().m_strSite);
    for (auto& pile : piles) {
        const PileHeaderRecord& h = pile.header();
        office::writeResultRows3(report, h, pile.rowNumber, h.m_strPileNo, h.m_fDiameter,
                                 h.m_fTestDepth, h.m_strIntegrity, reportpiles::sectionArray(pile));
    }

    const auto written = reportpiles::writeAndReadBack(report.document, "result-table-3");
    ASSERT_TRUE(written.dump.ok);
    ASSERT_EQ(written.dump.tables.size(), 1u);
    const auto& t = written.dump.tables[0];
    ASSERT_EQ(t.rows, 2 + 3 + 3 + 1);  // two caption rows, two piles of three sections, one without
    ASSERT_EQ(t.columns, 13);
    // The title lines, and the table right below them.
    EXPECT_EQ(written.dump.paragraphs[1], "滨江大道桥梁工程");
    EXPECT_EQ(written.dump.paragraphs[2], "声波透射法基桩桩身质量完整性检测结果表");

    const std::vector<std::string> captions{
        "序号",         "桩号",           "桩径(mm)",       "测试深度(m)",
        "剖面",         "实测声速(km/s)", "实测声速(km/s)", "实测声速(km/s)",
        "实测声幅(dB)", "实测声幅(dB)",   "实测声幅(dB)",   "桩身主要缺陷描述",
        "类别"};
    const std::vector<std::string> secondCaptions{"平均", "临界", "最小", "平均", "临界", "最小"};
    // A merged caption gives its text at each grid position it covers, hence the threefold
    // velocity and amplitude captions.
    for (int c = 0; c < 13; ++c) EXPECT_EQ(t.cells[0][c].text, captions[c]) << c;
    for (int c = 0; c < 6; ++c) EXPECT_EQ(t.cells[1][c + 5].text, secondCaptions[c]) << c;
    // Captions without sub-captions run down over both rows, while the velocity caption spans
    // columns 5 to 7 and has separate cells below it.
    for (int c : {0, 1, 2, 3, 4, 11, 12}) EXPECT_EQ(t.cells[0][c].element, t.cells[1][c].element);
    EXPECT_EQ(t.cells[0][5].element, t.cells[0][7].element);
    EXPECT_NE(t.cells[1][5].element, t.cells[1][6].element);

    for (int c : {0, 1, 2, 3, 11, 12}) {
        EXPECT_EQ(t.cells[2][c].element, t.cells[4][c].element) << c;
        EXPECT_NE(t.cells[4][c].element, t.cells[5][c].element) << c;
    }
    for (int c = 4; c <= 10; ++c) EXPECT_NE(t.cells[2][c].element, t.cells[3][c].element) << c;

    // Row 3 belongs to section 1-3, yet its defect text names 1-2: that cell is merged over the
    // pile's rows and holds the text for the pile.
    const std::vector<std::string> secondRow{
        "1",     "A#12",  "1200",  "6.00", "1-3",  "4.215",
        "3.800", "3.900", "105.3", "99.2", "96.0", "1-2面距桩顶3.00米～3.50米处有缺陷;",
        "II"};
    for (int c = 0; c < 13; ++c) EXPECT_EQ(t.cells[3][c].text, secondRow[c]) << c;
    EXPECT_EQ(t.cells[5][11].text, "桩身完整");
    // The pile without an included section: its own cells, no section values.
    EXPECT_EQ(t.cells[8][1].text, "12");
    EXPECT_EQ(t.cells[8][4].text, "");
    EXPECT_EQ(t.cells[8][5].text, "");
    EXPECT_EQ(t.cells[8][11].text, "桩身完整");

    EXPECT_TRUE(written.convertsToPdf());
}

}  // namespace
