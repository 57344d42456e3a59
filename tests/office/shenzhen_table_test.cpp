// The Shenzhen-format table of three generated piles, read back by
// python-docx and converted by LibreOffice.
#include "office/shenzhen_table.h"

#include <gtest/gtest.h>

#include "office/written_table.h"

namespace {

// The evaluation expected for a section without a defect.
constexpr const char* kSound = "无声速异常，无声速低于低限值异常。";

// The header creates the table that the rows are added to, so it is written once and first. Its
// site name comes from the first pile; each pile then adds its own rows in order.
void writePiles(office::WordReport& report, std::vector<reportpiles::ReportPile>& piles) {
    office::writeShenzhenHeader(report, piles[0].header().m_strSite);
    for (auto& pile : piles) {
        const PileHeaderRecord& h = pile.header();
        office::writeShenzhenRows(report, h, pile.rowNumber, h.m_strPileNo, h.m_fDiameter,
                                  h.m_fPileLength, h.m_fTestedLength, h.m_strIntegrity,
                                  reportpiles::sectionArray(pile));
    }
}

std::vector<reportpiles::ReportPile> piles() {
    auto out = reportpiles::makeThreePiles();
    // The defect moves to the middle section; the second pile's tested
    // length was never set.
    auto& sections = out[0].built->sections;
    // The whole arrays change places, so starts and ends stay paired: section 1 now has the defect
    // from 3.00 to 3.50 m and section 0 has none.
    std::swap(sections[0].m_fDefect, sections[1].m_fDefect);
    // Different from the pile length of 6.00, so a mix-up of the two length columns would show.
    out[0].built->header.m_fTestedLength = 5.8f;
    out[1].built->header.m_fTestedLength = -1.0f;
    return out;
}

TEST(ShenzhenTable, EvaluationPerSectionUnderMergedPileCells) {
    auto three = piles();
    office::WordReport report;
    writePiles(report, three);
    const auto written = reportpiles::writeAndReadBack(report.document, "shenzhen-table");
    ASSERT_TRUE(written.dump.ok);
    ASSERT_EQ(written.dump.tables.size(), 1u);
    const auto& t = written.dump.tables[0];
    // One caption row, three section rows for each of the first two piles, and one row for the
    // pile without an included section.
    ASSERT_EQ(t.rows, 1 + 3 + 3 + 1);
    ASSERT_EQ(t.columns, 11);
    EXPECT_EQ(written.dump.paragraphs[1], "滨江大道桥梁工程");
    EXPECT_EQ(written.dump.paragraphs[2], "声波透射法基桩桩身质量完整性检测结果表");
    const std::vector<std::string> captions{
        "序号",           "桩号",          "桩径(mm)", "桩长(m)",    "检测长度(m)", "剖面",
        "平均声速(km/s)", "声速离散率(%)", "桩身评价", "完整性类别", "综评类别"};
    for (int c = 0; c < 11; ++c) EXPECT_EQ(t.cells[0][c].text, captions[c]) << c;

    // Merged cells read back as the same element, so equal elements in rows 1 and 3 prove one cell
    // over the whole pile. Row 4 starts the next pile and must have a cell of its own.
    for (int c : {0, 1, 2, 3, 4, 10}) {
        EXPECT_EQ(t.cells[1][c].element, t.cells[3][c].element) << c;
        EXPECT_NE(t.cells[3][c].element, t.cells[4][c].element) << c;
    }
    // The section columns stay unmerged, one cell per section.
    for (int c = 5; c <= 9; ++c) EXPECT_NE(t.cells[1][c].element, t.cells[2][c].element) << c;

    // The pile number keeps its hash in this table.
    const std::vector<std::string> first{"1",     "A#12", "1200", "6.00", "5.80", "1-2",
                                         "4.200", "5.4",  kSound, "II",   "II"};
    for (int c = 0; c < 11; ++c) EXPECT_EQ(t.cells[1][c].text, first[c]) << c;
    EXPECT_EQ(t.cells[2][5].text, "1-3");
    EXPECT_EQ(t.cells[2][8].text, "1-3面距桩顶3.00米～3.50米处有缺陷;");
    EXPECT_EQ(t.cells[3][8].text, kSound);
    // A tested length never set is left empty rather than written -1.00.
    EXPECT_EQ(t.cells[4][4].text, "");
    // The pile without an included section keeps its own cells.
    EXPECT_EQ(t.cells[7][1].text, "12");
    // The third pile starts at row 1 + 3 + 3 = 7; its section columns stay blank.
    EXPECT_EQ(t.cells[7][5].text, "");
    EXPECT_EQ(t.cells[7][10].text, "Ⅰ");

    EXPECT_TRUE(written.convertsToPdf());
}

TEST(ShenzhenTable, WithoutTheDefectColumnOnlyTheDefectiveEvaluationIsEmpty) {
    auto three = piles();
    // With one pile left, rows 1 to 3 are its sections, and the defect is in row 2.
    three.resize(1);
    office::WordReport report;
    report.defectColumn = false;
    writePiles(report, three);
    const auto& table = reportpiles::lastTable(report.document);
    // A cell without runs has no text at all, so this tells an omitted evaluation from a written
    // one.
    EXPECT_TRUE(table.rows[1].cells[8].hasRuns());
    EXPECT_FALSE(table.rows[2].cells[8].hasRuns());
    EXPECT_TRUE(table.rows[3].cells[8].hasRuns());
    // Only the pile's first evaluation is left-aligned.
    EXPECT_EQ(table.rows[1].cells[8].paragraphs[0].format.alignment, docx::Alignment::Left);
    EXPECT_EQ(table.rows[2].cells[8].paragraphs[0].format.alignment, docx::Alignment::Center);
}

}  // namespace
