/*
 * Fills a Word template for a run over several piles: title fields, a paged summary table and the
 * final page layout. The first pile supplies the title texts and triggers the copying of summary
 * pages, so the tables exist before pile rows are written into them. Each pile then finds its
 * table and row from its sequence number alone. Closing fits the column widths once the rows are
 * in.
 */
#include "office/multi_pile_sichuan.h"

#include <ctime>
#include <string>

#include "office/multi_pile_rail.h"
#include "office/multi_pile_regular.h"
#include "office/piles_report.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace office {
namespace {

constexpr std::string_view kCopiedSummaryPage = "复制结果汇总表页";
constexpr std::string_view kAddedSummaryPages = "添加结果汇总表";
// Paired by index with the texts array in firstPile, so both must keep the same order.
constexpr std::array<std::string_view, 10> kSichuanTitleFields = {
    "工程名称1", "工程名称2", "工程名称3", "委托单位1", "委托单位2",
    "委托单位3", "当前日期1", "检测人员1", "检测依据1", "监理单位1"};

std::string dottedToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0; 5 March 2024 gives "2024.03.05".
    return platform::formatC("%d.%02d.%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace

int SichuanSummaryPages(int piles) {
    // Integer division rounds down, so adding 7 first rounds up: 8 piles need 1 page, 9 need 2.
    return (piles + SichuanMultiPileReport::kPilesPerPage - 1) /
           SichuanMultiPileReport::kPilesPerPage;
}

std::string_view SichuanMultiPileReport::templateName() const { return msg::kSichuanTemplateName; }

std::string_view SichuanMultiPileReport::reportStem() const {
    return "基桩超声波透射法检测报告(四川公路格式)";
}

std::vector<std::string_view> SichuanMultiPileReport::templateBookmarks() {
    std::vector<std::string_view> names(kSichuanTitleFields.begin(), kSichuanTitleFields.end());
    names.insert(names.end(), {kCopiedSummaryPage, kAddedSummaryPages, kPastePlace});
    return names;
}

void SichuanMultiPileReport::firstPile(MultiPileRun& run, ReportPile& pile) {
    const PileHeaderRecord& h = pile.header;
    docx::TemplateDocument& doc = run.report;
    const std::string texts[kSichuanTitleFields.size()] = {
        h.m_strSite,      h.m_strSite,   h.m_strSite,
        h.m_strClient,    h.m_strClient, h.m_strClient,
        dottedToday(),    h.m_strPerson, QuotedStandardTitle(h.m_nStandard),
        h.m_strSupervisor};
    for (size_t i = 0; i < kSichuanTitleFields.size(); ++i)
        doc.setBookmarkText(kSichuanTitleFields[i], texts[i]);
    const int pages = SichuanSummaryPages(run.pilesToReport);
    // The template already holds one summary page, so only the remainder is copied.
    doc.copyBookmarkedPage(kCopiedSummaryPage, kAddedSummaryPages, pages - 1);
    // Counted after the copying, so that the new tables are included.
    const int tables = doc.tableCount();
    for (int p = 0; p < pages && p + kFirstSummaryTable <= tables; ++p)
        for (int r = 1; r <= kPilesPerPage; ++r)
            doc.setCellText(p + kFirstSummaryTable, r + kFirstPileRow - 1, 1,
                            platform::formatC("%d", r + kPilesPerPage * p));
}

void SichuanMultiPileReport::eachPile(MultiPileRun& run, ReportPile& pile) {
    const PileHeaderRecord& h = pile.header;
    const int f = run.pilesExported;
    // f starts at 1: pile 8 goes to table 3, row 14, and pile 9 to table 4, row 7.
    const int table = (f + kPilesPerPage - 1) / kPilesPerPage + kFirstSummaryTable - 1;
    const int row = (f - 1) % kPilesPerPage + kFirstPileRow;
    const std::string length = platform::formatC("%.2f", h.m_fPileLength);
    const std::string cells[kSummaryColumns] = {
        platform::formatC("%d", f),
        h.m_strPileNo,
        platform::formatC("%.3f", h.m_fDiameter / 1000),
        length,
        h.m_strStrength,
        h.m_strPourDate,
        h.m_strDate,
        length,
        std::string(IntegrityRemark(h.m_strIntegrity)) + UnpickedPointsText(h, pile.pointers()),
        h.m_strIntegrity + "类"};
    for (int c = 0; c < kSummaryColumns; ++c) run.report.setCellText(table, row, c + 1, cells[c]);
}

void SichuanMultiPileReport::closing(MultiPileRun& run) {
    for (int page = 0; page < SichuanSummaryPages(run.pilesToReport); ++page)
        FitTableColumns(run, kFirstSummaryTable + page);
    CorrectSectionPageBreaks(run, kFirstCorrectedSection);
}

}  // namespace office
