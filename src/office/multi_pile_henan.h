#pragma once
// The Henan multi-pile report ("河南格式"): the cover fields from the first
// pile, as many pile-list pages of ten rows as the piles reported need (the
// template's list page copied), every row numbered, and each pile's row at
// its place among them.
#include <string_view>
#include <vector>

#include "office/multi_pile_report.h"

namespace office {

class HenanMultiPileReport : public MultiPileFormat {
public:
    std::string_view templateName() const override;
    std::string_view reportStem() const override;
    bool firstPileBeforeReport() const override { return true; }
    void firstPile(MultiPileRun& run, ReportPile& set) override;
    void eachPile(MultiPileRun& run, ReportPile& set) override;
    void closing(MultiPileRun& run) override;

    // Every bookmark the content writes or addresses.
    static std::vector<std::string_view> templateBookmarks();

    // Piles per list page, and the rows of a list table they take.
    static constexpr int kPilesPerPage = 10;
    static constexpr int kFirstPileRow = 5;
    static constexpr int kListColumns = 9;
};

// The list pages N piles need: N / 10 rounded up.
int HenanListPages(int piles);

}  // namespace office
