/*
 * Builds one thirteen-column table out of several addTable calls: a caption row, a unit row, then
 * a block of rows for each pile. writePreliminaryHeader has to run first, followed by
 * writePreliminaryRows once per pile. Each addTable call tells where its new rows begin in the
 * joined table, and the later width, merge and text calls address cells by those row numbers. The
 * standard of the pile decides whether the critical velocity is written per section or once for
 * the block.
 */
#include "office/preliminary_table.h"

#include <algorithm>
#include <string>

#include "office/pile_block.h"
#include "platform/numbers.h"

namespace office {
namespace {

// Column numbers here count from 1, as the table's cells do; the caption and unit arrays are read
// at column - 1.
constexpr int kPreliminaryColumns = 13;
constexpr int kCriticalColumn = 8;
constexpr int kPreliminaryDefectColumn = 11;
constexpr int kNarrowWidth = 40 * kTwipsPerPoint;
// The standard whose critical value holds for the whole pile.
constexpr int kWholePileStandard = 7;
constexpr std::string_view kPreliminaryTitle = "基桩声波透射法检测初步结果";
constexpr std::string_view kNumberAndDate =
    "NO：__________________                            检测日期：";
constexpr std::string_view kPreliminaryCaptions[kPreliminaryColumns] = {"序号",
                                                                        "桩号",
                                                                        "桩径",
                                                                        "有效桩长",
                                                                        "测试深度",
                                                                        "剖面",
                                                                        "平均声速",
                                                                        "声速异常判定值",
                                                                        "声速标准差",
                                                                        "离散系数",
                                                                        "桩身主要缺陷描述",
                                                                        "均匀性等级",
                                                                        "暂定综合评判类别"};
// The empty entries are exactly the columns listed in kTallCaptions, which are merged over both
// head rows. A column given a unit must leave that list, and one losing its unit must join it.
constexpr std::string_view kUnits[kPreliminaryColumns] = {
    "", "(#)", "(mm)", "(m)", "(m)", "", "(km/s)", "(km/s)", "(km/s)", "(%)", "", "", ""};
// Captions without a unit span both head rows.
constexpr int kTallCaptions[] = {1, 6, kPreliminaryDefectColumn, 12, 13};

}  // namespace

PreliminaryPosition preliminaryPosition(int mode) {
    switch (mode) {
        case 0:
            return PreliminaryPosition::Flow;
        case 1:
            return PreliminaryPosition::Bookmark;
        default:
            return PreliminaryPosition::Selection;
    }
}

void writePreliminaryHeader(WordReport& report, const PileHeaderRecord& pile,
                            PreliminaryPosition position) {
    docx::Cursor& cursor = report.cursor;
    if (position == PreliminaryPosition::Flow) {
        cursor.typeParagraph();
        cursor.setFont(reportFont(16, true));
        cursor.setAlignment(docx::Alignment::Center);
        cursor.typeText(pile.m_strSite + "工程\n" + std::string(kPreliminaryTitle));
        cursor.typeParagraph();
        cursor.setFont(reportFont(12));
        cursor.setAlignment(docx::Alignment::Left);
        cursor.typeText(std::string(kNumberAndDate) + pile.m_strDate);
        cursor.typeParagraph();
    }
    // The font is set before each of the two addTable calls, because the head rows differ in size:
    // 10 pt for the captions, 6.5 pt for the units.
    cursor.setFont(reportFont(10));
    auto captions = cursor.addTable(1, kPreliminaryColumns);
    docx::Table& table = captions.table;
    const int top = captions.firstRow;
    table.centreCellsVertically();
    table.setCellWidth(top, kPreliminaryDefectColumn, kDefectCellWidth);
    for (int column = 1; column <= kPreliminaryColumns; ++column)
        table.cell(top, column).setText(kPreliminaryCaptions[column - 1]);

    cursor.setFont(reportFont(6.5));
    // Only the row number is needed from this call: the unit row joins the caption row's table, so
    // the reference taken above reaches both.
    const int units = cursor.addTable(1, kPreliminaryColumns).firstRow;
    table.centreCellsVertically();
    for (int column = 1; column <= kPreliminaryColumns; ++column)
        table.cell(units, column).setText(kUnits[column - 1]);
    // Widths are set on both rows while their cells are still separate; the merges follow.
    for (int row : {top, units}) {
        for (int column = 7; column <= 9; ++column) table.setCellWidth(row, column, kNarrowWidth);
        table.setCellWidth(row, kPreliminaryDefectColumn, kDefectCellWidth);
    }
    for (int column : kTallCaptions) table.merge(top, column, units, column);
    // The rows present now are the head, and they are marked as heading rows. This must happen
    // before a pile's rows are added, or the count would include them.
    table.headingRows = table.rowCount();
}

void writePreliminaryRows(WordReport& report, const PileHeaderRecord& pile, int serialNumber,
                          std::string_view pileNumber, float diameter, float pileLength,
                          std::string_view integrity, const SectionArray& sections) {
    const std::string pileClass = upperAscii(integrity);
    // This one flag steers three places that must agree: the value written per section, the merge
    // of the critical column and the single value written after it.
    const bool criticalPerPile = pile.m_nStandard == kWholePileStandard;
    const std::vector<int> included = includedSections(sections);
    // Three included sections with top at 3 give the rows 3 to 5. A pile without any gets one row,
    // so bottom equals top and the section loop does not run.
    const int rows = std::max<int>(static_cast<int>(included.size()), 1);
    // Needed for the first pile at least, since the header leaves the cursor at 6.5 pt.
    report.cursor.setFont(reportFont(10));
    auto added = report.cursor.addTable(rows, kPreliminaryColumns);
    docx::Table& table = added.table;
    table.centreCellsVertically();
    const int top = added.firstRow, bottom = top + rows - 1;
    // Every row of the block, a pile without sections too, keeps the head's columns.
    for (int row = top; row <= bottom; ++row)
        for (int column : {7, kCriticalColumn, 9}) table.setCellWidth(row, column, kNarrowWidth);

    // Here i counts rows and index is the place in the section array. If sections 0 and 2 are
    // included, the second row is top + 1, but its name and values come from section 2.
    for (size_t i = 0; i < included.size(); ++i) {
        const int index = included[i];
        const CSamList& section = *sections[index];
        const int row = top + static_cast<int>(i);
        const auto cell = [&](int column) -> docx::TableCell& { return table.cell(row, column); };
        // A tested length never set (negative) leaves its cell empty.
        if (pile.m_fTestedLength >= 0)
            cell(5).setText(platform::formatC("%.2f", pile.m_fTestedLength));
        cell(6).setText(styledSectionName(pile, section, index, report.tubeSymbolStyle));
        cell(7).setText(platform::formatC("%.3f", section.m_fVavg));
        cell(9).setText(platform::formatC("%.3f", section.m_fVsd));
        // The stored value is a fraction and the column is in percent: 0.035 is printed as 3.5.
        cell(10).setText(platform::formatC("%.1f", section.m_fVdis * 100.0));
        cell(12).setText(gradeLetter(section.m_nLevel));
        if (!criticalPerPile)
            cell(kCriticalColumn).setText(platform::formatC("%.3f", section.m_fVc));
    }

    // The columns not listed, 5 to 7, 9, 10 and 12, hold a value in each section's row and must
    // stay unmerged. The critical column joins the merge only when the pile has a single value.
    for (int column : {1, 2, 3, 4, kCriticalColumn, kPreliminaryDefectColumn, 13}) {
        if (column == kCriticalColumn && !criticalPerPile) continue;
        if (bottom > top) table.merge(top, column, bottom, column);
    }
    // The pile's own values are written after the merge, into the top cell of each merged column,
    // so each appears once for the block.
    table.cell(top, 1).setText(platform::formatC("%d", serialNumber));
    table.cell(top, 2).setText(pileNumber);
    table.cell(top, 3).setText(platform::formatC("%.0f", diameter));
    table.cell(top, 4).setText(platform::formatC("%.2f", pileLength));
    // The first section of the array holds the pile's critical value.
    if (criticalPerPile && sections[0])
        table.cell(top, kCriticalColumn).setText(platform::formatC("%.3f", sections[0]->m_fVc));
    // Set again on the merged cell, to the same width as in the head rows.
    table.setCellWidth(top, kPreliminaryDefectColumn, kDefectCellWidth);
    docx::TableCell& defects = table.cell(top, kPreliminaryDefectColumn);
    defects.setAlignment(docx::Alignment::Left);
    // The call to front() below needs at least one entry, so defectParagraphs must return its
    // intact text, not an empty list, for a pile without defects. Clearing that text leaves the
    // cell blank, while real defects are written whatever the setting.
    std::vector<std::string> paragraphs =
        defectParagraphs(pile, sections, report.tubeSymbolStyle, report.defectColumn);
    // An intact pile is named so only where defects are shown.
    if (!report.defectColumn && paragraphs.front() == kPileIntact) paragraphs.front().clear();
    defects.setText(joinLines(paragraphs));
    table.cell(top, 13).setText(pileClass);
    // A page end through the pile's merged cells would cut their texts in two.
    table.keepRowsTogether(top, bottom);
}

}  // namespace office
