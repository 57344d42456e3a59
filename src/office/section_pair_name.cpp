/*
 * Builds a section's short name from the pile's model and the tube-symbol setting. One check of
 * both decides whether there is a name at all, and the name builder runs it first, so the setting
 * is a valid table index from there on. The CT model looks its name up by slot, the other forms it
 * from the section's two tubes.
 */
#include "office/section_pair_name.h"

#include "model/pile_header_record.h"
#include "model/sam_list.h"
#include "platform/numbers.h"

namespace {

// A tube as a letter from `base`; a tube index no letter stands for shows '?'.
char tubeLetter(int tube, char base) {
    return tube >= 0 && tube < 26 ? static_cast<char>(base + tube) : '?';
}

bool validSetting(int tubeSymbols) { return tubeSymbols >= 0 && tubeSymbols < kAliasTableCount; }

}  // namespace

bool NamesSections(int tubeSymbols, const PileHeaderRecord& header) {
    return validSetting(tubeSymbols) &&
           (header.m_strModel == "TKZ-MW" || header.m_strModel == "TKZ-MWCT");
}

std::string SectionPairName(const CSamList& section, int slot, int tubeSymbols,
                            const PileHeaderRecord& header) {
    if (!NamesSections(tubeSymbols, header)) return {};
    if (header.m_strModel == "TKZ-MWCT") {
        // The slot indexes the alias table directly, so one outside it gives an empty name.
        if (slot < 0 || slot >= kSectionCount) return {};
        return header.m_strSecAlias[static_cast<size_t>(tubeSymbols)][static_cast<size_t>(slot)];
    }
    const int a = section.m_nTube1;
    const int b = section.m_nTube2;
    // Tube indices count from 0 and the shown numbers from 1: tubes 0 and 2 give "1-3".
    if (tubeSymbols == 0) return platform::formatC("%d-%d", a + 1, b + 1);
    const char base = tubeSymbols == 1 ? 'A' : 'a';
    return platform::formatC("%c-%c", tubeLetter(a, base), tubeLetter(b, base));
}
