#pragma once
// Information table format 2 "检测桩的设计施工资料": the design and
// construction data of the tested piles, nine columns, one row per pile.
#include <string_view>

#include "office/word_report.h"

namespace office {

void writeDesignDataHeader(WordReport& report);

// One pile's row, joined to the table above. Columns 5 to 7 (top level,
// concrete grade, bearing capacity) stay empty for the user to fill in; the
// test date keeps its first ten characters (the date without the time).
void writeDesignDataRow(WordReport& report, int rowNumber, std::string_view pileNumber,
                        float diameter, float pileLength, std::string_view pourDate,
                        std::string_view testDate);

}  // namespace office
