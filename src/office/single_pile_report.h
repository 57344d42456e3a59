#pragma once
// The single-pile report "超声波单桩检测报告": heading lines, a block of
// identification data, a block of construction and elevation data, the
// section results beside the tube-layout picture with a remarks row and the
// conclusion, then a page break, so that the reports of several piles
// follow one another in one document.
#include <array>

#include "analysis/algorithm.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"
#include "office/word_report.h"
#include "platform/picture_file.h"

namespace office {

// The four forms of the report: 0 and 1 name the client and the supervisor
// under the title, 2 and 3 give a number line; 0 and 2 end the second block
// with the test-time elevations and the tube row, 1 and 3 with the design
// elevations. Other values are taken as 0.
inline constexpr int kSinglePileVariants = 4;

// Appends one pile's report at the end of the document. `tubeLayout` is the
// picture of the pile's tube layout (null: the cell stays empty). Each
// included section gets a row of its own, in section order, with the mean
// velocity that `standard` finds over its analysed points (the section's
// velocity curve is rebuilt for it); the remarks hold the notes on points
// without a pick (unpickedNotes); the conclusion covers every included
// section.
void writeSinglePileReport(WordReport& report, const PileHeaderRecord& pile,
                           const docx::Picture* tubeLayout,
                           const std::array<CSamList*, kSectionCount>& sections, int variant,
                           CAlgorithm& standard);

}  // namespace office
