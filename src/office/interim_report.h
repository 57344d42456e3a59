#pragma once
// The interim report "声波透射法桩身质量完整性检测临时报告": a heading with
// the project's data, then one twelve-column table with a block of rows per
// pile, one row per included section (name, velocity and amplitude
// statistics) under cells merged over the pile's rows (number, diameter,
// lengths, defects, class).
#include <string_view>

#include "model/pile_header_record.h"
#include "office/section_text.h"
#include "office/word_report.h"

namespace office {

// The report number of the heading's second line, the same on every report.
inline constexpr std::string_view kInterimReportNumber = "LSBG-001";

// Heading lines (project name and test date of `pile`) and the two caption
// rows.
void writeInterimReportHeader(WordReport& report, const PileHeaderRecord& pile);

// One pile's block, joined to the table above. `pile` gives the instrument
// family, the section names and the lengths: the output form's pile length
// under "设计桩长(mm)" in millimetres, the tested length under "测试深度(m)"
// (empty when never set). A pile without an included
// section gets one row with its own cells filled and the section cells empty.
void writeInterimReportRows(WordReport& report, const PileHeaderRecord& pile,
                            std::string_view pileNumber, float diameter, std::string_view integrity,
                            const SectionArray& sections);

}  // namespace office
