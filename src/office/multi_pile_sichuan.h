#pragma once
// The Sichuan highway multi-pile report ("四川公路格式"): the title fields
// from the first pile, a results summary of eight piles a page (the
// template's summary page copied as the piles reported need, every row
// numbered), each pile's row at its place among them, and the
// page setup of the report's sections from the fourth on.
#include <string_view>
#include <vector>

#include "office/multi_pile_report.h"

namespace office {

class SichuanMultiPileReport : public MultiPileFormat {
public:
    std::string_view templateName() const override;
    std::string_view reportStem() const override;
    bool firstPileBeforeReport() const override { return true; }
    void firstPile(MultiPileRun& run, ReportPile& pile) override;
    void eachPile(MultiPileRun& run, ReportPile& pile) override;
    void closing(MultiPileRun& run) override;

    // Every bookmark the content writes or addresses.
    static std::vector<std::string_view> templateBookmarks();

    static constexpr int kPilesPerPage = 8;
    static constexpr int kFirstSummaryTable = 3;
    static constexpr int kFirstPileRow = 7;
    static constexpr int kSummaryColumns = 10;
    static constexpr int kFirstCorrectedSection = 4;
};

// The summary pages N piles need: N / 8 rounded up.
int SichuanSummaryPages(int piles);

}  // namespace office
