/*
 * Lays out a thirteen-column Word table: a project title and caption row first, then one row per
 * pile that joins it. A pile's row condenses its included sections into means and gathers defects
 * and notes on unpicked points into one text cell. Heading and pile rows come from the same
 * helper, which keeps their columns and widths alike. The text cell follows the report's defect
 * column and tube symbol settings, so these have to be set before rows are written.
 */
#include "office/guizhou_table.h"

#include <string>

#include "office/pile_block.h"
#include "platform/numbers.h"

namespace office {
namespace {

constexpr int kGuizhouColumns = 13;
constexpr int kDateColumn = 5;
// Column numbers count from 1, so 13 is the last column and its caption stands at index 12.
constexpr int kGuizhouDefectColumn = 13;
constexpr std::string_view kGuizhouCaptions[kGuizhouColumns] = {
    "序号",       "基桩编号",       "桩径(mm)",         "桩长(m)",     "检测日期",
    "剖面个数",   "平均声速(km/s)", "声速标准差(km/s)", "离差系数(%)", "强度设计等级",
    "均匀性等级", "基桩等级",       "桩身完整性描述"};

docx::Cursor::AddedRows addGuizhouRow(WordReport& report) {
    auto added = report.cursor.addTable(1, kGuizhouColumns);
    added.table.centreCellsVertically();
    // Widths are given for the new row alone; a row added without this helper would not line up
    // with the others.
    added.table.setCellWidth(added.firstRow, kDateColumn, 60 * kTwipsPerPoint);
    added.table.setCellWidth(added.firstRow, kGuizhouDefectColumn, kDefectCellWidth);
    return added;
}

// One line per defective included section, each ending in a line end; no
// text without the defect column; "桩身完整" for a pile without defects.
// The notes on unpicked points follow, a line each.
std::string defectDescription(const WordReport& report, const PileHeaderRecord& pile,
                              const SectionArray& sections) {
    // An empty list gives the intact text whether or not the defect column is on. With defects but
    // the column off, the description starts empty and only notes can fill it.
    const std::vector<std::string> texts = defectTexts(pile, sections, report.tubeSymbolStyle);
    std::string description;
    if (texts.empty())
        description = kPileIntact;
    else if (report.defectColumn)
        for (const std::string& text : texts) description += text + "\n";
    // A line end goes in only where one is needed: "桩身完整" gets one before the first note, while
    // defect lines already end in one and an empty description needs none.
    for (const std::string& note : unpickedNotes(pile, sections, report.tubeSymbolStyle))
        description += (description.empty() || description.ends_with('\n') ? "" : "\n") + note;
    return description;
}

}  // namespace

void writeGuizhouHeader(WordReport& report, std::string_view project) {
    writeProjectTitle(report, project, kResultTableTitle);
    docx::Cursor& cursor = report.cursor;
    cursor.setFont(reportFont(12, true));
    cursor.typeParagraph();  // an empty 12 pt line above the table
    cursor.setFont(reportFont(10));
    const auto added = addGuizhouRow(report);
    for (int column = 1; column <= kGuizhouColumns; ++column)
        added.table.cell(added.firstRow, column).setText(kGuizhouCaptions[column - 1]);
    added.table.headingRows = added.table.rowCount();
}

void writeGuizhouRow(WordReport& report, const PileHeaderRecord& pile, int rowNumber,
                     std::string_view pileNumber, float diameter, float testedLength,
                     std::string_view testDate, std::string_view strength,
                     std::string_view integrity, const SectionArray& sections) {
    const std::vector<int> included = includedSections(sections);
    // These are plain means over the included sections, each counting alike: velocities 4.1, 4.2
    // and 4.3 print as "4.200". The variation is the mean of the sections' own values, not the
    // mean deviation over the mean velocity.
    float velocity = 0, deviation = 0, variation = 0;
    for (int index : included) {
        velocity += sections[index]->m_fVavg;
        deviation += sections[index]->m_fVsd;
        // The section holds a fraction and the column shows percent: 0.035 becomes 3.5.
        variation += 100.0f * sections[index]->m_fVdis;
    }
    // Without this check a pile with no included section would divide 0 by 0 and print NaN in
    // place of zeros.
    if (!included.empty()) {
        const auto n = static_cast<float>(included.size());
        velocity /= n, deviation /= n, variation /= n;
    }

    const auto added = addGuizhouRow(report);
    const auto cell = [&](int column) -> docx::TableCell& {
        return added.table.cell(added.firstRow, column);
    };
    cell(1).setText(platform::formatC("%d", rowNumber));
    cell(2).setText(pileNumber);
    cell(3).setText(platform::formatC("%.1f", diameter));
    cell(4).setText(platform::formatC("%.1f", testedLength));
    cell(5).setText(testDate);
    // The cast matters: "%d" expects an int, and size() returns a wider unsigned type on 64-bit
    // builds.
    cell(6).setText(platform::formatC("%d", static_cast<int>(included.size())));
    cell(7).setText(platform::formatC("%.3f", velocity));
    cell(8).setText(platform::formatC("%.3f", deviation));
    cell(9).setText(platform::formatC("%.1f", variation));
    cell(10).setText(upperAscii(strength));
    cell(11).setText(meanGradeLetter(sections));
    cell(12).setText(upperAscii(integrity));
    cell(kGuizhouDefectColumn).setText(defectDescription(report, pile, sections));
}

}  // namespace office
