#pragma once
// The rail-transit multi-pile report ("汐湾轨道格式"): the title fields from
// the first pile, one results row per pile in table 4 (the last written on
// top, numbered from the top when closing), the counts of class Ⅰ and Ⅱ
// piles, of the sections shown and of the piles, and the page setup of the
// report's sections from the fourth on.
#include <string>
#include <string_view>
#include <vector>

#include "office/multi_pile_report.h"

namespace office {

class RailMultiPileReport : public MultiPileFormat {
public:
    std::string_view templateName() const override;
    std::string_view reportStem() const override;
    void firstPile(MultiPileRun& run, ReportPile& pile) override;
    void eachPile(MultiPileRun& run, ReportPile& pile) override;
    void closing(MultiPileRun& run) override;

    // Every bookmark the content writes or addresses.
    static std::vector<std::string_view> templateBookmarks();

    static constexpr int kResultTable = 4;
    static constexpr int kResultColumns = 8;
    static constexpr int kFirstCorrectedSection = 4;

private:
    bool m_firstRow = true;  // the table still holds its empty template row
    int m_sections = 0;      // sections shown, over all piles written
};

// "2015-03-04" or "2015/03/04" -> "2015.03.04".
std::string DottedTestDate(std::string_view date);
// The standard's title in book-title marks: "《建筑基桩检测技术规范》(JGJ106-2014)".
std::string QuotedStandardTitle(int standard);
// "桩身完整" for class Ⅰ, otherwise "桩身有轻微缺陷".
std::string_view IntegrityRemark(std::string_view integrity);

}  // namespace office
