#pragma once
// The Guizhou template report ("贵州报告格式"): the cover fields from the
// first pile, the class counts, a conclusion table that gets one row per
// pile at the bookmark "JieLunTable1" (the last pile reported in the
// bookmark's own row, the earlier ones below it in reverse order), a result
// table whose newest pile always goes into row 2, and each pile's report
// pasted at "ResultPicture".
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "office/multi_pile_report.h"
#include "office/piles_report.h"

namespace office {

class GuizhouPilesReport : public MultiPileFormat {
public:
    std::string_view templateName() const override;
    std::string_view reportStem() const override;
    // Pictures at the template's frame size, no paragraph after a page.
    WordReportFlags pileReportFlags() const override { return {true, true}; }
    std::string_view pastePlace() const override;
    bool firstPileBeforeReport() const override { return true; }
    void firstPile(MultiPileRun& run, ReportPile& set) override;
    void eachPile(MultiPileRun& run, ReportPile& set) override;
    void failedFile(MultiPileRun& run) override;
    void closing(MultiPileRun& run) override;

    // The template's bookmarks in their order.
    static std::vector<std::string_view> templateBookmarks();
};

// Pile number, diameter, pile length, strength, conclusion and class.
std::array<std::string, 6> GuizhouConclusionRow(const PileHeaderRecord& header,
                                                const SectionSet& sections);
// The result row after its sequence number: pile number, pile length,
// tested length, pour date, test date, mean velocity, mean amplitude and
// the remark; the means of the stored section means over the shown
// sections. The remark
// says every point is sound only where it is so (no marked defect, no point
// of a shown section below its velocity or amplitude critical value);
// otherwise it is the pile's conclusion.
std::array<std::string, 8> GuizhouResultRow(const PileHeaderRecord& header,
                                            const SectionSet& sections);

}  // namespace office
