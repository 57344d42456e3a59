#pragma once
// What the template reports ("贵州报告格式", "衡湾高速格式") share: the
// dates of the pile headers compared and written back, the conclusion text of a pile, and the
// tested length as the result tables give it.
#include <array>
#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include "model/helpers.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"

namespace office {

// The headers' dates are read with ParseDateString (model/helpers.h): an
// impossible combination of numbers gives an invalid day.

// Orders two valid days; nullopt when either is invalid (such a comparison
// is false both ways and changes nothing).
std::optional<std::strong_ordering> CompareDays(const CalendarDate& a, const CalendarDate& b);
// "2017-8-8"; an invalid day gives "-1--1--1".
std::string FormatDate(const CalendarDate& day);

using SectionSet = std::array<CSamList*, kSectionCount>;

// "桩身完整" for class Ⅰ or a pile without defect intervals in its shown
// sections; otherwise its intervals "5.20m-6.00m;12.40m-13.00m;" followed
// by "等处有缺陷". Then UnpickedPointsText.
std::string MakeConclusion(const PileHeaderRecord& header, const SectionSet& sections);

// The notes on the shown sections' points without a picked arrival
// (unpickedNotes, sections named by their tube numbers), one after the
// other; empty when every point is picked.
std::string UnpickedPointsText(const PileHeaderRecord& header, const SectionSet& sections);

// `text` followed by "。" and UnpickedPointsText; `text` alone when every
// point is picked.
std::string WithUnpickedPointsText(std::string text, const PileHeaderRecord& header,
                                   const SectionSet& sections);

// Transmitter depth of the first point of the analysed range holding a wave
// minus that of the last one; nullopt when no point of the range holds one.
std::optional<float> TestedLengthOf(const CSamList& section);

}  // namespace office
