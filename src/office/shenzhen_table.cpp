/*
 * Writes the table that covers many piles: a title and a caption row once, then a block of rows
 * for each pile. writeShenzhenHeader has to run first, since the pile rows join the table it
 * starts. Inside a block, pile data goes into cells merged over the rows, and each included
 * section fills one row of its own. The report carries the cursor, the tube style and the defect
 * option through the calls.
 */
#include "office/shenzhen_table.h"

#include <string>

#include "office/pile_block.h"
#include "platform/numbers.h"

namespace office {
namespace {

constexpr int kShenzhenColumns = 11;
// Table columns count from 1, hence the column - 1 when the captions are read. The column numbers
// written out in writeShenzhenRows follow the order of the captions, so moving a caption means
// changing them too.
constexpr int kEvaluationColumn = 9;
constexpr std::string_view kShenzhenCaptions[kShenzhenColumns] = {
    "序号",           "桩号",          "桩径(mm)", "桩长(m)",    "检测长度(m)", "剖面",
    "平均声速(km/s)", "声速离散率(%)", "桩身评价", "完整性类别", "综评类别"};
constexpr std::string_view kSectionSound = "无声速异常，无声速低于低限值异常。";

// A section's evaluation: its defect text (empty without the defect
// column), or the text of a sound section; then the note on its points
// without a picked arrival, on a line of its own.
std::string evaluation(const WordReport& report, const PileHeaderRecord& pile,
                       const CSamList& section, int index) {
    const std::string name = sectionName(pile, section, index, report.tubeSymbolStyle);
    const auto defect = sectionDefectText(name, section);
    // Three cases: no defect gives the sound text, a defect gives its description, and a defect
    // with the option off gives nothing, so that a defective section is not described as sound.
    std::string text = !defect               ? std::string(kSectionSound)
                       : report.defectColumn ? *defect
                                             : std::string();
    // The line end is added only after some text, so a note that stands alone does not begin with
    // an empty line.
    if (const auto note = unpickedNote(name, section)) text += (text.empty() ? "" : "\n") + *note;
    return text;
}

}  // namespace

void writeShenzhenHeader(WordReport& report, std::string_view project) {
    writeProjectTitle(report, project, kResultTableTitle);
    docx::Cursor& cursor = report.cursor;
    cursor.setFont(reportFont(10));
    auto added = cursor.addTable(1, kShenzhenColumns);
    added.table.centreCellsVertically();
    added.table.setCellWidth(added.firstRow, kEvaluationColumn, kDefectCellWidth);
    for (int column = 1; column <= kShenzhenColumns; ++column)
        added.table.cell(added.firstRow, column).setText(kShenzhenCaptions[column - 1]);
    // Taken before any pile's rows are joined, so the heading rows end with the captions and take
    // in no pile data.
    added.table.headingRows = added.table.rowCount();
}

void writeShenzhenRows(WordReport& report, const PileHeaderRecord& pile, int rowNumber,
                       std::string_view pileNumber, float diameter, float pileLength,
                       float testedLength, std::string_view integrity,
                       const SectionArray& sections) {
    const std::string pileClass = upperAscii(integrity);
    const std::vector<int> included = includedSections(sections);
    // The listed columns are the ones merged over the block: the pile's own data and the overall
    // class. Their text is therefore written once, at block.top.
    const PileBlock block = addPileBlock(report, kShenzhenColumns,
                                         static_cast<int>(included.size()), {1, 2, 3, 4, 5, 11});
    docx::Table& table = block.table;

    writePileCells(block, rowNumber, pileNumber, diameter, pileLength);
    if (testedLength >= 0)
        table.cell(block.top, 5).setText(platform::formatC("%.2f", testedLength));
    for (int row = block.top; row <= block.bottom; ++row)
        table.setCellWidth(row, kEvaluationColumn, kDefectCellWidth);
    // Only the pile's first evaluation is left-aligned; the others keep the
    // alignment the rows were made with.
    table.cell(block.top, kEvaluationColumn).setAlignment(docx::Alignment::Left);

    // The row follows the position in the list, while the section's own index is still needed for
    // its name: with sections 0 and 3 included, section 3 stands in row top + 1.
    for (size_t i = 0; i < included.size(); ++i) {
        const int index = included[i];
        const CSamList& section = *sections[index];
        const int row = block.top + static_cast<int>(i);
        table.cell(row, 6).setText(sectionName(pile, section, index, report.tubeSymbolStyle));
        table.cell(row, 7).setText(platform::formatC("%.3f", section.m_fVavg));
        // The dispersion is held as a ratio: 0.035 is shown as "3.5".
        table.cell(row, 8).setText(platform::formatC("%.1f", section.m_fVdis * 100.0));
        table.cell(row, kEvaluationColumn).setText(evaluation(report, pile, section, index));
        table.cell(row, 10).setText(pileClass);
    }
    table.cell(block.top, 11).setText(pileClass);
}

}  // namespace office
