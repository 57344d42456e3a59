#pragma once
// Information table format 3: the project name over "声波透射法基桩桩身质量
// 完整性检测结果表", a two-row caption of thirteen columns, one row per
// included section (name, average, critical and minimum velocity and
// amplitude) under cells merged over the pile's rows (serial number, pile
// number, diameter, test depth, defects, class).
#include <string_view>

#include "model/pile_header_record.h"
#include "office/section_text.h"
#include "office/word_report.h"

namespace office {

// `project` is the project name of the first pile written.
void writeResultHeader3(WordReport& report, std::string_view project);

// One pile's block, joined to the table above. `pile` gives the instrument
// family and section names. A pile without an included section gets one row
// with its own cells filled and the section cells empty.
void writeResultRows3(WordReport& report, const PileHeaderRecord& pile, int rowNumber,
                      std::string_view pileNumber, float diameter, float testDepth,
                      std::string_view integrity, const SectionArray& sections);

}  // namespace office
