#pragma once
// What the section choice offers: one entry per section slot, with the
// caption of its button, whether the button is there and whether it may be
// chosen.
#include <array>
#include <string>

#include "model/sam_list.h"

class CVeltorDoc;

struct SectionChoice {
    bool visible = false;
    bool enabled = false;  // the section is shown
    std::string caption;   // CT: the section's alias ("2-1X"); else "%d-%d" of its tubes
};

// A CT pile offers all 18 slots; any other pile every slot up to the
// highest shown one (a five-tube pile reaches slot 9). Nothing while no
// file is open.
std::array<SectionChoice, kSectionCount> SectionChoices(const CVeltorDoc& doc);
