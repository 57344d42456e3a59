/*
 * Fills the title fields, the pile list and the section results of a Word template from a run of
 * piles. firstPile writes the titles, eachPile then puts one pile's rows at row 2 of both tables,
 * pushing the earlier piles down, and closing adds the totals, which are final only after the last
 * pile. run.pilesExported already counts the pile in hand when eachPile runs. m_firstRows tells
 * whether the result table still holds its template row; nothing here sets it back to true, so one
 * object serves one report.
 */
#include "office/multi_pile_chongqing.h"

#include <algorithm>
#include <ctime>
#include <initializer_list>
#include <utility>

#include "analysis/judgeable_section.h"
#include "document/veltor_doc.h"
#include "office/multi_pile_regular.h"
#include "office/section_text.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace office {
namespace {

constexpr std::array<std::string_view, 2> kPileCounts = {"检测桩数1", "检测桩数2"};
// The same nine names that firstPile writes: a field added there belongs here too, or
// templateBookmarks does not list it.
constexpr std::array<std::string_view, 9> kChongqingTitleFields = {
    "工程名称1", "委托单位1", "报告日期1",       "检测单位1", "工程名称2",
    "监理单位1", "桩类型1",   "砼设计强度等级1", "检测日期1"};

// Tubes count from 0 up from the base character, so tube 2 gives "C", "c" or "3". With digits, one
// character reaches only to tube 8, printed as "9".
std::string tubeSymbol(int tubeSymbols, int tube) {
    const char base = tubeSymbols == 1 ? 'A' : tubeSymbols == 2 ? 'a' : '1';
    return std::string(1, static_cast<char>(base + tube));
}

}  // namespace

// A tube-symbol choice outside the alias tables falls back to set 0, but section is used as an
// index unchecked, so the caller must pass a valid one. For other models section plays no part:
// tubes 0 and 2 with choice 1 give "A ― C".
std::string ChongqingSectionName(const PileHeaderRecord& header, int tubeSymbols, int section,
                                 int tube1, int tube2) {
    if (header.m_strModel == "TKZ-MWCT") {
        const int set = tubeSymbols >= 0 && tubeSymbols < kAliasTableCount ? tubeSymbols : 0;
        return header.m_strSecAlias[set][section];
    }
    return tubeSymbol(tubeSymbols, tube1) + " ― " + tubeSymbol(tubeSymbols, tube2);
}

std::string_view ChongqingMultiPileReport::templateName() const {
    return msg::kChongqingTemplateName;
}

std::string_view ChongqingMultiPileReport::reportStem() const {
    return "基桩超声波透射法检测报告(重庆格式)";
}

std::vector<std::string_view> ChongqingMultiPileReport::templateBookmarks() {
    std::vector<std::string_view> names(kChongqingTitleFields.begin(), kChongqingTitleFields.end());
    names.insert(names.end(), kClassCountPlaces.begin(), kClassCountPlaces.end());
    names.insert(names.end(), kClassPercentPlaces.begin(), kClassPercentPlaces.end());
    names.insert(names.end(), kPileCounts.begin(), kPileCounts.end());
    names.push_back(kPastePlace);
    return names;
}

void ChongqingMultiPileReport::firstPile(MultiPileRun& run, ReportPile& pile) {
    const PileHeaderRecord& h = pile.header;
    for (const auto& [bookmark, text] :
         std::initializer_list<std::pair<std::string_view, std::string>>{
             {"工程名称1", h.m_strSite},
             {"委托单位1", h.m_strClient},
             {"报告日期1", ReportDate(std::time(nullptr))},
             {"检测单位1", h.m_strUnit},
             {"工程名称2", h.m_strSite},
             {"监理单位1", h.m_strSupervisor},
             {"桩类型1", h.m_strPileType},
             {"砼设计强度等级1", h.m_strStrength},
             {"检测日期1", ChineseTestDate(h.m_strDate)}})
        run.report.setBookmarkText(bookmark, text);
}

