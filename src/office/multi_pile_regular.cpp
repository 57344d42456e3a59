/*
 * Builds the regular report in two strands. The cover bookmarks, pile list and field-record table
 * are written straight into the template as piles arrive, while the preliminary results gather in
 * m_preliminary and are pasted by closing. firstPile must run before eachPile, because it writes
 * the header that the preliminary rows follow. Tables are found by position from the end: the
 * field record is the last one and the pile list the one before it. The date, title and symbol
 * functions are also open to other report formats.
 */
#include "office/multi_pile_regular.h"

#include <array>
#include <utility>

#include "document/veltor_doc.h"
#include "model/instrument_model.h"
#include "office/column_fit.h"
#include "office/preliminary_table.h"
#include "platform/message_format.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace office {
namespace {

// Standard n stands at index n - 1, and 7 and 10 share one title. The size matches the range check
// in StandardTitle; a shorter list would still compile and leave empty titles at the end.
constexpr std::array<std::string_view, 10> kStandardTitles = {
    "上海市建筑基桩检测技术规范(DGJ08-218-2003)",
    "建筑基桩检测技术规范(JGJ106-2014)",
    "公路工程基桩动测技术规程(JTG/T F81-01-2004)",
    "深圳市建筑基桩检测规程(SJG09-2015)",
    "铁路工程基桩检测技术规程(TB 10218-2008)",
    "中国工程建设标准化协会标准超声法检测混凝土缺陷技术规程(CECS 21:2000)",
    "广东省建筑地基基础检测规范(DBJ 15-60-2008)",
    "江苏省工程建设标准建筑地基基础检测规程(DGJ32/TJ142-2012)",
    "建筑基桩检测技术规范(JGJ106-2003)",
    "广东省建筑地基基础检测规范(DBJ 15-60-2008)",
};

// Bookmarks of the field-record table, the pile list and the paste places.
constexpr std::string_view kPileList = "桩号1";
// Looked up just to prove that the bookmark exists; the table itself is addressed as the last of
// the document.
constexpr std::string_view kFieldRecord = "现场记录表";
constexpr std::string_view kResultTable = "检测结果表";
// All three receive the number of piles exported.
constexpr std::array<std::string_view, 3> kTotals = {"工程桩总数1", "检测桩数1", "检测桩数2"};
constexpr int kFieldColumns = 7;

// The cover and text fields, in the order they are written; a pile that
// names no instrument model takes the print settings' `settingsModel`.
std::vector<std::pair<std::string_view, std::string>> coverTexts(const PileHeaderRecord& h,
                                                                 std::string_view settingsModel) {
    // Taken once, so both date bookmarks agree even when the run passes midnight.
    const std::string today = ReportDate(std::time(nullptr));
    const std::string site = h.m_strSite;
    const std::string standard(StandardTitle(h.m_nStandard));
    const std::string testDate = ChineseTestDate(h.m_strDate);
    const std::string length = platform::formatC("%.2f", h.m_fPileLength);
    const std::string diameter = platform::formatC("%.f", h.m_fDiameter);
    return {
        {"当前日期1", today},
        {"当前日期2", today},
        {"工程名称1", site},
        {"工程名称2", site},
        {"工程名称3", site},
        {"工程名称4", site},
        {"监理单位1", h.m_strSupervisor},
        {"检测标准1", standard},
        {"检测标准2", standard},
        {"检测单位1", h.m_strUnit},
        {"检测方法1", std::string(msg::kTestMethodText)},
        {"检测日期1", testDate},
        {"检测日期2", testDate},
        {"检测日期3", testDate},
        {"设计桩长1", length},
        {"设计桩长2", length},
        {"砼设计强度等级1", h.m_strStrength},
        {"砼设计强度等级2", h.m_strStrength},
        {"委托单位1", h.m_strClient},
        {"委托单位2", h.m_strClient},
        {"仪器型号1", PrintedInstrumentModel(h, settingsModel)},
        {"桩顶标高1", platform::formatC("%.2f", h.m_fTopElevation)},
        {"桩径1", diameter},
        {"桩径2", diameter},
        {"桩类型1", h.m_strPileType},
    };
}

}  // namespace

std::string_view StandardTitle(int standard) {
    // A stored index outside the table must not reach the array access below.
    if (standard < 1 || standard > 10) standard = 3;
    return kStandardTitles[standard - 1];
}

std::string ChineseTestDate(std::string_view date) {
    const size_t first = date.find('-');
    // second stays npos when the first "-" is missing, so one test covers both cases. For
    // "2017-10-09" the dashes are at 4 and 7, which gives "2017", "10" and "09".
    const size_t second = first == std::string_view::npos ? first : date.find('-', first + 1);
    if (second == std::string_view::npos) return std::string(date);
    return std::string(date.substr(0, first)) + "年" +
           std::string(date.substr(first + 1, second - first - 1)) + "月" +
           std::string(date.substr(second + 1)) + "日";
}

