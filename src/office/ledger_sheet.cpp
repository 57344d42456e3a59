#include "office/ledger_sheet.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <optional>
#include <string_view>
#include <utility>

#include "model/helpers.h"
#include "platform/numbers.h"
#include "platform/xlsx_workbook.h"

namespace {

constexpr std::uint32_t kRed = 0xFF0000;
constexpr double kWideColumn = 9.25;
constexpr double kNarrowColumn = 7.5;
// The notes column: a note (about 40 characters) on two or three lines.
constexpr double kNotesColumn = 30.0;

// Printed at three quarters, the default 11 pt font prints at 8.25 pt.
constexpr int kPrintScale = 75;
// The columns that name the pile (测试日期, 测试部位, 试桩编号) stand at
// the left of every printed page.
constexpr int kLastTitleColumn = 2;
// Room kept free on each page for the rounding of the column widths.
constexpr double kPageSlack = 0.98;

constexpr std::array<std::string_view, 7> kLeadingHeads = {
    "测试日期", "测试部位", "试桩编号", "桩径", "成桩日期", "设计桩长", "测试孔深"};
constexpr std::array<std::string_view, 4> kTrailingHeads = {"测试人员", "仪器编号", "桩类型",
                                                            "备注"};
constexpr std::array<std::string_view, 6> kLedgerStatisticsHeads = {"V平均",   "A平均", "V标准差",
                                                                    "A标准差", "V临界", "A临界"};
constexpr std::string_view kSpacingHead = "孔口间距(m)";

// Heads of the identification columns that show red.
bool redHead(int column) { return column == 0 || column == 1 || column == 4; }

platform::XlsxCellStyle headStyle(bool red, bool text) {
    platform::XlsxCellStyle style;
    style.centred = true;
    style.middle = true;
    style.thinBorder = true;
    if (red) style.fill = kRed;
    if (text) style.numberFormat = "@";
    return style;
}

platform::XlsxCellStyle rowStyle(const char* numberFormat) {
    platform::XlsxCellStyle style;
    style.centred = true;
    style.thinBorder = true;
    style.numberFormat = numberFormat;
    return style;
}

enum class CellKind { Date, Text, Number };

CellKind kindOfColumn(int column, const LedgerLayout& layout) {
    if (column == 0 || column == 4) return CellKind::Date;
    if (column == 1 || column == 2 || column >= layout.TrailingColumn()) return CellKind::Text;
    return CellKind::Number;
}

// Excel's day number of a date text ("2017-10-09", "2017/10/09",
// "2017.10.09", "2017年10月9日"); none for another text or a date before
// 1900-03-01, where Excel's day numbers are not plain counts.
std::optional<double> excelDay(std::string_view text) {
    std::string unified(text);
    std::replace(unified.begin(), unified.end(), '/', '-');
    const CalendarDate date = ParseDateString(unified, CalendarDate{});
    if (!date.valid) return std::nullopt;
    using namespace std::chrono;
    const sys_days day{year_month_day{year(date.year), month(static_cast<unsigned>(date.month)),
                                      std::chrono::day(static_cast<unsigned>(date.day))}};
    if (day < sys_days{1900y / March / 1d}) return std::nullopt;
    return static_cast<double>((day - sys_days{1899y / December / 30d}).count());
}

void writeCell(platform::XlsxSheet& sheet, int row, int column, const std::string& text,
               CellKind kind) {
    static const platform::XlsxCellStyle dateStyle = rowStyle("yyyy/m/d");
    static const platform::XlsxCellStyle textStyle = rowStyle("@");
    static const platform::XlsxCellStyle numberStyle = rowStyle("0.00_ ");
    const platform::XlsxCellStyle& style = kind == CellKind::Date   ? dateStyle
                                           : kind == CellKind::Text ? textStyle
                                                                    : numberStyle;
    if (text.empty()) {
        sheet.WriteBlank(row, column, style);
        return;
    }
    std::optional<double> number;
    if (kind == CellKind::Date) number = excelDay(text);
    if (kind == CellKind::Number) number = platform::parseDouble(text);
    if (number) {
        sheet.WriteNumber(row, column, *number, style);
    } else {
        sheet.WriteText(row, column, text, style);
    }
}

double columnWidth(int column, const LedgerLayout& layout) {
    if (column == layout.Columns() - 1) return kNotesColumn;
    const bool wide = column < 7 || column >= layout.TrailingColumn();
    return wide ? kWideColumn : kNarrowColumn;
}

// The column groups under one head, as [first, end): identification,
// spacings, each section's statistics, the trailing four.
std::vector<std::pair<int, int>> columnGroups(const LedgerLayout& layout) {
    std::vector<std::pair<int, int>> groups = {{0, 7}};
    if (layout.sections > 0) {
        groups.emplace_back(layout.SpacingColumn(0), layout.SpacingColumn(layout.sections));
        for (int k = 0; k < layout.sections; ++k)
            groups.emplace_back(layout.StatisticsColumn(k), layout.StatisticsColumn(k) + 6);
    }
    groups.emplace_back(layout.TrailingColumn(), layout.Columns());
    return groups;
}

// The first columns of the printed pages after the first: each page takes
// as many whole groups as fit beside the title columns, so that no group
// head is cut; a group wider than a page is cut where the page is full.
std::vector<int> pageStarts(const LedgerLayout& layout) {
    const double page = platform::XlsxPrintedPageWidth(kPrintScale) * kPageSlack;
    const auto points = [&](int first, int end) {
        double sum = 0;
        for (int c = first; c < end; ++c) sum += platform::XlsxColumnPoints(columnWidth(c, layout));
        return sum;
    };
    const double titles = points(0, kLastTitleColumn + 1);
    std::vector<int> starts;
    double used = 0;
    bool onlyTitles = true;  // the page holds nothing else yet
    const auto startPageAt = [&](int column) {
        starts.push_back(column);
        used = titles;
        onlyTitles = true;
    };
    for (const auto& [first, end] : columnGroups(layout)) {
        if (!onlyTitles && used + points(first, end) > page) startPageAt(first);
        for (int c = first; c < end; ++c) {
            const double width = points(c, c + 1);
            if (!onlyTitles && used + width > page) startPageAt(c);
            used += width;
            onlyTitles = false;
        }
    }
    return starts;
}

// The spacing group wider than a page is cut at the page starts within it:
// each part gets a head of its own, so that a page starting inside the
// group still says what its columns hold.
void writeSpacingHeads(platform::XlsxSheet& sheet, const LedgerLayout& layout,
                       const std::vector<int>& starts) {
    const int end = layout.SpacingColumn(layout.sections);
    int first = layout.SpacingColumn(0);
    while (first < end) {
        const auto next = std::upper_bound(starts.begin(), starts.end(), first);
        const int last = (next == starts.end() ? end : std::min(*next, end)) - 1;
        if (last > first)
            sheet.MergeRange(0, first, 0, last, kSpacingHead, headStyle(false, false));
        else
            sheet.WriteText(0, first, kSpacingHead, headStyle(false, false));
        first = last + 1;
    }
}

void writeHeads(platform::XlsxSheet& sheet, const LedgerLayout& layout, const LedgerRecord& pattern,
                const std::vector<int>& starts) {
    for (int c = 0; c < 7; ++c)
        sheet.MergeRange(0, c, 1, c, kLeadingHeads[c], headStyle(redHead(c), false));
    const int trailing = layout.TrailingColumn();
    for (int c = 0; c < static_cast<int>(kTrailingHeads.size()); ++c)
        sheet.MergeRange(0, trailing + c, 1, trailing + c, kTrailingHeads[c],
                         headStyle(true, false));
    if (layout.sections == 0) return;
    writeSpacingHeads(sheet, layout, starts);
    for (int k = 0; k < layout.sections; ++k) {
        const std::string& name = pattern.m_sections[static_cast<size_t>(k)].name;
        sheet.WriteText(1, layout.SpacingColumn(k), name, headStyle(false, true));
        const int first = layout.StatisticsColumn(k);
        sheet.MergeRange(0, first, 0, first + 5, name, headStyle(false, true));
        for (int i = 0; i < 6; ++i)
            sheet.WriteText(1, first + i, kLedgerStatisticsHeads[i], headStyle(false, true));
    }
}

}  // namespace

