/*
 * Writes information table format 4 into the Word report: its own title, a two-row caption, then a
 * block of rows for each pile. It has the velocity and amplitude groups of format 3, with the
 * dispersion as a column of its own between them and a uniformity grade for the whole pile. The
 * header creates the table that the blocks join, so it is written first. Its merges run from left
 * to right, and each cell number relies on the merges before it.
 */
#include "office/result_table_4.h"

#include "office/pile_block.h"
#include "platform/numbers.h"

namespace office {
namespace {

constexpr int kResultTable4Columns = 15;
constexpr int kResultTable4DefectColumn = 13;
constexpr std::string_view kResultTable4Title = "桩身质量完整性检测结果表";

}  // namespace

void writeResultHeader4(WordReport& report) {
    docx::Cursor& cursor = report.cursor;
    cursor.typeParagraph();
    cursor.setFont(reportFont(16, true));
    cursor.setAlignment(docx::Alignment::Center);
    cursor.typeText(kResultTable4Title);
    cursor.typeParagraph();
    cursor.setFont(reportFont(10));

    auto added = cursor.addTable(2, kResultTable4Columns);
    docx::Table& table = added.table;
    table.centreCellsVertically();
    const int r1 = added.firstRow, r2 = r1 + 1;
    // Cell numbers of a row move left after a horizontal merge in it; the
    // steps below address the cells as they stand at each step.
    writeSpanningCaptions(table, r1);
    table.merge(r1, 6, r1, 8);
    table.cell(r1, 6).setText("实测声速(km/s)");
    // Column 9 is cell 7 above, since the velocity group took away two cells, and still cell 9
    // below. The merge is vertical, so the amplitude columns 10 to 12 stand at 8 to 10 for the
    // next step.
    table.merge(r1, 7, r2, 9);
    table.cell(r1, 7).setText("离散系数(%)");
    table.merge(r1, 8, r1, 10);
    table.cell(r1, 8).setText("实测声幅(dB)");
    for (int i = 0; i < 3; ++i) {
        table.cell(r2, 6 + i).setText(kResultStatistics[i]);
        // Cell 9 is skipped between the two groups because the dispersion caption already covers
        // it from above.
        table.cell(r2, 10 + i).setText(kResultStatistics[i]);
    }
    table.setCellWidth(r2, 13, kDefectCellWidth);
    table.setCellWidth(r1, 9, kDefectCellWidth);
    // Both groups are merged by now, so the upper row's number is the column less 4: columns 13,
    // 14 and 15 are its cells 9, 10 and 11. The lower row keeps 13, 14 and 15.
    table.merge(r1, 9, r2, 13);
    table.cell(r1, 9).setText("桩身主要缺陷描述");
    table.merge(r1, 10, r2, 14);
    table.cell(r1, 10).setText("均匀性等级");
    table.merge(r1, 11, r2, 15);
    table.cell(r1, 11).setText("类别");
    // Takes in both caption rows, and must run before the first pile adds rows of its own.
    table.headingRows = table.rowCount();
}

void writeResultRows4(WordReport& report, const PileHeaderRecord& pile, int rowNumber,
                      std::string_view pileNumber, float diameter, float pileLength,
                      std::string_view integrity, const SectionArray& sections) {
    const PileBlock block = addPileBlock(report, kResultTable4Columns,
                                         static_cast<int>(includedSections(sections).size()),
                                         {1, 2, 3, 4, kResultTable4DefectColumn, 14, 15});
    docx::Table& table = block.table;

    writeSectionRows(report, block, pile, sections, 5,
                     [&](const CSamList& section, const SectionRowCell& cell) {
                         cell(6).setText(platform::formatC("%.3f", section.m_fVavg));
                         cell(7).setText(platform::formatC("%.3f", section.m_fVc));
                         cell(8).setText(platform::formatC("%.3f", section.m_fVmin));
                         // A fraction shown as a percentage with one decimal: 0.034 gives "3.4".
                         cell(9).setText(platform::formatC("%.1f", section.m_fVdis * 100.0));
                         cell(10).setText(platform::formatC("%.1f", section.m_fAavg));
                         cell(11).setText(platform::formatC("%.1f", section.m_fAc));
                         cell(12).setText(platform::formatC("%.1f", section.m_fAmin));
                     });

    // The pile length goes where formats 1 and 3 pass the test depth.
    writePileCells(block, rowNumber, pileNumber, diameter, pileLength);
    writeDefectCell(report, block, kResultTable4DefectColumn, pile, sections);
    // One grade for the pile, so it is written once in the merged column 14 and not in the section
    // rows.
    table.cell(block.top, 14).setText(meanGradeLetter(sections));
    table.cell(block.top, 15).setText(upperAscii(integrity));
}

}  // namespace office
