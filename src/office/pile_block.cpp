#include "office/pile_block.h"

#include <algorithm>
#include <string>

namespace office {

void writeProjectTitle(WordReport& report, std::string_view project, std::string_view title) {
    docx::Cursor& cursor = report.cursor;
    cursor.typeParagraph();
    cursor.setFont(reportFont(16, true));
    cursor.setAlignment(docx::Alignment::Center);
    cursor.typeText(project);
    cursor.typeParagraph();
    cursor.typeText(title);
    cursor.typeParagraph();
}

PileBlock addPileBlock(WordReport& report, int columns, int sectionRows,
                       std::initializer_list<int> pileColumns) {
    const int rows = std::max(sectionRows, 1);
    auto added = report.cursor.addTable(rows, columns);
    added.table.centreCellsVertically();
    const PileBlock block{added.table, added.firstRow, added.firstRow + rows - 1};
    if (block.bottom > block.top)
        for (int column : pileColumns) block.table.merge(block.top, column, block.bottom, column);
    return block;
}

void writeDefectCell(WordReport& report, const PileBlock& block, int column,
                     const PileHeaderRecord& pile, const SectionArray& sections) {
    block.table.setCellWidth(block.top, column, kDefectCellWidth);
    docx::TableCell& cell = block.table.cell(block.top, column);
    cell.setAlignment(docx::Alignment::Left);
    cell.setText(
        joinLines(defectParagraphs(pile, sections, report.tubeSymbolStyle, report.defectColumn)));
}

}  // namespace office