std::string ReportDate(std::time_t now) {
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0. Short months and days are padded with a blank,
    // not a zero: "2015年 3月 4日".
    return platform::formatC("%4d年%2d月%2d日", local.tm_year + 1900, local.tm_mon + 1,
                             local.tm_mday);
}

std::string SectionSymbols(int tubeSymbols, int tube1, int tube2) {
    // Tube indexes count from 0: tubes 0 and 2 give "13", "AC" or "ac".
    const char base = tubeSymbols == 0 ? '1' : tubeSymbols == 1 ? 'A' : 'a';
    return {static_cast<char>(base + tube1), static_cast<char>(base + tube2)};
}

std::string_view RegularMultiPileReport::templateName() const { return msg::kRegularTemplateName; }

std::string_view RegularMultiPileReport::reportStem() const { return "基桩超声波透射法检测报告"; }

std::vector<std::string_view> RegularMultiPileReport::templateBookmarks() {
    std::vector<std::string_view> names;
    // Repeats the bookmark names of coverTexts, which needs a pile to build its list; a field
    // added there belongs here too.
    for (std::string_view name :
         {"当前日期1", "当前日期2",       "工程名称1",       "工程名称2", "工程名称3",
          "工程名称4", "监理单位1",       "检测标准1",       "检测标准2", "检测单位1",
          "检测方法1", "检测日期1",       "检测日期2",       "检测日期3", "设计桩长1",
          "设计桩长2", "砼设计强度等级1", "砼设计强度等级2", "委托单位1", "委托单位2",
          "仪器型号1", "桩顶标高1",       "桩径1",           "桩径2",     "桩类型1"})
        names.push_back(name);
    for (std::string_view name : kClassCountPlaces) names.push_back(name);
    for (std::string_view name : kClassPercentPlaces) names.push_back(name);
    for (std::string_view name : kTotals) names.push_back(name);
    for (std::string_view name : {kPileList, kFieldRecord, kResultTable, kPastePlace})
        names.push_back(name);
    return names;
}

void RegularMultiPileReport::firstPile(MultiPileRun& run, ReportPile& set) {
    for (const auto& [bookmark, text] :
         coverTexts(set.header, run.doc.m_printSetup.instrumentModel))
        run.report.setBookmarkText(bookmark, text);
    // The preliminary table numbers its symbol styles one above the print setting, so setting 0
    // becomes style 1. Both options are set before the header, so that header and rows are built
    // under the same ones.
    m_preliminary.tubeSymbolStyle = run.doc.m_printSetup.tubeSymbols + 1;
    m_preliminary.defectColumn = run.doc.m_printSetup.defectColumn != 0;
    writePreliminaryHeader(m_preliminary, set.header, PreliminaryPosition::Bookmark);
}

void RegularMultiPileReport::eachPile(MultiPileRun& run, ReportPile& set) {
    const PileHeaderRecord& h = set.header;
    // pilesExported already includes this pile, so the first one is passed as 1.
    writePreliminaryRows(m_preliminary, h, run.pilesExported, h.m_strPileNo, h.m_fDiameter,
                         h.m_fPileLength, h.m_strIntegrity, constSections(set));

    // Pile list: a row above the bookmark's row, so the piles keep their order.
    const std::optional<docx::CellAddress> list = run.report.bookmarkCell(kPileList);
    // A bookmark outside a table gives no row to insert at, so the template is refused rather than
    // the pile left out.
    if (!list)
        throw docx::TemplateMismatch(
            FormatMessage(msg::kTemplateBookmarkOutsideTable, {kPileList}));
    // The new row takes over the number list->row and the bookmark's row moves down by one. That
    // is why the address is looked up again for each pile.
    run.report.insertRowsAbove(list->table, list->row, 1);
    run.report.setCellText(list->table, list->row, list->column, h.m_strPileNo);
    run.report.setCellText(list->table, list->row, list->column + 1,
                           platform::formatC("%.f", h.m_fDiameter));
    run.report.setCellText(list->table, list->row, list->column + 2,
                           platform::formatC("%.2f", h.m_fPileLength));

    fieldRecordBlock(run, set);
}

