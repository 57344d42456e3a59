#pragma once
// Information table format 4 "桩身质量完整性检测结果表": a two-row caption
// of fifteen columns, one row per included section (name, velocity
// statistics with their dispersion, amplitude statistics) under cells
// merged over the pile's rows (serial number, pile number, diameter, pile
// length, defects, uniformity grade, class).
#include <string_view>

#include "model/pile_header_record.h"
#include "office/section_text.h"
#include "office/word_report.h"

namespace office {

void writeResultHeader4(WordReport& report);

// One pile's block, joined to the table above. `pile` gives the instrument
// family and section names. The uniformity grade is the letter of the mean
// grade of the included sections. A pile without an included section gets
// one row with its own cells filled and the section cells empty.
void writeResultRows4(WordReport& report, const PileHeaderRecord& pile, int rowNumber,
                      std::string_view pileNumber, float diameter, float pileLength,
                      std::string_view integrity, const SectionArray& sections);

}  // namespace office
