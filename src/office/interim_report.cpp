/*
 * Writes a Word table in two stages: first the heading lines with a two-row caption table, then
 * one block of rows for a pile on each later call. Both stages work through the report's shared
 * cursor, and a block takes its place from the first row number that adding the table returns, so
 * the header has to be written before the pile rows. Columns 5 to 10 hold one section per row,
 * while the others hold one value for the whole pile.
 */
#include "office/interim_report.h"

#include <algorithm>
#include <string>

#include "office/pile_block.h"
#include "platform/numbers.h"
#include "platform/text_codec.h"

namespace office {
namespace {

constexpr int kInterimColumns = 12;
constexpr int kInterimDefectColumn = 11;
constexpr double kMillimetresPerMetre = 1000.0;
constexpr size_t kProjectNameField = 50;  // characters, the blanks after the name included
constexpr std::string_view kInterimTitle = "声波透射法桩身质量完整性检测临时报告";
// Captions of the first caption row, by column; the second row names the
// mean and critical value under the velocity and amplitude captions.
constexpr std::string_view kInterimCaptions[kInterimColumns] = {"桩号",
                                                                "桩径(mm)",
                                                                "设计桩长(mm)",
                                                                "测试深度(m)",
                                                                "剖面",
                                                                "实测声速(km/s)",
                                                                "",
                                                                "离差值(%)",
                                                                "实测声幅(dB)",
                                                                "",
                                                                "桩身主要缺陷描述",
                                                                "类别"};
// Cell columns count from 1. These are the ones whose value belongs to the pile, so they span its
// rows; columns 5 to 10 stay split by section.
constexpr int kInterimPileColumns[] = {1, 2, 3, 4, kInterimDefectColumn, 12};

// Starts from the report font, so size and weight follow it and only the typeface differs.
docx::RunFormat songti(double points, bool bold = false) {
    docx::RunFormat font = reportFont(points, bold);
    font.setFontName("宋体");
    return font;
}

}  // namespace

void writeInterimReportHeader(WordReport& report, const PileHeaderRecord& pile) {
    docx::Cursor& cursor = report.cursor;
    cursor.typeParagraph();
    cursor.setFont(songti(16, true));
    cursor.setAlignment(docx::Alignment::Center);
    cursor.typeText(kInterimTitle);
    cursor.typeParagraph();
    cursor.setFont(songti(9));
    cursor.typeText("（报告编号：" + std::string(kInterimReportNumber) + "）");
    cursor.typeParagraph();

    cursor.setFont(songti(10.5));
    cursor.setAlignment(docx::Alignment::Left);
    std::string project = "工程名称：" + pile.m_strSite;
    const size_t nameLength = platform::utf8Length(pile.m_strSite);
    // The length is in characters, not UTF-8 bytes, because a Chinese name takes several bytes per
    // character. A name of 12 characters gets 38 blanks; one of 50 or more gets none, and the test
    // also keeps the unsigned subtraction from wrapping.
    if (nameLength < kProjectNameField) project.append(kProjectNameField - nameLength, ' ');
    cursor.typeText(project + "墩号：\n施工单位：\n检测时间：" + pile.m_strDate);
    cursor.typeParagraph();
    cursor.setAlignment(docx::Alignment::Center);
    cursor.setFont(reportFont(9));

    auto added = cursor.addTable(2, kInterimColumns);
    docx::Table& table = added.table;
    const int top = added.firstRow, below = top + 1;
    table.centreCellsVertically();
    for (int column = 1; column <= kInterimColumns; ++column)
        table.cell(top, column).setText(kInterimCaptions[column - 1]);
    // The captions for columns 7 and 10 are empty in the upper row because those cells are merged
    // into 6 and 9; the lower row keeps all four cells apart.
    table.cell(below, 6).setText("平均");
    table.cell(below, 7).setText("临界");
    table.cell(below, 9).setText("平均");
    table.cell(below, 10).setText("临界");
    // Right to left, so that every merge still finds its columns by number.
    table.merge(top, 12, below, 12);
    table.merge(top, kInterimDefectColumn, below, kInterimDefectColumn);
    // Set before the merge of 9 with 10, which takes a cell out of the upper row and would move
    // this column to another number.
    table.setCellWidth(top, kInterimDefectColumn, kDefectCellWidth);
    table.merge(top, 9, top, 10);
    table.merge(top, 8, below, 8);
    table.merge(top, 6, top, 7);
    for (int column = 5; column >= 1; --column) table.merge(top, column, below, column);
    // Counted while the table holds nothing but captions; taken after a pile block it would count
    // pile rows as heading rows too.
    table.headingRows = table.rowCount();
}

void writeInterimReportRows(WordReport& report, const PileHeaderRecord& pile,
                            std::string_view pileNumber, float diameter, std::string_view integrity,
                            const SectionArray& sections) {
    const std::vector<int> included = includedSections(sections);
    // At least one row, so that a pile without included sections still has cells for its own
    // values.
    const int rows = std::max<int>(static_cast<int>(included.size()), 1);
    auto added = report.cursor.addTable(rows, kInterimColumns);
    docx::Table& table = added.table;
    table.centreCellsVertically();
    const int top = added.firstRow, bottom = top + rows - 1;

    for (size_t i = 0; i < included.size(); ++i) {
        // The list holds positions in `sections`, not row numbers: with positions 0 and 2
        // included, the second row shows section 2, and its name is built from 2.
        const int index = included[i];
        const CSamList& section = *sections[index];
        const auto cell = [&](int column) -> docx::TableCell& {
            return table.cell(top + static_cast<int>(i), column);
        };
        cell(5).setText(sectionName(pile, section, index, report.tubeSymbolStyle));
        cell(6).setText(platform::formatC("%.3f", section.m_fVavg));
        cell(7).setText(platform::formatC("%.3f", section.m_fVc));
        // Stored as a fraction and shown in percent: 0.035 becomes "3.5".
        cell(8).setText(platform::formatC("%.1f", section.m_fVdis * 100.0));
        cell(9).setText(platform::formatC("%.1f", section.m_fAavg));
        cell(10).setText(platform::formatC("%.1f", section.m_fAc));
    }

    // These merges run downwards only, so the column numbers stay valid and the order is free,
    // unlike in the caption rows. A block of one row has nothing to merge. The texts follow
    // afterwards, into the top cell of each merged range.
    for (int column : kInterimPileColumns)
        if (bottom > top) table.merge(top, column, bottom, column);
    table.cell(top, 1).setText(pileNumber);
    table.cell(top, 2).setText(platform::formatC("%.0f", diameter));
    // The pile length typed on the output form, in the caption's millimetres;
    // the tested length in metres, empty while it was never set (negative).
    table.cell(top, 3).setText(
        platform::formatC("%.0f", static_cast<double>(pile.m_fPileLent) * kMillimetresPerMetre));
    if (pile.m_fTestedLength >= 0)
        table.cell(top, 4).setText(platform::formatC("%.2f", pile.m_fTestedLength));
    table.setCellWidth(top, kInterimDefectColumn, kDefectCellWidth);
    docx::TableCell& defects = table.cell(top, kInterimDefectColumn);
    defects.setAlignment(docx::Alignment::Left);
    // All defect paragraphs go into the one merged cell as a single text, in place of a row per
    // section.
    defects.setText(
        joinLines(defectParagraphs(pile, sections, report.tubeSymbolStyle, report.defectColumn)));
    table.cell(top, 12).setText(upperAscii(integrity));
}

}  // namespace office
