#pragma once
// The Guizhou-format information table: the project name over "声波透射法
// 基桩桩身质量完整性检测结果表", thirteen columns, one row per pile with the
// means of its included sections, its grades and its defects.
#include <string_view>

#include "model/pile_header_record.h"
#include "office/section_text.h"
#include "office/word_report.h"

namespace office {

// `project` is the project name of the first pile written.
void writeGuizhouHeader(WordReport& report, std::string_view project);

// One pile's row, joined to the table above. `pile` gives the instrument
// family and section names. A pile without an included section shows 0
// sections, zero means, grade "A" and "桩身完整".
void writeGuizhouRow(WordReport& report, const PileHeaderRecord& pile, int rowNumber,
                     std::string_view pileNumber, float diameter, float testedLength,
                     std::string_view testDate, std::string_view strength,
                     std::string_view integrity, const SectionArray& sections);

}  // namespace office
