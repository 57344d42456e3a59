#pragma once
// Pieces the information tables share: the heading of project name and
// title, the block of rows one pile takes (one per included section, the
// pile's own cells merged over them) and the pile's defect cell.
#include <functional>
#include <initializer_list>
#include <string_view>

#include "model/pile_header_record.h"
#include "office/section_text.h"
#include "office/word_report.h"

namespace office {

// The width every defect-description cell is given.
inline constexpr int kDefectCellWidth = 80 * kTwipsPerPoint;

inline constexpr std::string_view kResultTableTitle = "声波透射法基桩桩身质量完整性检测结果表";
// The captions under a measured quantity of the result tables, by column.
inline constexpr std::string_view kResultStatistics[] = {"平均", "临界", "最小"};

// An empty line, then the project name and `title` centred in 16 pt bold,
// each a paragraph of its own; the cursor stays in 16 pt bold.
void writeProjectTitle(WordReport& report, std::string_view project, std::string_view title);

struct PileBlock {
    docx::Table& table;
    int top;     // the pile's first row
    int bottom;  // its last row
};

// One pile's rows joined to the table above: one per included section, or a
// single row for a pile without one, so that an export goes on with the
// pile's own cells. Cells are centred vertically; each of `pileColumns`
// becomes one cell over all the rows.
PileBlock addPileBlock(WordReport& report, int columns, int sectionRows,
                       std::initializer_list<int> pileColumns);

// A cell of one section's row in a pile block, by column.
using SectionRowCell = std::function<docx::TableCell&(int column)>;

// Writes the block's rows, one per included section in array order: the
// section's name in `nameColumn`, then the section's values as
// `writeValues` puts them.
void writeSectionRows(
    WordReport& report, const PileBlock& block, const PileHeaderRecord& pile,
    const SectionArray& sections, int nameColumn,
    const std::function<void(const CSamList& section, const SectionRowCell& cell)>& writeValues);

// The pile's first four cells: row number, pile number, diameter (mm) and
// a length (m), the test depth or the pile length as the table has it.
void writePileCells(const PileBlock& block, int rowNumber, std::string_view pileNumber,
                    float diameter, float length);

// The five captions the information tables open with, each merged over the
// two caption rows r1 and r1 + 1 in columns 1…5.
void writeSpanningCaptions(docx::Table& table, int r1);

// The pile's defect description in the cell (block.top, column) (one
// paragraph per defective section, "桩身完整" when none), left-aligned and
// 80 pt wide.
void writeDefectCell(WordReport& report, const PileBlock& block, int column,
                     const PileHeaderRecord& pile, const SectionArray& sections);

}  // namespace office
