#pragma once
// The summary table "超声波法检测结果汇总表": a title, the project line, a
// caption row of ten columns, one row per pile (dates, size, mean velocity
// and amplitude of the included sections, defects, class) and the signature
// line.
#include <array>

#include "analysis/algorithm.h"
#include "model/pile_header_record.h"
#include "model/sam_list.h"
#include "office/word_report.h"

namespace office {

// Title, project line ("工程名称：" and the pile's project) and caption row.
void writeSummaryHeader(WordReport& report, const PileHeaderRecord& pile);

// One pile's row, joined to the table above. `rowNumber` is the pile's
// place in the command's file list. The mean velocity of each included
// section comes from `standard` over its analysed points (the section's
// velocity curve is rebuilt for it). A pile without an included section
// gets empty mean cells and "桩身完整".
void writeSummaryRow(WordReport& report, int rowNumber, const PileHeaderRecord& pile,
                     const std::array<CSamList*, kSectionCount>& sections, CAlgorithm& standard);

// "检测人：" and "审核人：" below the table.
void writeSignatureLine(WordReport& report);

}  // namespace office
