#pragma once
// The Chongqing multi-pile report ("重庆格式"): the title fields from the
// first pile, a pile list (table 2) and a table of every pile's section
// results (table 3), both with the last written pile on top (a pile with
// points without a picked arrival says so in a row under its sections), the
// class counts and percentages, and the contents' page numbers refreshed.
#include <string>
#include <string_view>
#include <vector>

#include "office/multi_pile_report.h"

namespace office {

class ChongqingMultiPileReport : public MultiPileFormat {
public:
    std::string_view templateName() const override;
    std::string_view reportStem() const override;
    void firstPile(MultiPileRun& run, ReportPile& pile) override;
    void eachPile(MultiPileRun& run, ReportPile& pile) override;
    void closing(MultiPileRun& run) override;

    // Every bookmark the content writes or addresses.
    static std::vector<std::string_view> templateBookmarks();

    static constexpr int kPileListTable = 2;
    static constexpr int kResultTable = 3;
    static constexpr int kPileListColumns = 6;
    static constexpr int kResultColumns = 8;

private:
    bool m_firstRows = true;  // the tables still hold their empty template row
};

// A section's name in the Chongqing tables: for a CT pile ("TKZ-MWCT") its
// alias in the set of the tube-symbol choice, otherwise the two tube
// symbols joined by " ― ".
std::string ChongqingSectionName(const PileHeaderRecord& header, int tubeSymbols, int section,
                                 int tube1, int tube2);

}  // namespace office
