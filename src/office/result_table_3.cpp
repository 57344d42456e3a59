/*
 * Writes information table format 3 into the Word report: the project title, a two-row caption,
 * then a block of rows for each pile. The caption groups velocity and amplitude, three statistics
 * each, under one merged cell apiece, while the pile rows keep all thirteen columns apart. The
 * header has to come first, as the blocks join its table, and its merges depend on their order.
 */
#include "office/result_table_3.h"

#include "office/pile_block.h"
#include "platform/numbers.h"

namespace office {
namespace {

constexpr int kResultTable3Columns = 13;
constexpr int kResultTable3DefectColumn = 12;

}  // namespace

void writeResultHeader3(WordReport& report, std::string_view project) {
    writeProjectTitle(report, project, kResultTableTitle);
    docx::Cursor& cursor = report.cursor;
    // The table follows the title directly, at a left-aligned paragraph.
    cursor.setAlignment(docx::Alignment::Left);
    cursor.setFont(reportFont(10));

    auto added = cursor.addTable(2, kResultTable3Columns);
    docx::Table& table = added.table;
    table.centreCellsVertically();
    const int r1 = added.firstRow, r2 = r1 + 1;
    // Cell numbers of a row move left after a horizontal merge in it; the
    // steps below address the cells as they stand at each step.
    writeSpanningCaptions(table, r1);
    // Columns 6 to 8 become cell 6 of the upper row, so columns 9 to 11 are now its cells 7 to 9,
    // which the next merge takes.
    table.merge(r1, 6, r1, 8);
    table.cell(r1, 6).setText("实测声速(km/s)");
    table.merge(r1, 7, r1, 9);
    table.cell(r1, 7).setText("实测声幅(dB)");
    // The lower row has no horizontal merge and keeps its numbers. The three captions run twice: i
    // = 4 writes caption 1 into cell 10.
    for (int i = 0; i < 6; ++i) table.cell(r2, 6 + i).setText(kResultStatistics[i % 3]);
    // Column 12 is cell 12 in the lower row but cell 8 in the upper one after two merges, each of
    // which removed two cells. Both get the width before they are joined.
    table.setCellWidth(r2, 12, kDefectCellWidth);
    table.setCellWidth(r1, 8, kDefectCellWidth);
    table.merge(r1, 8, r2, 12);
    table.cell(r1, 8).setText("桩身主要缺陷描述");
    // Column 13 by the same count: 13 less 4 is cell 9 above, and 13 below. The vertical merge
    // just made does not shift it.
    table.merge(r1, 9, r2, 13);
    table.cell(r1, 9).setText("类别");
    table.headingRows = table.rowCount();
}

void writeResultRows3(WordReport& report, const PileHeaderRecord& pile, int rowNumber,
                      std::string_view pileNumber, float diameter, float testDepth,
                      std::string_view integrity, const SectionArray& sections) {
    const PileBlock block = addPileBlock(report, kResultTable3Columns,
                                         static_cast<int>(includedSections(sections).size()),
                                         {1, 2, 3, 4, kResultTable3DefectColumn, 13});
    docx::Table& table = block.table;

    // Cells 6 to 8 and 9 to 11 both run average, critical, minimum, so each half must stay in step
    // with the repeated captions of the header's second row.
    writeSectionRows(report, block, pile, sections, 5,
                     [&](const CSamList& section, const SectionRowCell& cell) {
                         cell(6).setText(platform::formatC("%.3f", section.m_fVavg));
                         cell(7).setText(platform::formatC("%.3f", section.m_fVc));
                         cell(8).setText(platform::formatC("%.3f", section.m_fVmin));
                         cell(9).setText(platform::formatC("%.1f", section.m_fAavg));
                         cell(10).setText(platform::formatC("%.1f", section.m_fAc));
                         cell(11).setText(platform::formatC("%.1f", section.m_fAmin));
                     });

    writePileCells(block, rowNumber, pileNumber, diameter, testDepth);
    writeDefectCell(report, block, kResultTable3DefectColumn, pile, sections);
    // A merged cell is addressed through the block's first row, here for the class of the whole
    // pile.
    table.cell(block.top, 13).setText(upperAscii(integrity));
}

}  // namespace office
