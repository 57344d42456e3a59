#pragma once
// The preliminary-result table "基桩声波透射法检测初步结果": a caption row
// and a unit row of thirteen columns, then one block per pile with one row
// per included section (test depth, name, velocity statistics, grade) under
// cells merged over the pile's rows (serial number, pile number, diameter,
// length, defects, provisional class).
#include <string_view>

#include "model/pile_header_record.h"
#include "office/section_text.h"
#include "office/word_report.h"

namespace office {

// Where the table goes: `Flow` continues the document with the title lines,
// the number and date line and the table; `Bookmark` and `Selection` write
// the table alone, the first to be pasted into a template at its bookmark
// "检测结果表" (see template_report.h).
enum class PreliminaryPosition { Flow, Bookmark, Selection };

// The position by the commands' mode number: 0 the flow, 1 the template's
// bookmark, any other value the selection.
PreliminaryPosition preliminaryPosition(int mode);

// Title lines (project name and test date of `pile`, the first pile) when in
// the flow, then the caption and unit rows.
void writePreliminaryHeader(WordReport& report, const PileHeaderRecord& pile,
                            PreliminaryPosition position);

// One pile's block, joined to the table above. `pile` gives the instrument
// family, section names, standard and tested length; under standard 7 the
// velocity critical value is one cell for the pile, under any other one per
// section. A pile without an included section gets one row with its own
// cells filled and the section cells empty.
void writePreliminaryRows(WordReport& report, const PileHeaderRecord& pile, int serialNumber,
                          std::string_view pileNumber, float diameter, float pileLength,
                          std::string_view integrity, const SectionArray& sections);

}  // namespace office