void RegularMultiPileReport::fieldRecordBlock(MultiPileRun& run, ReportPile& set) {
    const PileHeaderRecord& h = set.header;
    docx::TemplateDocument& doc = run.report;
    run.report.bookmarkCell(kFieldRecord);  // the template must still hold it
    const int t = doc.tableCount();
    const int r = doc.rowCount(t);
    // Points into set.sections, which must stay unchanged until the block is written.
    std::vector<const CSamList*> shown;
    for (const CSamList& section : set.sections)
        if (section.m_bShown) shown.push_back(&section);
    const int n = static_cast<int>(shown.size());
    // Two heading rows and n section rows go in above the last row, which stays below all blocks.
    // With r = 5 and n = 3 the block takes rows 5 to 9 and the old row 5 becomes row 10.
    doc.insertRowsAbove(t, r, n + 2);
    // Each merge addresses its cells as the table stands at that moment.
    const std::array<std::string, kFieldColumns> head = {
        "测桩方位示意图",
        "桩号",
        h.m_strPileNo,
        "桩径(mm)",
        platform::formatC("%.f", h.m_fDiameter),
        "桩长(m)",
        platform::formatC("%.2f", h.m_fPileLength)};
    for (int c = 0; c < kFieldColumns; ++c) doc.setCellText(t, r, c + 1, head[c]);
    doc.setCellText(t, r + 1, 2, "测区");
    doc.setCellText(t, r + 1, 3, "测管距离");
    doc.setCellText(t, r + 1, 4, "备     注");
    doc.setCellText(t, r + 1, 7, "报告编号");
    // Joined before the loop merges cells 4 to 6 of the same rows, while the last column is still
    // cell 7. A single section row has nothing to join.
    if (n > 1) doc.merge(t, r + 2, 7, r + n + 1, 7);
    const int symbols = run.doc.m_printSetup.tubeSymbols;
    for (int i = 0; i < n; ++i) {
        doc.setCellText(t, r + 2 + i, 2,
                        SectionSymbols(symbols, shown[i]->m_nTube1, shown[i]->m_nTube2));
        // The spacing is stored in metres: 0.6 prints as "600(mm)".
        doc.setCellText(t, r + 2 + i, 3,
                        platform::formatC("%.f(mm)", shown[i]->m_fSpacing * 1000.0));
        doc.merge(t, r + 2 + i, 4, r + 2 + i, 6);
    }
    // Comes after the text of cell 7 in this row, since the merge changes the cell numbers behind
    // it.
    doc.merge(t, r + 1, 4, r + 1, 6);
    // Makes one tall cell beside the sections for the tube picture, which is inserted at its top
    // row below. Without sections that cell is already a single row.
    if (n >= 1) doc.merge(t, r + 1, 1, r + n + 1, 1);
    doc.keepRowsTogether(t, r, r + n + 1);
    // Drawn for this pile, never a picture staged for another one.
    if (const std::optional<docx::Picture> picture = run.host.tubeLayoutPicture(run.doc))
        doc.insertPicture(t, r + 1, 1, *picture);
}

void RegularMultiPileReport::closing(MultiPileRun& run) {
    docx::TemplateDocument& doc = run.report;
    if (!m_preliminary.document.body.empty() && run.pilesExported > 0) {
        // Widths are fitted before pasting, while the tables can still be reached as blocks of
        // their own document.
        for (docx::Block& block : m_preliminary.document.body)
            if (auto* table = std::get_if<docx::Table>(&block))
                FitColumnsToContent(*table, kTemplateTextWidth);
        doc.insertDocumentAt(kResultTable, m_preliminary.document);
        // The table may end at the foot of its page: the empty line that
        // held its place is not left on a page of its own.
        doc.removeEmptyParagraphsFrom(kResultTable);
    }
    // The shares are of the piles exported: 3 of 8 gives "37.50".
    WriteClassCounts(run);
    for (std::string_view total : kTotals)
        doc.setBookmarkText(total, platform::formatC("%d", run.pilesExported));
    // The pile list loses the row that carried its bookmark.
    const int tables = doc.tableCount();
    // The tables were counted after the preliminary results went in, as these can raise the
    // number. Each pile's row was inserted above the bookmark's row, so that one is now the last.
    doc.deleteRow(tables - 1, doc.rowCount(tables - 1));
    // The remarks row becomes one cell.
    const int last = doc.rowCount(tables);
    // This is the template's own last row, pushed down below the blocks by fieldRecordBlock.
    doc.merge(tables, last, 1, last, doc.cellCount(tables, last));
    doc.setCellText(tables, last, 1, "备注：");
    doc.keepRowsTogether(tables, last - 1, last);  // never alone on a page
    // Fitting waits until the rows, texts and merges of both tables are final.
    FitTableColumns(run, tables - 1);
    FitTableColumns(run, tables);
    // Leaves out the pile list and the field record: of 9 tables, 4 to 7 are corrected, and with
    // fewer than 6 none is. The user is asked first, and any answer but yes keeps the margins.
    CorrectTablePageBreaks(run, 4, [](int count) { return count - 2; });
    // Comes last, because the steps before it can move headings to other pages.
    doc.updateTablesOfContents();
}

}  // namespace office