LedgerLayout PlanLedger(const std::vector<LedgerRecord>& rows) {
    LedgerLayout layout;
    for (size_t r = 0; r < rows.size(); ++r) {
        const int held = std::clamp(rows[r].m_nSections, 0, kSectionCount);
        if (held > layout.sections) {
            layout.sections = held;
            layout.patternRow = static_cast<int>(r);
        }
    }
    return layout;
}

void WriteLedgerSheet(platform::XlsxSheet& sheet, const std::vector<LedgerRecord>& rows) {
    const LedgerLayout layout = PlanLedger(rows);
    sheet.SetColumnWidth(0, 6, kWideColumn);
    if (layout.sections > 0)
        sheet.SetColumnWidth(layout.SpacingColumn(0), layout.TrailingColumn() - 1, kNarrowColumn);
    sheet.SetColumnWidth(layout.TrailingColumn(), layout.TrailingColumn() + 2, kWideColumn);
    sheet.SetColumnWidth(layout.TrailingColumn() + 3, layout.TrailingColumn() + 3, kNotesColumn);
    // The sheet is far wider than a page: shrunk to one page across its
    // text would be unreadable, and cut where a page happens to end its
    // group heads would be split between the sheets of paper.
    const std::vector<int> starts = pageStarts(layout);
    writeHeads(sheet, layout, rows[static_cast<size_t>(layout.patternRow)], starts);
    sheet.SetPrintLayout({.scalePercent = kPrintScale,
                          .lastHeadRow = 1,
                          .lastTitleColumn = kLastTitleColumn,
                          .pageStarts = starts});

    for (size_t r = 0; r < rows.size(); ++r) {
        const std::vector<std::string> texts = rows[r].FormatCells(layout.sections);
        const int row = static_cast<int>(r) + 2;
        for (int c = 0; c < layout.Columns(); ++c)
            writeCell(sheet, row, c, texts[static_cast<size_t>(c)], kindOfColumn(c, layout));
    }
}
