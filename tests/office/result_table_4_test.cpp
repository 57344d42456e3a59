// Information table format 4 of three generated piles, read back by
// python-docx and converted by LibreOffice.
#include "office/result_table_4.h"

#include <gtest/gtest.h>

#include "office/table_picture.h"
#include "office/written_table.h"

namespace {

// Appends one pile's rows to the report; both tests write the header before the first call. The
// pile length goes in as the depth argument; it is 6.0 m in the fixture and appears as 6.00 under
// the depth caption.
void writeBlock(office::WordReport& report, reportpiles::ReportPile& pile) {
    const PileHeaderRecord& h = pile.header();
    office::writeResultRows4(report, h, pile.rowNumber, h.m_strPileNo, h.m_fDiameter,
                             h.m_fPileLength, h.m_strIntegrity, reportpiles::sectionArray(pile));
}

// Changes defects, statistics and grades of the fixture before writing, so that values in the rows
// can be traced to one section, then checks the saved table's merges and texts. Rows 0 and 1 are
// captions, and the pile blocks begin at rows 2, 5 and 8.
TEST(ResultTable4, CaptionRowsAndPileBlocks) {
    auto piles = reportpiles::makeThreePiles();
    auto& defective = *piles[0].built;
    // Swapping moves the defect out of section 1-2 and leaves that section without one; the next
    // line then gives 1-3 its own range, 3.20 to 3.60 m, so the defect text has to name 1-3 alone.
    std::swap(defective.sections[0].m_fDefect, defective.sections[1].m_fDefect);
    defective.sections[1].m_fDefect[0] = 3.2f, defective.sections[1].m_fDefect[5] = 3.6f;
    defective.sections[1].m_fVmin = 3.65f, defective.sections[1].m_fAc = 114.5f;
    defective.sections[1].m_fAmin = 110.0f;
    // The mean of 1, 1 and 2 is 1.33, which gives B. The first pile keeps the fixture's 0, 0 and
    // 1, a mean of 0.33, and shows A.
    for (int i = 0; i < 3; ++i) piles[1].built->sections[i].m_nLevel = i == 2 ? 2 : 1;
    office::WordReport report;
    office::writeResultHeader4(report);
    for (auto& pile : piles) writeBlock(report, pile);

    const auto written = reportpiles::writeAndReadBack(report.document, "result-table-4");
    ASSERT_TRUE(written.dump.ok);
    ASSERT_EQ(written.dump.tables.size(), 1u);
    const auto& t = written.dump.tables[0];
    ASSERT_EQ(t.rows, 2 + 3 + 3 + 1);
    ASSERT_EQ(t.columns, 15);
    EXPECT_EQ(written.dump.paragraphs[1], "桩身质量完整性检测结果表");

    const std::vector<std::string> captions{
        "序号",           "桩号",           "桩径(mm)",         "测试深度(m)", "剖面",
        "实测声速(km/s)", "实测声速(km/s)", "实测声速(km/s)",   "离散系数(%)", "实测声幅(dB)",
        "实测声幅(dB)",   "实测声幅(dB)",   "桩身主要缺陷描述", "均匀性等级",  "类别"};
    for (int c = 0; c < 15; ++c) EXPECT_EQ(t.cells[0][c].text, captions[c]) << c;
    const int spanning[] = {0, 1, 2, 3, 4, 8, 12, 13, 14};
    for (int c : spanning) EXPECT_EQ(t.cells[0][c].element, t.cells[1][c].element) << c;
    // Column 8, the dispersion, lies between the velocity and amplitude groups and has no
    // sub-caption, so the statistic columns skip it.
    const int statistics[] = {5, 6, 7, 9, 10, 11};
    const char* statisticNames[] = {"平均", "临界", "最小"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(t.cells[1][statistics[i]].text, statisticNames[i % 3]);
        EXPECT_NE(t.cells[0][statistics[i]].element, t.cells[1][statistics[i]].element);
    }
    EXPECT_EQ(t.cells[0][9].element, t.cells[0][11].element);

    for (int c : {0, 1, 2, 3, 12, 13, 14}) {
        EXPECT_EQ(t.cells[2][c].element, t.cells[4][c].element) << c;
        EXPECT_NE(t.cells[4][c].element, t.cells[5][c].element) << c;
    }
    for (int c = 4; c <= 11; ++c) EXPECT_NE(t.cells[2][c].element, t.cells[3][c].element) << c;

    // The dispersion 0.0537 is 5.37 % and shows one decimal here, 5.4.
    const std::vector<std::string> second{"1",
                                          "A#12",
                                          "1200",
                                          "6.00",
                                          "1-3",
                                          "4.200",
                                          "3.800",
                                          "3.650",
                                          "5.4",
                                          "120.5",
                                          "114.5",
                                          "110.0",
                                          "1-3面距桩顶3.20米～3.60米处有缺陷;",
                                          "A",
                                          "II"};
    for (int c = 0; c < 15; ++c) EXPECT_EQ(t.cells[3][c].text, second[c]) << c;
    // The uniformity grade is the mean of the section grades (1, 1, 2 give B).
    EXPECT_EQ(t.cells[5][13].text, "B");
    EXPECT_EQ(t.cells[5][12].text, "桩身完整");
    // The pile without an included section: one row of its own cells.
    EXPECT_EQ(t.cells[8][1].text, "12");
    EXPECT_EQ(t.cells[8][4].text, "");
    EXPECT_EQ(t.cells[8][12].text, "桩身完整");

    EXPECT_TRUE(written.convertsToPdf());
    saveTablePicture(report.document, "result-table-4");
}

// Checks the document in memory, without saving it. Two one-row blocks of the same pile follow the
// two caption rows, so row 2 has the first model and row 3 the settings changed in between.
TEST(ResultTable4, OneSectionBlockAndCtNames) {
    auto piles = reportpiles::makeThreePiles();
    auto& pile = *piles[0].built;
    pile.sections[1].m_bShown = pile.sections[2].m_bShown = false;
    office::WordReport report;
    office::writeResultHeader4(report);
    writeBlock(report, piles[0]);  // one section: one row, nothing merged
    pile.header.m_strModel = "TKZ-MWCT";
    // With this model the alias from the header names the section in column 4.
    pile.header.m_strSecAlias[0][0] = "1-2P";
    // Only the text goes: the defect cell of row 3 stays in place and is empty.
    report.defectColumn = false;
    writeBlock(report, piles[0]);
    const auto& table = reportpiles::lastTable(report.document);
    ASSERT_EQ(table.rowCount(), 4);
    EXPECT_EQ(table.rows[2].cells.size(), 15u);
    EXPECT_EQ(table.rows[2].cells[0].verticalMerge, docx::VerticalMerge::None);
    const auto text = [&](int row, int column) {
        return reportpiles::cellText(table.rows[row].cells[column]);
    };
    EXPECT_EQ(text(2, 12), "1-2面距桩顶3.00米～3.50米处有缺陷;");
    EXPECT_EQ(text(3, 4), "1-2P");
    EXPECT_EQ(text(3, 12), "");  // defective, written without the defect column
}

}  // namespace
