/*
 * Writes information table format 1 into the Word report: a title with a one-row caption, then a
 * block of rows for each pile. The header must be written first, since the blocks join the table
 * above the cursor. Within a block the section rows are filled first, then the cells shared by the
 * whole pile, and both use the same 1-based column numbers. The caption array, the merged columns
 * and the cell numbers in the row writer therefore have to change together.
 */
#include "office/result_table_1.h"

#include <string>

#include "office/pile_block.h"
#include "platform/numbers.h"

namespace office {
namespace {

constexpr int kResultTable1Columns = 13;
constexpr int kResultTable1DefectColumn = 10;
constexpr std::string_view kResultTable1Captions[kResultTable1Columns] = {
    "序号",
    "桩号(#)",
    "桩径(mm)",
    "测试深度(m)",
    "测面",
    "平均声速(km/s)",
    "声速异常判定值(km/s)",
    "声速标准差(km/s)",
    "离散系数(%)",
    "桩身主要缺陷描述(以现桩面为检测标高±0.00)",
    "均匀性等级",
    "类别",
    "综合评判类别"};

}  // namespace

void writeResultHeader1(WordReport& report) {
    docx::Cursor& cursor = report.cursor;
    cursor.typeParagraph();
    cursor.setFont(reportFont(16, true));
    cursor.setAlignment(docx::Alignment::Center);
    cursor.typeText("\t\t" + std::string(kResultTableTitle) + "\t\t");
    cursor.typeParagraph();
    // The title's 16 point bold would otherwise still be the cursor's font when the table is
    // added.
    cursor.setFont(reportFont(10));
    auto added = cursor.addTable(1, kResultTable1Columns);
    added.table.centreCellsVertically();
    added.table.setCellWidth(added.firstRow, kResultTable1DefectColumn, kDefectCellWidth);
    // Columns count from 1 and the captions from 0, so column 10 takes caption 9, the defect
    // description.
    for (int column = 1; column <= kResultTable1Columns; ++column)
        added.table.cell(added.firstRow, column).setText(kResultTable1Captions[column - 1]);
    // Counts the rows present at this moment, so it has to be set before a pile's rows are added.
    added.table.headingRows = added.table.rowCount();
}

void writeResultRows1(WordReport& report, const PileHeaderRecord& pile, int rowNumber,
                      std::string_view pileNumber, float diameter, float testDepth,
                      std::string_view integrity, const SectionArray& sections) {
    const std::string pileClass = upperAscii(integrity);
    const PileBlock block = addPileBlock(report, kResultTable1Columns,
                                         static_cast<int>(includedSections(sections).size()),
                                         {1, 2, 3, 4, kResultTable1DefectColumn, 13});
    docx::Table& table = block.table;

    // The section name goes to column 5 and the callback fills the rest of the row. It leaves out
    // 10 and 13, which belong to the pile's merged cells.
    writeSectionRows(report, block, pile, sections, 5,
                     [&](const CSamList& section, const SectionRowCell& cell) {
                         cell(6).setText(platform::formatC("%.3f", section.m_fVavg));
                         cell(7).setText(platform::formatC("%.3f", section.m_fVc));
                         cell(8).setText(platform::formatC("%.3f", section.m_fVsd));
                         cell(9).setText(platform::formatC("%.0f", section.m_fVdis * 100.0));
                         // The dispersion is held as a fraction and shown as a whole percentage:
                         // 0.034 gives "3".
                         cell(11).setText(gradeLetter(section.m_nLevel));
                         // The pile's class is repeated in each section's row; the merged column
                         // 13 receives the same text once, below.
                         cell(12).setText(pileClass);
                     });

    writePileCells(block, rowNumber, pileNumber, diameter, testDepth);
    writeDefectCell(report, block, kResultTable1DefectColumn, pile, sections);
    table.cell(block.top, 13).setText(pileClass);
}

}  // namespace office