void ChongqingMultiPileReport::eachPile(MultiPileRun& run, ReportPile& pile) {
    docx::TemplateDocument& doc = run.report;
    const PileHeaderRecord& h = pile.header;
    const std::string length = platform::formatC("%.2f", h.m_fPileLength);

    // The pile list: every pile after the first takes a new row 2.
    if (run.pilesExported > 1) doc.insertRowsAbove(kPileListTable, 2, 1);
    // Numbers run backwards because each pile lands on top: of five piles the first exported gets
    // 5 and the fifth gets 1, so the finished list reads 1 to 5 downwards.
    const std::string listCells[kPileListColumns] = {
        platform::formatC("%d", run.pilesToReport + 1 - run.pilesExported),
        h.m_strPileNo,
        platform::formatC("%.f", h.m_fDiameter),
        length,
        ChineseTestDate(h.m_strPourDate),
        h.m_strStrength};
    for (int c = 0; c < kPileListColumns; ++c)
        doc.setCellText(kPileListTable, 2, c + 1, listCells[c]);

    // The section results: one row per shown section, above the earlier
    // piles' rows. A pile showing no section still takes one row. The table
    // has no remark cell: the notes on points without a picked arrival take
    // a row of their own under the pile's sections.
    const int tubeSymbols = run.doc.m_printSetup.tubeSymbols;
    // Pointers into pile.sections, valid because the method leaves that vector unchanged.
    std::vector<const CSamList*> shown;
    std::vector<std::string> notes;
    for (const CSamList& section : pile.sections) {
        if (!section.m_bShown) continue;
        shown.push_back(&section);
        // The position among all sections, hidden ones included, since the alias table is indexed
        // that way; the position in shown would pick the wrong alias after a hidden section.
        const int index = static_cast<int>(&section - pile.sections.data());
        const std::string note = UnpickedPointsNote(
            ChongqingSectionName(h, tubeSymbols, index, section.m_nTube1, section.m_nTube2),
            section.CountUnpickedPoints());
        if (!note.empty()) notes.push_back(note);
    }
    // n counts the pile's block without its note row. Three shown sections with a note insert four
    // rows: the sections take rows 2 to 4 and the note row 5.
    const int n = std::max<int>(1, static_cast<int>(shown.size()));
    doc.insertRowsAbove(kResultTable, 2, n + (notes.empty() ? 0 : 1));
    // The insertion needs an existing row 2, so the template's empty row goes only now, when the
    // new rows have pushed it to the bottom.
    if (m_firstRows) {
        doc.deleteRow(kResultTable, doc.rowCount(kResultTable));
        m_firstRows = false;
    }
    for (size_t k = 0; k < shown.size(); ++k) {
        const CSamList& section = *shown[k];
        const int row = 2 + static_cast<int>(k);
        const int index = static_cast<int>(&section - pile.sections.data());
        // Printed a hundredfold without decimals: 0.65 becomes 65.
        doc.setCellText(kResultTable, row, 7, platform::formatC("%.0f", section.m_fVdis * 100));
        doc.setCellText(kResultTable, row, 6, platform::formatC("%.3f", section.m_fVc));
        doc.setCellText(kResultTable, row, 5, platform::formatC("%.3f", section.m_fVavg));
        doc.setCellText(
            kResultTable, row, 2,
            ChongqingSectionName(h, tubeSymbols, index, section.m_nTube1, section.m_nTube2));
    }
    // These four columns hold one value per pile and span its section rows; columns 2, 5, 6 and 7
    // keep a cell per section. With n = 1 there is nothing to merge.
    for (const auto& [column, text] : std::initializer_list<std::pair<int, std::string>>{
             {8, h.m_strIntegrity},
             {4, length},
             {3, platform::formatC("%.0f", h.m_fDiameter)},
             {1, h.m_strPileNo}}) {
        if (n > 1) doc.merge(kResultTable, 2, column, n + 1, column);
        doc.setCellText(kResultTable, 2, column, text);
    }
    if (!notes.empty()) {
        const int noteRow = n + 2;
        doc.merge(kResultTable, noteRow, 1, noteRow, kResultColumns);
        doc.setCellText(kResultTable, noteRow, 1, joinLines(notes));
        doc.keepRowsTogether(kResultTable, n + 1, noteRow);  // never alone on a page
    }
}

void ChongqingMultiPileReport::closing(MultiPileRun& run) {
    docx::TemplateDocument& doc = run.report;
    WriteClassCounts(run);
    // The piles actually exported, which can be fewer than run.pilesToReport.
    for (std::string_view count : kPileCounts)
        doc.setBookmarkText(count, platform::formatC("%d", run.pilesExported));
    // The project's table with the test date, the pile list and the results.
    FitTableColumnsAt(run, "检测日期1");
    FitTableColumns(run, kPileListTable);
    FitTableColumns(run, kResultTable);
    // Last, because the rows and column widths set before it can move headings to other pages.
    doc.updateTablesOfContents();
}

}  // namespace office
