/*
 * Builds a nine-column Word table in two stages: the heading types a title and a caption row, then
 * each pile adds one row. Both stages get their row from the same helper, so column count and
 * vertical centring agree. The heading has to be written first, since the pile rows join the table
 * it began.
 */
#include "office/design_data_table.h"

#include "model/helpers.h"
#include "platform/numbers.h"

namespace office {
namespace {

constexpr int kDesignDataColumns = 9;
constexpr std::string_view kDesignDataTitle = "\t\t\t\t检测桩的设计施工资料\t\t\t\t";
constexpr std::string_view kDesignDataCaptions[kDesignDataColumns] = {"序号",
                                                                      "桩号(#)",
                                                                      "桩径(mm)",
                                                                      "桩长(m)",
                                                                      "桩顶标高(m)",
                                                                      "设计砼强度等级",
                                                                      "单桩承载力设计值(kN)",
                                                                      "灌砼日期",
                                                                      "检测日期"};

// The result carries the table and the index of the row just added; cells are addressed through
// that index because the table may already hold earlier rows.
docx::Cursor::AddedRows addDesignDataRow(WordReport& report) {
    auto added = report.cursor.addTable(1, kDesignDataColumns);
    added.table.centreCellsVertically();
    return added;
}

}  // namespace

void writeDesignDataHeader(WordReport& report) {
    docx::Cursor& cursor = report.cursor;
    cursor.typeParagraph();
    cursor.setFont(reportFont(16, true));
    cursor.setAlignment(docx::Alignment::Center);
    cursor.typeText(kDesignDataTitle);
    cursor.typeParagraph();
    // The alignment stays centred: the captions are centred with it.
    cursor.setFont(reportFont(10));
    const auto added = addDesignDataRow(report);
    // Cells count from 1 and captions from 0: column 4 takes kDesignDataCaptions[3], "桩长(m)".
    for (int column = 1; column <= kDesignDataColumns; ++column)
        added.table.cell(added.firstRow, column).setText(kDesignDataCaptions[column - 1]);
    // Taken before a pile row is added; a count made later would turn data rows into heading rows
    // too.
    added.table.headingRows = added.table.rowCount();
}

void writeDesignDataRow(WordReport& report, int rowNumber, std::string_view pileNumber,
                        float diameter, float pileLength, std::string_view pourDate,
                        std::string_view testDate) {
    const auto added = addDesignDataRow(report);
    const auto cell = [&](int column) -> docx::TableCell& {
        return added.table.cell(added.firstRow, column);
    };
    cell(1).setText(platform::formatC("%d", rowNumber));
    cell(2).setText(pileNumber);
    // Rounded to whole millimetres: 999.6 prints as "1000".
    cell(3).setText(platform::formatC("%.0f", diameter));
    cell(4).setText(platform::formatC("%.2f", pileLength));
    cell(8).setText(pourDate);
    cell(9).setText(DateWithoutTime(testDate));
}

}  // namespace office
