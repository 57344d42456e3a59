// The interim report of three generated piles, read back by python-docx and
// converted by LibreOffice.
#include "office/interim_report.h"

#include <gtest/gtest.h>

#include "office/report_piles.h"
#include "platform/docx_package.h"
#include "support/docx_readback.h"
#include "support/pile_files.h"

namespace {

// The source span fills the front of the fixed-size array and the slots after it keep their
// value-initialised content. std::ranges::copy checks no bounds at the destination, so the pile
// must not offer more sections than SectionArray has room for.
office::SectionArray sectionsOf(reportpiles::ReportPile& pile) {
    office::SectionArray sections{};
    std::ranges::copy(pile.sections(), sections.begin());
    return sections;
}

// Pile number, diameter and integrity text are arguments of their own beside the header; here they
// come from that same header, so the values a test puts into the header reach the cells.
void writeRows(office::WordReport& report, reportpiles::ReportPile& pile) {
    office::writeInterimReportRows(report, pile.header(), pile.header().m_strPileNo,
                                   pile.header().m_fDiameter, pile.header().m_strIntegrity,
                                   sectionsOf(pile));
}

TEST(InterimReport, HeadingCaptionsAndPileBlocks) {
    auto piles = reportpiles::makeThreePiles();
    for (auto& pile : piles) {
        pile.built->header.m_fPileLent = 5.8f;  // the output form's pile length
        pile.built->header.m_fTestedLength = 5.5f;
    }
    // Only the second pile gets the negative length, whose effect shows in row 5, the first row of
    // that pile.
    piles[1].built->header.m_fTestedLength = -1.0f;  // never set
    // A copy, so the ten-character site changes the heading alone and the header that piles[0]
    // later writes its rows from keeps its own.
    PileHeaderRecord heading = piles[0].header();
    heading.m_strSite = "滨江大道桥梁工程十号";  // ten characters
    office::WordReport report;
    office::writeInterimReportHeader(report, heading);
    for (auto& pile : piles) writeRows(report, pile);

    const auto folder = testpile::FreshFolder("interim-report");
    const auto path = folder / "interim-report.docx";
    docx::writeDocx(report.document, path.string());
    const auto dump = testdocx::readBack(path);
    ASSERT_TRUE(dump.ok);
    ASSERT_GE(dump.paragraphs.size(), 6u);
    EXPECT_EQ(dump.paragraphs[1], "声波透射法桩身质量完整性检测临时报告");
    EXPECT_EQ(dump.paragraphs[2], "（报告编号：LSBG-001）");
    EXPECT_EQ(dump.paragraphs[3],
              "工程名称：滨江大道桥梁工程十号" + std::string(40, ' ') + "墩号：");
    EXPECT_EQ(dump.paragraphs[4], "施工单位：");
    EXPECT_EQ(dump.paragraphs[5], "检测时间：2017-10-10");

    ASSERT_EQ(dump.tables.size(), 1u);
    const auto& t = dump.tables[0];
    ASSERT_EQ(t.rows, 2 + 3 + 3 + 1);  // captions, two piles of three sections, one without
    ASSERT_EQ(t.columns, 12);
    // Caption cells: tall ones span both rows, the velocity and amplitude captions two columns.
    for (int c : {0, 1, 2, 3, 4, 7, 10, 11})
        EXPECT_EQ(t.cells[0][c].element, t.cells[1][c].element);
    EXPECT_EQ(t.cells[0][5].element, t.cells[0][6].element);
    EXPECT_EQ(t.cells[0][8].element, t.cells[0][9].element);
    EXPECT_EQ(t.cells[0][5].text, "实测声速(km/s)");
    EXPECT_EQ(t.cells[0][10].text, "桩身主要缺陷描述");
    EXPECT_EQ(t.cells[1][5].text, "平均");
    EXPECT_EQ(t.cells[1][9].text, "临界");

    // Merged cells read back as one element. Rows 2 to 4 belong to the first pile and row 5 opens
    // the second, so the unequal pair shows that a merge ends at the pile's border.
    for (int c : {0, 1, 2, 3, 10, 11}) {
        EXPECT_EQ(t.cells[2][c].element, t.cells[4][c].element) << c;
        EXPECT_NE(t.cells[4][c].element, t.cells[5][c].element) << c;
    }
    // Columns 4 to 9 hold one value per section and must stay separate cells within a pile.
    for (int c = 4; c < 10; ++c) EXPECT_NE(t.cells[2][c].element, t.cells[3][c].element) << c;
    EXPECT_EQ(t.cells[2][0].text, "A#12");
    EXPECT_EQ(t.cells[2][1].text, "1200");
    EXPECT_EQ(t.cells[2][2].text, "5800");  // the output form's pile length, mm
    EXPECT_EQ(t.cells[2][3].text, "5.50");  // tested length, m
    EXPECT_EQ(t.cells[5][3].text, "");      // a tested length never set
    EXPECT_EQ(t.cells[2][4].text, "1-2");
    EXPECT_EQ(t.cells[2][5].text, "4.200");
    EXPECT_EQ(t.cells[2][6].text, "3.800");
    // The fraction is shown as a percentage with one decimal: 0.0537 gives 5.37, printed as 5.4.
    EXPECT_EQ(t.cells[2][7].text, "5.4");  // 0.0537
    EXPECT_EQ(t.cells[2][8].text, "120.5");
    EXPECT_EQ(t.cells[2][10].text, "1-2面距桩顶3.00米～3.50米处有缺陷;");
    EXPECT_EQ(t.cells[2][11].text, "II");
    EXPECT_EQ(t.cells[5][10].text, "桩身完整");
    // The pile without an included section: its own cells, no section values.
    EXPECT_EQ(t.cells[8][0].text, "12");
    EXPECT_EQ(t.cells[8][4].text, "");
    EXPECT_EQ(t.cells[8][10].text, "桩身完整");

    EXPECT_FALSE(testdocx::convertToPdf(path, folder).empty());
    reportpiles::keepOutput(path);
}

TEST(InterimReport, LongNamesOneSectionAndDefectsWithoutTheDefectColumn) {
    auto piles = reportpiles::makeThreePiles();
    PileHeaderRecord heading = piles[0].header();
    heading.m_strSite = std::string(50, 'X');
    office::WordReport report;
    // Set before the header is written, so that header and rows see the same setting.
    report.defectColumn = false;
    office::writeInterimReportHeader(report, heading);
    // One included section: a single row, nothing merged.
    for (int i = 1; i < kSectionCount; ++i) piles[1].built->sections[i].m_bShown = false;
    writeRows(report, piles[1]);
    // Two defective sections, defect column off: one empty paragraph after the first.
    piles[0].built->sections[2].m_fDefect[1] = 1.0f;
    // The pile already has a defect in its 1-2 section, as the text expected in the first test
    // shows; this one in sections[2] makes the second.
    piles[0].built->sections[2].m_fDefect[6] = 1.5f;
    writeRows(report, piles[0]);

    const auto& body = report.document.body;
    const auto* line = std::get_if<docx::Paragraph>(&body[3]);
    ASSERT_NE(line, nullptr);
    // Fifty letters leave no padding before the pier caption, where the ten-character name of the
    // first test is followed by 40 spaces.
    const auto& run = std::get<docx::Run>(line->content.front());
    EXPECT_EQ(run.text, "工程名称：" + std::string(50, 'X') + "墩号：");

    // The table is the last block but one of the body, so one block follows it.
    const auto& table = std::get<docx::Table>(body[body.size() - 2]);
    ASSERT_EQ(table.rowCount(), 2 + 1 + 3);
    EXPECT_EQ(table.rows[2].cells[0].verticalMerge, docx::VerticalMerge::None);
    EXPECT_EQ(table.rows[2].cells[10].paragraphs.size(), 1u);
    // Row 3 is the first of piles[0]: two caption rows and the single row of piles[1] come before
    // it.
    const auto& defects = table.rows[3].cells[10];
    EXPECT_EQ(defects.paragraphs.size(), 2u);
    // Switching the defect column off drops the text but keeps the paragraphs and the cell's
    // width.
    EXPECT_FALSE(defects.hasRuns());
    EXPECT_EQ(defects.widthTwips, 80 * docx::kTwipsPerPoint);
}

}  // namespace
