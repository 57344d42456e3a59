/*
 * Fills a Word template whose leading tables are numbered pile-list pages. firstPile writes the
 * cover and copies the list page as often as the run needs, so it must come before eachPile, which
 * only fills cells that already exist. The object keeps no state: eachPile derives table and row
 * from run.pilesExported, and closing derives the same page count again from run.pilesToReport.
 * The list tables have to stay the first tables of the document, as they are addressed by number
 * from 1.
 */
#include "office/multi_pile_henan.h"

#include <ctime>
#include <initializer_list>
#include <string>
#include <utility>

#include "office/piles_report.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace office {
namespace {

constexpr std::string_view kCopiedListPage = "复制桩号列表页";
constexpr std::string_view kAddedListPages = "添加桩号列表";

// Local date with month and day padded to two digits, so month 3 prints as 03.
std::string reportDate() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return platform::formatC("%d年%02d月%02d日", local.tm_year + 1900, local.tm_mon + 1,
                             local.tm_mday);
}

}  // namespace

// Integer division rounded up: 20 piles give (20 + 9) / 10 = 2 pages, 21 give 3, and 0 give 0.
int HenanListPages(int piles) {
    return (piles + HenanMultiPileReport::kPilesPerPage - 1) / HenanMultiPileReport::kPilesPerPage;
}

std::string_view HenanMultiPileReport::templateName() const { return msg::kHenanTemplateName; }

std::string_view HenanMultiPileReport::reportStem() const {
    return "基桩超声波透射法检测报告(河南格式)";
}

std::vector<std::string_view> HenanMultiPileReport::templateBookmarks() {
    return {"工程名称",  "工程名称1", "委托单位",      "委托单位1",     "报告日期", "检测单位",
            "检测单位1", "检测标准",  kCopiedListPage, kAddedListPages, kPastePlace};
}

void HenanMultiPileReport::firstPile(MultiPileRun& run, ReportPile& set) {
    const PileHeaderRecord& h = set.header;
    docx::TemplateDocument& doc = run.report;
    for (const auto& [bookmark, text] :
         std::initializer_list<std::pair<std::string_view, std::string>>{
             {"工程名称", h.m_strSite},
             {"工程名称1", h.m_strSite},
             {"委托单位", h.m_strClient},
             {"委托单位1", h.m_strClient},
             {"报告日期", reportDate()},
             {"检测单位", h.m_strUnit},
             {"检测单位1", h.m_strUnit},
             {"检测标准", GetStandardCode(h)}})
        doc.setBookmarkText(bookmark, text);
    // The template already holds one list page, so 23 piles need three pages and two copies.
    const int pages = HenanListPages(run.pilesToReport);
    doc.copyBookmarkedPage(kCopiedListPage, kAddedListPages, pages - 1);
    // Numbers the full pages, spare rows included: 23 piles give 1 to 30 in rows 5 to 14 of three
    // tables. The tableCount test keeps the loop from addressing a table the document does not
    // have.
    for (int k = 0; k < pages && k < doc.tableCount(); ++k)
        for (int r = 1; r <= kPilesPerPage; ++r)
            doc.setCellText(k + 1, r + kFirstPileRow - 1, 1,
                            platform::formatC("%d", k * kPilesPerPage + r));
}

void HenanMultiPileReport::eachPile(MultiPileRun& run, ReportPile& set) {
    const PileHeaderRecord& h = set.header;
    // 0-based place of this pile. Pile 10 has i = 9 and goes to table 1, row 14; pile 11 has i =
    // 10 and goes to table 2, row 5.
    const int i = run.pilesExported - 1;
    const int table = i / kPilesPerPage + 1;
    const int row = i % kPilesPerPage + kFirstPileRow;
    const std::string length = platform::formatC("%.2f", h.m_fPileLength);
    // The remark: the notes on points without a pick, else none ("/").
    const std::string notes = UnpickedPointsText(h, set.pointers());
    // In column order, one entry for each of the kListColumns cells; the pile length fills both
    // column 6 and column 7.
    const std::string cells[kListColumns] = {platform::formatC("%d", i + 1),
                                             h.m_strPileNo,
                                             h.m_strPourDate,
                                             h.m_strDate,
                                             platform::formatC("%.f", h.m_fDiameter),
                                             length,
                                             length,
                                             h.m_strIntegrity + "类",
                                             notes.empty() ? std::string("/") : notes};
    for (int c = 0; c < kListColumns; ++c) run.report.setCellText(table, row, c + 1, cells[c]);
}

void HenanMultiPileReport::closing(MultiPileRun& run) {
    for (int table = 1; table <= HenanListPages(run.pilesToReport); ++table)
        FitTableColumns(run, table);
    // From the first table after the list pages to the last one.
    CorrectTablePageBreaks(run, HenanListPages(run.pilesToReport) + 1,
                           [](int count) { return count; });
}

}  // namespace office
