/*
 * Builds the summary table in the report's document at its cursor. The header goes first, then one
 * call per pile adds a row, and the signature line comes last, because the rows have to join the
 * table that the caption row started. Captions and pile rows are made by the same helper, which
 * keeps their columns aligned.
 */
#include "office/summary_table.h"

#include <algorithm>
#include <string_view>

#include "office/section_text.h"
#include "office/standard_mean.h"
#include "platform/numbers.h"

namespace office {
namespace {

constexpr int kSummaryColumns = 10;
constexpr std::string_view kSummaryTitle = "超声波法检测结果汇总表";
constexpr std::string_view kSummaryCaptions[kSummaryColumns] = {
    "序号",       "桩号",    "施工日期",           "测试日期",
    "桩径(mm)",   "桩长(m)", "平均\r\n声速(km/s)", "平均声幅(dB)",
    "桩身完整性", "类别"};
constexpr std::string_view kSignature = "\t\t                      检测人：        审核人：\t\t";

// Columns 1, 3 and 4 differ from the default width, in every row alike.
void setColumnWidths(docx::Table& table, int row) {
    // These are changes to the default widths, not widths: column 1 gives up 10 points and columns
    // 3 and 4 gain 15 each, so a row ends up 20 points wider than the default.
    table.changeCellWidth(row, 1, -10 * kTwipsPerPoint);
    table.changeCellWidth(row, 3, 15 * kTwipsPerPoint);
    table.changeCellWidth(row, 4, 15 * kTwipsPerPoint);
}

// Asks for a one-row table each time. The returned firstRow says where the row landed in the table
// it became part of, so cells must be addressed through it and not as row 1. The widths are set
// again here because each row is created separately.
docx::Cursor::AddedRows addSummaryRow(WordReport& report) {
    auto added = report.cursor.addTable(1, kSummaryColumns);
    added.table.centreCellsVertically();
    setColumnWidths(added.table, added.firstRow);
    return added;
}

}  // namespace

void writeSummaryHeader(WordReport& report, const PileHeaderRecord& pile) {
    docx::Cursor& cursor = report.cursor;
    // A new paragraph is begun before its font and alignment are set, so that the text already in
    // the document keeps its own.
    cursor.typeParagraph();
    cursor.setFont(reportFont(16, true));
    cursor.setAlignment(docx::Alignment::Center);
    cursor.typeText("\t\t" + std::string(kSummaryTitle) + "\t\t");
    cursor.typeParagraph();
    cursor.setFont(reportFont(15));
    cursor.setAlignment(docx::Alignment::Left);
    cursor.typeText("工程名称：" + pile.m_strSite);
    cursor.typeParagraph();
    cursor.setFont(reportFont(10));

    const auto added = addSummaryRow(report);
    for (int column = 1; column <= kSummaryColumns; ++column)
        added.table.cell(added.firstRow, column).setText(kSummaryCaptions[column - 1]);
    // This has to run while the captions are still the last row; once a pile's row is added,
    // rowCount() would make that row a heading too.
    added.table.headingRows = added.table.rowCount();
}

void writeSummaryRow(WordReport& report, int rowNumber, const PileHeaderRecord& pile,
                     const std::array<CSamList*, kSectionCount>& sections, CAlgorithm& standard) {
    // The helpers take a SectionArray, so the pointers are copied into one. Both arrays point to
    // the same sections, and included holds indexes that fit either.
    SectionArray view{};
    std::copy(sections.begin(), sections.end(), view.begin());
    const std::vector<int> included = includedSections(view);
    float velocitySum = 0, amplitudeSum = 0;
    for (int index : included) {
        velocitySum += standardMeanVelocity(*sections[index], index, sections, standard, 0.0f);
        amplitudeSum += sections[index]->m_fAavg;
    }
    // Each included section weighs the same, however many points it has: means of 4.100 and 4.300
    // give 4.200.
    const auto k = static_cast<float>(included.size());

    const auto added = addSummaryRow(report);
    const auto cell = [&](int column) -> docx::TableCell& {
        return added.table.cell(added.firstRow, column);
    };
    cell(1).setText(platform::formatC("%d", rowNumber));
    cell(2).setText(withoutFirstHash(pile.m_strPileNo));
    cell(3).setText(pile.m_strPourDate);
    cell(4).setText(pile.m_strDate);
    cell(5).setText(platform::formatC("%.0f", pile.m_fDiameter));
    // The pile length of the output form, not the depth tested.
    cell(6).setText(platform::formatC("%.2f", pile.m_fPileLent));
    // With no included section k is 0 and the division would give NaN, so both cells stay empty.
    if (!included.empty()) {
        cell(7).setText(platform::formatC("%.3f", velocitySum / k));
        cell(8).setText(platform::formatC("%.1f", amplitudeSum / k));
    }
    cell(9).setAlignment(docx::Alignment::Left);
    cell(9).setText(
        joinLines(defectParagraphs(pile, view, report.tubeSymbolStyle, report.defectColumn)));
    cell(10).setText(upperAscii(pile.m_strIntegrity));
}

void writeSignatureLine(WordReport& report) {
    docx::Cursor& cursor = report.cursor;
    cursor.typeParagraph();
    cursor.setFont(reportFont(15));
    cursor.setAlignment(docx::Alignment::Left);
    cursor.typeText(kSignature);
}

}  // namespace office
