#pragma once
// The expressway template report ("衡湾高速格式"): cover fields from the
// first pile, the ranges of diameter, length, pour and test dates over the
// piles read, class counts with their percentages, a pile table with one
// row per shown section of every pile (the pile's own columns merged over
// its rows, the last pile read at the top), and each pile's report pasted
// at "ResultPicture".
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "office/multi_pile_report.h"
#include "office/piles_report.h"

namespace office {

class HengwanPilesReport : public MultiPileFormat {
public:
    std::string_view templateName() const override;
    std::string_view reportStem() const override;
    // Pictures at the template's frame size.
    WordReportFlags pileReportFlags() const override { return {true, false}; }
    std::string_view pastePlace() const override;
    bool firstPileBeforeReport() const override { return true; }
    void firstPile(MultiPileRun& run, ReportPile& set) override;
    void eachPile(MultiPileRun& run, ReportPile& set) override;
    void closing(MultiPileRun& run) override;

    // Takes a pile read into the value and date ranges.
    void takeRanges(const PileHeaderRecord& header);
    // "ZhuangJin", "ZhuangChang", "ShiGongRiQi" and "JianCheRiQi"; empty
    // texts while no pile was read.
    std::array<std::string, 4> rangeTexts() const;

    // The template's bookmarks in their order.
    static std::vector<std::string_view> templateBookmarks();

private:
    struct Range {
        float low = 0.0f;
        float high = 0.0f;
    };
    struct DayRange {
        CalendarDate first;
        CalendarDate last;
    };
    std::optional<Range> m_diameter;
    std::optional<Range> m_length;
    std::optional<DayRange> m_pourDates;
    std::optional<DayRange> m_testDates;
};

// The classes' shares in whole percent, adding up to 100 when any pile was
// counted: each share truncated, the rest going one by one to the counted
// classes with the largest remainders; a class without piles gets 0.
std::array<int, 4> ClassPercentages(const std::array<int, 4>& counts);

// The pile table's texts: pile number, diameter, pile type, pile length,
// test date, conclusion and class, then name, mean velocity and mean
// amplitude of each shown section as its file stores them.
struct HengwanPileTexts {
    std::array<std::string, 7> pile;
    std::vector<std::array<std::string, 3>> sections;
};
HengwanPileTexts HengwanPileRow(const PileHeaderRecord& header, const SectionSet& sections,
                                int tubeSymbols);

}  // namespace office
