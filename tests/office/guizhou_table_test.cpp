// The Guizhou-format table of three generated piles, read back by
// python-docx and converted by LibreOffice.
#include "office/guizhou_table.h"

#include <gtest/gtest.h>

#include "office/written_table.h"

namespace {

// Passes one pile's header and sections to the row writer as they stand at the time of the call,
// so a test must finish changing a pile before its row is written. The length printed is the
// tested length.
void writeRow(office::WordReport& report, reportpiles::ReportPile& pile) {
    const PileHeaderRecord& h = pile.header();
    office::writeGuizhouRow(report, h, pile.rowNumber, h.m_strPileNo, h.m_fDiameter,
                            h.m_fTestedLength, h.m_strDate, h.m_strStrength, h.m_strIntegrity,
                            reportpiles::sectionArray(pile));
}

TEST(GuizhouTable, OneRowPerPileWithSectionMeansGradesAndDefects) {
    auto piles = reportpiles::makeThreePiles();
    auto& defective = *piles[0].built;
    // The float nearest 5.85 lies just below it, so one decimal gives the 5.8 expected below, not
    // 5.9.
    defective.header.m_fTestedLength = 5.85f;
    defective.header.m_strStrength = "c30";
    // Slot i of m_fDefect holds a defect's upper depth and slot i + 5 its lower one: slots 0 and 5
    // give 3.20 to 3.60, slots 1 and 6 give 4.00 to 4.40.
    defective.sections[0].m_fDefect[0] = 3.2f, defective.sections[0].m_fDefect[5] = 3.6f;
    defective.sections[2].m_fDefect[1] = 4.0f, defective.sections[2].m_fDefect[6] = 4.4f;
    defective.sections[1].m_fVavg = 4.5f;
    // Stored as a fraction and printed in percent: 0.0834 counts as 8.34 in the mean, (5.37 + 8.34
    // + 5.37) / 3 = 6.36, shown as 6.4.
    defective.sections[1].m_fVdis = 0.0834f;
    for (int i = 0; i < 3; ++i) piles[1].built->sections[i].m_nLevel = i == 2 ? 2 : 1;
    office::WordReport report;
    report.tubeSymbolStyle = 2;
    office::writeGuizhouHeader(report, piles[0].header().m_strSite);
    for (auto& pile : piles) writeRow(report, pile);

    const auto written = reportpiles::writeAndReadBack(report.document, "guizhou-table");
    ASSERT_TRUE(written.dump.ok);
    ASSERT_EQ(written.dump.tables.size(), 1u);
    const auto& t = written.dump.tables[0];
    // The caption row and three pile rows share one table. The assertion stops the test before the
    // cell lookups below could run out of range.
    ASSERT_EQ(t.rows, 4);
    ASSERT_EQ(t.columns, 13);
    EXPECT_EQ(written.dump.paragraphs[1], "滨江大道桥梁工程");
    EXPECT_EQ(written.dump.paragraphs[2], "声波透射法基桩桩身质量完整性检测结果表");
    const std::vector<std::string> captions{
        "序号",       "基桩编号",       "桩径(mm)",         "桩长(m)",     "检测日期",
        "剖面个数",   "平均声速(km/s)", "声速标准差(km/s)", "离差系数(%)", "强度设计等级",
        "均匀性等级", "基桩等级",       "桩身完整性描述"};
    for (int c = 0; c < 13; ++c) EXPECT_EQ(t.cells[0][c].text, captions[c]) << c;

    // Means over 4.2, 4.5, 4.2 and 5.37, 8.34, 5.37 %; grades 0, 0, 1 give A.
    const std::vector<std::string> first{
        "1",
        "A#12",
        "1200.0",
        "5.8",
        "2017-10-10",
        "3",
        "4.300",
        "0.100",
        "6.4",
        "C30",
        "A",
        "II",
        "A-B面距桩顶3.20米～3.60米处有缺陷;|B-C面距桩顶4.00米～4.40米处有缺陷;|"};
    // The read-back shows the break after each defect as "|", where cellText in the next test
    // returns "\n".
    for (int c = 0; c < 13; ++c) EXPECT_EQ(t.cells[1][c].text, first[c]) << c;
    EXPECT_EQ(t.cells[2][10].text, "B");  // grades 1, 1, 2
    EXPECT_EQ(t.cells[2][12].text, "桩身完整");
    // No included section: nothing divided, grade A, intact.
    const std::vector<std::string> third{"3", "0", "0.000", "0.000", "0.0", "A", "桩身完整"};
    // Pairs with the list above by position, so both must keep the same order and length: "0.0" is
    // column 8.
    const int thirdColumns[] = {0, 5, 6, 7, 8, 10, 12};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(t.cells[3][thirdColumns[i]].text, third[i]) << i;

    EXPECT_TRUE(written.convertsToPdf());
}

TEST(GuizhouTable, DefectCellByTheDefectColumnAndFamily) {
    auto piles = reportpiles::makeThreePiles();
    auto& ct = *piles[0].built;
    // The alias stays set for all the cases, so its absence under "OTHER" comes from the family
    // alone.
    ct.header.m_strSecAlias[0][0] = "1-2P";
    const struct {
        bool defectColumn;
        const char* family;
        const char* text;
    } cases[] = {{true, "TKZ-MWCT", "1-2P面距桩顶3.00米～3.50米处有缺陷;\n"},
                 {true, "OTHER", "面距桩顶3.00米～3.50米处有缺陷;\n"},
                 {false, "TKZ-MW", ""}};
    for (const auto& c : cases) {
        ct.header.m_strModel = c.family;
        office::WordReport report;
        report.defectColumn = c.defectColumn;
        writeRow(report, piles[0]);
        // No header was written to this report, so row 0 is the pile's own row.
        const auto& table = reportpiles::lastTable(report.document);
        const std::string text = reportpiles::cellText(table.rows[0].cells[12]);
        EXPECT_EQ(text, c.text) << c.family << c.defectColumn;
    }
}

}  // namespace
