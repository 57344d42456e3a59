/*
 * Derives the section buttons from the header's model and the sections' shown flags.
 */
#include "document/section_choice.h"

#include "document/veltor_doc.h"
#include "model/section_names.h"

std::array<SectionChoice, kSectionCount> SectionChoices(const CVeltorDoc& doc) {
    std::array<SectionChoice, kSectionCount> choices{};
    if (doc.m_nCurSection < 0) return choices;
    const bool ct = doc.m_header.m_strModel == "TKZ-MWCT";
    // Stays 0 when no section is shown, so slot 0 is then visible but disabled.
    int highest = 0;
    for (int k = 0; k < kSectionCount; ++k)
        if (doc.m_pSections[static_cast<std::size_t>(k)]->m_bShown) highest = k;
    for (int k = 0; k < kSectionCount; ++k) {
        const CSamList& section = *doc.m_pSections[static_cast<std::size_t>(k)];
        SectionChoice& choice = choices[static_cast<std::size_t>(k)];
        // With slot 4 the highest shown, slots 0 to 4 are visible; a hidden slot 2 among them
        // keeps its place, disabled.
        choice.visible = ct || k <= highest;
        choice.enabled = choice.visible && section.m_bShown;
        if (ct) {
            const std::string& alias = doc.m_header.m_strSecAlias[0][static_cast<std::size_t>(k)];
            choice.caption = alias.empty() ? std::string(sectionAlias(0, k)) : alias;
        } else {
            choice.caption = TubePairName(section);
        }
    }
    return choices;
}
