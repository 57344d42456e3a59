#pragma once
// Slot order of *.CHZ files. The cross-hole instruments store tube pair 2-3
// in slot 3 and 1-4 in slot 2 of a *.CHZ; the program keeps 2-3 in slot 2,
// and its reader moves such a section there. A *.CHZ written here from a
// pile that itself holds 2-3 in slot 3 (one opened from a *.CT, *.CHT or
// *.CHP in the instruments' order) marks its slots as written, so that it
// opens again as saved; readers that do not know the mark skip it.
#include <string_view>

#include "files/crs_hl_file.h"  // SectionPointers

class PileHeaderRecord;

// Whether `path` names a *.CHZ file (".CHZ" or ".chz" at its end).
bool IsChzPath(std::string_view path);

// Whether slot 3 holds a shown section of tube pair 2-3, where an
// instrument's *.CHZ holds it.
bool HoldsTwoThreeInSlotThree(SectionPointers sections);

// Exchanges slots 2 and 3: the sections with the header's values kept per
// slot (the curve entries with their typed critical values, the zero time
// and the instrument word), so that each stays with its tube pair.
void ExchangeChzSlots(PileHeaderRecord& header, SectionPointers sections);
