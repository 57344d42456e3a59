#pragma once
// The Shenzhen-format information table: the project name over "声波透射法
// 基桩桩身质量完整性检测结果表", eleven columns, one row per included
// section with its own evaluation text and class, under cells merged over
// the pile's rows (serial number, pile number, diameter, pile length, tested
// length, overall class).
#include <string_view>

#include "model/pile_header_record.h"
#include "office/section_text.h"
#include "office/word_report.h"

namespace office {

// `project` is the project name of the first pile written.
void writeShenzhenHeader(WordReport& report, std::string_view project);

// One pile's block, joined to the table above. A negative `testedLength`
// (never set) leaves its cell empty. A pile without an included section
// gets one row with its own cells filled and the section cells empty.
void writeShenzhenRows(WordReport& report, const PileHeaderRecord& pile, int rowNumber,
                       std::string_view pileNumber, float diameter, float pileLength,
                       float testedLength, std::string_view integrity,
                       const SectionArray& sections);

}  // namespace office
