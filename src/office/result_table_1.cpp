#include "office/result_table_1.h"

#include <algorithm>
#include <string>

#include "platform/numbers.h"

namespace office {
namespace {

constexpr int kColumns = 13;
constexpr int kDefectColumn = 10;
constexpr int kDefectWidth = 80 * kTwipsPerPoint;
constexpr std::string_view kTitle = "声波透射法基桩桩身质量完整性检测结果表";
constexpr std::string_view kCaptions[kColumns] = {"序号",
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
// The columns that hold one value per pile, merged over its rows.
constexpr int kPileColumns[] = {1, 2, 3, 4, kDefectColumn, 13};

}  // namespace

void writeResultHeader1(WordReport& report) {
    docx::Cursor& cursor = report.cursor;
    cursor.typeParagraph();
    cursor.setFont(reportFont(16, true));
    cursor.setAlignment(docx::Alignment::Center);
    cursor.typeText("\t\t" + std::string(kTitle) + "\t\t");
    cursor.typeParagraph();
    cursor.setFont(reportFont(10));
    auto added = cursor.addTable(1, kColumns);
    added.table.centreCellsVertically();
    added.table.setCellWidth(added.firstRow, kDefectColumn, kDefectWidth);
    for (int column = 1; column <= kColumns; ++column)
        added.table.cell(added.firstRow, column).setText(kCaptions[column - 1]);
}

void writeResultRows1(WordReport& report, const PileHeaderRecord& pile, int rowNumber,
                      std::string_view pileNumber, float diameter, float testDepth,
                      std::string_view integrity, const SectionArray& sections) {
    const std::string pileClass = upperAscii(integrity);
    const std::vector<int> included = includedSections(sections);
    const int rows = std::max<int>(static_cast<int>(included.size()), 1);
    auto added = report.cursor.addTable(rows, kColumns);
    docx::Table& table = added.table;
    table.centreCellsVertically();
    const int top = added.firstRow, bottom = top + rows - 1;

    for (size_t i = 0; i < included.size(); ++i) {
        const int index = included[i];
        const CSamList& section = *sections[index];
        const auto cell = [&](int column) -> docx::TableCell& {
            return table.cell(top + static_cast<int>(i), column);
        };
        cell(5).setText(sectionName(pile, section, index, report.tubeSymbolStyle));
        cell(6).setText(platform::formatC("%.3f", section.m_fVavg));
        cell(7).setText(platform::formatC("%.3f", section.m_fVc));
        cell(8).setText(platform::formatC("%.3f", section.m_fVsd));
        cell(9).setText(platform::formatC("%.0f", section.m_fVdis * 100.0));
        cell(11).setText(gradeLetter(section.m_nLevel));
        cell(12).setText(pileClass);
    }

    for (int column : kPileColumns)
        if (bottom > top) table.merge(top, column, bottom, column);
    table.cell(top, 1).setText(platform::formatC("%d", rowNumber));
    table.cell(top, 2).setText(pileNumber);
    table.cell(top, 3).setText(platform::formatC("%.0f", diameter));
    table.cell(top, 4).setText(platform::formatC("%.2f", testDepth));
    table.setCellWidth(top, kDefectColumn, kDefectWidth);
    docx::TableCell& defects = table.cell(top, kDefectColumn);
    defects.setAlignment(docx::Alignment::Left);
    defects.setText(
        joinLines(defectParagraphs(pile, sections, report.tubeSymbolStyle, report.defectColumn)));
    table.cell(top, 13).setText(pileClass);
}

}  // namespace office
