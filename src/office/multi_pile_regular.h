#pragma once
// The regular multi-pile report ("常规格式"): the cover and text fields of
// its template from the first pile, the preliminary results of every pile
// at "检测结果表", one row per pile in the pile list, one block per pile in
// the field-record table with its tube-position picture, and the counts
// and percentages of the integrity classes.
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "office/multi_pile_report.h"
#include "office/word_report.h"

namespace office {

class RegularMultiPileReport : public MultiPileFormat {
public:
    std::string_view templateName() const override;
    std::string_view reportStem() const override;
    void firstPile(MultiPileRun& run, ReportPile& set) override;
    void eachPile(MultiPileRun& run, ReportPile& set) override;
    void closing(MultiPileRun& run) override;

    // Every bookmark the content writes or addresses.
    static std::vector<std::string_view> templateBookmarks();

private:
    void fieldRecordBlock(MultiPileRun& run, ReportPile& set);

    WordReport m_preliminary;  // the preliminary results, pasted when closing
};

// The title of standard 1..10 (any other index: that of 3).
std::string_view StandardTitle(int standard);
// "2017-10-09" -> "2017年10月09日"; a text with fewer than two "-" is
// returned unchanged.
std::string ChineseTestDate(std::string_view date);
// "%4d年%2d月%2d日" of the local date of `now`.
std::string ReportDate(std::time_t now);
// The two tube symbols of a section: "12", "AB" or "ab" by the print
// settings' tube-symbol choice 0, 1 or another value.
std::string SectionSymbols(int tubeSymbols, int tube1, int tube2);

}  // namespace office
