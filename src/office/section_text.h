#pragma once
// Texts every report table builds from a pile's sections: which sections
// take part, their names, and the defect description ("1-2面距桩顶3.00米～
// 3.50米处有缺陷;").
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/pile_header_record.h"
#include "model/sam_list.h"

namespace office {

// The pile's 18 sections as the report commands pass them (null: absent).
using SectionArray = std::array<const CSamList*, kSectionCount>;

inline constexpr std::string_view kPileIntact = "桩身完整";

// Whether the section takes part in the report (the report command marks
// the sections of the output).
bool isIncluded(const CSamList* section);
// Indices of the included sections, in array order.
std::vector<int> includedSections(const SectionArray& sections);

// The base character of tube numbers by the tube-symbol style: 2 'A',
// 3 'a', any other '1'. The commands pass the print settings' tubeSymbols + 1.
char tubeBase(int tubeSymbolStyle);
// Tube `tube` (0-based) written from the base: '1', '2', … or 'A', 'B', ….
std::string tubeText(int tubeSymbolStyle, int tube);

// The section's name by the instrument family: "TKZ-MW" joins its tubes
// ("1-2"), "TKZ-MWCT" takes the header's first name set ("1-2P"), any other
// family gives no name.
std::string sectionName(const PileHeaderRecord& header, const CSamList& section, int index,
                        int tubeSymbolStyle);

// The section's name in the chosen tube symbols: "TKZ-MW" as sectionName,
// "TKZ-MWCT" the header's name set of the style ("1-2P", "A-BP", "a-bP";
// a style outside 1..3 takes the first set), any other family no name.
std::string styledSectionName(const PileHeaderRecord& header, const CSamList& section, int index,
                              int tubeSymbolStyle);

// The defect text of one section: its name, "面距桩顶", the used defect
// slots as "%.2f米～%.2f米" joined by "，", then "处有缺陷;". Nothing when no
// slot is used (a slot's start of exactly -1 marks it empty).
std::optional<std::string> sectionDefectText(std::string_view name, const CSamList& section);

// The defect texts of the pile's defective included sections, in array
// order; empty when the pile has no defect.
std::vector<std::string> defectTexts(const PileHeaderRecord& header, const SectionArray& sections,
                                     int tubeSymbolStyle);

// The note on the section's points without a picked arrival (no velocity,
// in no statistics, no class), naming it `name`; nothing when it has none.
std::optional<std::string> unpickedNote(std::string_view name, const CSamList& section);

// The notes of the pile's included sections with points without a picked
// arrival, in array order.
std::vector<std::string> unpickedNotes(const PileHeaderRecord& header, const SectionArray& sections,
                                       int tubeSymbolStyle);

// The paragraphs of a pile's defect cell: one per defective included
// section, in array order, empty when the defect-column option is off;
// "桩身完整" alone when no included section has a defect. The notes on
// unpicked points follow (unpickedNotes), whatever the option.
std::vector<std::string> defectParagraphs(const PileHeaderRecord& header,
                                          const SectionArray& sections, int tubeSymbolStyle,
                                          bool defectColumn);

// The paragraphs as one cell text (joined by line ends).
std::string joinLines(const std::vector<std::string>& paragraphs);

// The uniformity grade as its letter: 0 "A", 1 "B", …; nothing outside A..Z.
std::string gradeLetter(int grade);

// The pile's uniformity grade: the letter of the integer mean of its
// included sections' grade numbers; "A" when none is included.
std::string meanGradeLetter(const SectionArray& sections);

// Letters a to z upper-cased, every other byte kept (class texts "ii" → "II").
std::string upperAscii(std::string_view text);
// The pile number without its first '#' ("A#12" → "A12").
std::string withoutFirstHash(std::string_view pileNumber);

}  // namespace office
