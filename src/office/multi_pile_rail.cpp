/*
 * Fills the rail-transit template: firstPile writes the title bookmarks, eachPile adds a results
 * row, and closing numbers the rows, writes the counts and settles the layout. The calls must come
 * in that order, as closing relies on the rows and the section total that eachPile left.
 * m_firstRow and m_sections last as long as the object and are not reset, so each run needs a new
 * one. Small text functions turn header values into the template's wording.
 */
#include "office/multi_pile_rail.h"

#include <algorithm>
#include <ctime>
#include <initializer_list>
#include <utility>

#include "office/multi_pile_regular.h"
#include "office/piles_report.h"
#include "platform/messages.h"
#include "platform/numbers.h"

namespace office {
namespace {

// Paired by index with the texts in firstPile, so both lists change together; a name added here
// without its text would be written empty.
constexpr std::array<std::string_view, 13> kRailTitleFields = {
    "工程名称1", "委托单位1", "检测日期1", "当前日期1", "检测人员1", "工程名称2",      "委托单位2",
    "监理单位1", "检测日期2", "检测标准1", "桩径1",     "测试桩长1", "砼设计强度等级1"};
constexpr std::array<std::string_view, 5> kClosingFields = {"Ⅰ类桩数", "Ⅱ类桩数", "总剖面数1",
                                                            "检测桩数1", "检测桩数2"};

}  // namespace

std::string DottedTestDate(std::string_view date) {
    std::string out(date);
    std::replace(out.begin(), out.end(), '-', '.');
    std::replace(out.begin(), out.end(), '/', '.');
    return out;
}

std::string QuotedStandardTitle(int standard) {
    const std::string_view title = StandardTitle(standard);
    // The last bracket is taken, so that just the standard's code stays outside the marks.
    const size_t code = title.rfind('(');
    if (code == std::string_view::npos) return "《" + std::string(title) + "》";
    return "《" + std::string(title.substr(0, code)) + "》" + std::string(title.substr(code));
}

std::string_view IntegrityRemark(std::string_view integrity) {
    return integrity == "Ⅰ" ? "桩身完整" : "桩身有轻微缺陷";
}

std::string_view RailMultiPileReport::templateName() const { return msg::kRailTemplateName; }

std::string_view RailMultiPileReport::reportStem() const {
    return "基桩超声波透射法检测报告(汐湾轨道)";
}

std::vector<std::string_view> RailMultiPileReport::templateBookmarks() {
    std::vector<std::string_view> names(kRailTitleFields.begin(), kRailTitleFields.end());
    names.insert(names.end(), kClosingFields.begin(), kClosingFields.end());
    names.push_back(kPastePlace);
    return names;
}

void RailMultiPileReport::firstPile(MultiPileRun& run, ReportPile& pile) {
    const PileHeaderRecord& h = pile.header;
    const std::string texts[kRailTitleFields.size()] = {h.m_strSite,
                                                        h.m_strClient,
                                                        ChineseTestDate(h.m_strDate),
                                                        ReportDate(std::time(nullptr)),
                                                        h.m_strPerson,
                                                        h.m_strSite,
                                                        h.m_strClient,
                                                        h.m_strSupervisor,
                                                        DottedTestDate(h.m_strDate),
                                                        QuotedStandardTitle(h.m_nStandard),
                                                        platform::formatC("%.0f", h.m_fDiameter),
                                                        platform::formatC("%.2f", h.m_fPileLength),
                                                        h.m_strStrength};
    for (size_t i = 0; i < kRailTitleFields.size(); ++i)
        run.report.setBookmarkText(kRailTitleFields[i], texts[i]);
}

void RailMultiPileReport::eachPile(MultiPileRun& run, ReportPile& pile) {
    // run.shownSections holds this pile's count alone and is replaced for the next file, hence the
    // sum here.
    m_sections += run.shownSections;
    docx::TemplateDocument& doc = run.report;
    const PileHeaderRecord& h = pile.header;
    // The new row becomes row 2 and pushes the earlier piles down.
    doc.insertRowsAbove(kResultTable, 2, 1);
    if (m_firstRow) {
        // With a heading and one empty row, the insertion gives three rows and row 3 goes.
        // Deleting first would leave no row 2 to insert above.
        doc.deleteRow(kResultTable, doc.rowCount(kResultTable));
        m_firstRow = false;
    }
    const std::string length = platform::formatC("%.2f", h.m_fPileLength);
    // Columns 2 to 8; column 1 waits for closing. The length fills columns 5 and 6.
    const std::string cells[kResultColumns - 1] = {
        h.m_strPileNo,
        DottedTestDate(h.m_strDate),
        platform::formatC("%.0f", h.m_fDiameter),
        length,
        length,
        std::string(IntegrityRemark(h.m_strIntegrity)) + UnpickedPointsText(h, pile.pointers()),
        h.m_strIntegrity + "类桩"};
    for (int c = 0; c < kResultColumns - 1; ++c) doc.setCellText(kResultTable, 2, c + 2, cells[c]);
}

void RailMultiPileReport::closing(MultiPileRun& run) {
    docx::TemplateDocument& doc = run.report;
    // Rows shift with each pile, so they are numbered once all are in: row 2 gets 1, which is the
    // last pile written.
    for (int row = 2; row <= doc.rowCount(kResultTable); ++row)
        doc.setCellText(kResultTable, row, 1, platform::formatC("%d", row - 1));
    // Same order as kClosingFields. Piles of the other classes show up just in the total, which
    // goes to two bookmarks.
    const int values[kClosingFields.size()] = {run.classCounts[0], run.classCounts[1], m_sections,
                                               run.pilesExported, run.pilesExported};
    for (size_t i = 0; i < kClosingFields.size(); ++i)
        doc.setBookmarkText(kClosingFields[i], platform::formatC("%d", values[i]));
    // The project's table with the test date, and the results.
    FitTableColumnsAt(run, "检测日期2");
    // Columns are fitted to their final texts, so this follows the numbering.
    FitTableColumns(run, kResultTable);
    CorrectSectionPageBreaks(run, kFirstCorrectedSection);
}

}  // namespace office
