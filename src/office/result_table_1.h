#pragma once
// Information table format 1 "声波透射法基桩桩身质量完整性检测结果表":
// thirteen columns, one row per included section (name, velocity
// statistics, uniformity grade, class) under cells merged over the pile's
// rows (serial number, pile number, diameter, test depth, defects, overall
// class).
#include <string_view>

#include "model/pile_header_record.h"
#include "office/section_text.h"
#include "office/word_report.h"

namespace office {

void writeResultHeader1(WordReport& report);

// One pile's block, joined to the table above. `pile` gives the instrument
// family and section names. A pile without an included section gets one row
// with its own cells filled and the section cells empty.
void writeResultRows1(WordReport& report, const PileHeaderRecord& pile, int rowNumber,
                      std::string_view pileNumber, float diameter, float testDepth,
                      std::string_view integrity, const SectionArray& sections);

}  // namespace office
