/*
 * Adds the rows one pile takes to a report table and fills their cells. addPileBlock comes first:
 * the block it returns carries the table and the first and last row by which the other writers
 * find their cells. Values of the whole pile go into the top row, where the merged cells begin,
 * while section values go down the rows one by one. The row count given to addPileBlock must
 * therefore cover the included sections.
 */
#include "office/pile_block.h"

#include <algorithm>
#include <string>

#include "platform/numbers.h"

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
    // Three sections added at row 5 give the rows 5 to 7. With none there is still one row, top
    // equals bottom, and the merge is skipped.
    const int rows = std::max(sectionRows, 1);
    auto added = report.cursor.addTable(rows, columns);
    added.table.centreCellsVertically();
    const PileBlock block{added.table, added.firstRow, added.firstRow + rows - 1};
    if (block.bottom > block.top)
        for (int column : pileColumns) block.table.merge(block.top, column, block.bottom, column);
    return block;
}

void writeSectionRows(
    WordReport& report, const PileBlock& block, const PileHeaderRecord& pile,
    const SectionArray& sections, int nameColumn,
    const std::function<void(const CSamList& section, const SectionRowCell& cell)>& writeValues) {
    int row = block.top;
    // The index is the place in the array, not the row: if sections 0 and 3 are included, they
    // fill top and top + 1. The name needs the index, the cell the row.
    for (int index : includedSections(sections)) {
        const CSamList& section = *sections[index];
        // The row is captured by value, so the accessor keeps to its row after the increment; the
        // block is captured by reference, so the accessor must not outlive this call.
        const SectionRowCell cell = [&block, row](int column) -> docx::TableCell& {
            return block.table.cell(row, column);
        };
        cell(nameColumn).setText(sectionName(pile, section, index, report.tubeSymbolStyle));
        writeValues(section, cell);
        ++row;
    }
}

void writePileCells(const PileBlock& block, int rowNumber, std::string_view pileNumber,
                    float diameter, float length) {
    block.table.cell(block.top, 1).setText(platform::formatC("%d", rowNumber));
    block.table.cell(block.top, 2).setText(pileNumber);
    block.table.cell(block.top, 3).setText(platform::formatC("%.0f", diameter));
    block.table.cell(block.top, 4).setText(platform::formatC("%.2f", length));
}

void writeSpanningCaptions(docx::Table& table, int r1) {
    const std::string_view captions[] = {"序号", "桩号", "桩径(mm)", "测试深度(m)", "剖面"};
    // Table columns count from 1 and the captions from 0, hence the shift by one.
    for (int column = 1; column <= 5; ++column) {
        table.merge(r1, column, r1 + 1, column);
        table.cell(r1, column).setText(captions[column - 1]);
    }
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
