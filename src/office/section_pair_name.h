#pragma once
// How the Excel sheets name a section: by its tube pair for the cross-hole
// family, by its fixed CT name for the CT family.
#include <string>

class CSamList;
class PileHeaderRecord;

// Section `slot`'s name by the tube-symbol setting: "1-3", "A-C" or "a-c"
// for the family "TKZ-MW", the header's CT alias ("1-2P", "A-BP", "a-bP")
// for "TKZ-MWCT"; empty for any other family or setting.
std::string SectionPairName(const CSamList& section, int slot, int tubeSymbols,
                            const PileHeaderRecord& header);

// True when the pile's family names its sections (SectionPairName is then
// meaningful, possibly empty for a CT slot without alias).
bool NamesSections(int tubeSymbols, const PileHeaderRecord& header);
