/*
 * Builds the list of section pointers a writer takes, swapping each shown section that has no
 * written rows for an owned copy marked as not in use. The caller's sections are never changed.
 */
#include "files/listed_sections.h"

#include <algorithm>

ListedSections::ListedSections(std::span<CSamList* const, kSectionCount> sections,
                               std::span<const WrittenSectionRows> rows) {
    for (size_t slot = 0; slot < sections.size(); ++slot) {
        CSamList* section = sections[slot];
        m_pointers[slot] = section;
        if (!section || !section->m_bShown) continue;
        const bool written = std::ranges::any_of(rows, [section](const WrittenSectionRows& r) {
            return r.section == section && !r.rows.empty();
        });
        if (written) continue;
        auto unlisted = std::make_unique<CSamList>();
        static_cast<CSamListFields&>(*unlisted) = *section;
        unlisted->m_bShown = unlisted->m_bHasData = false;
        m_pointers[slot] = unlisted.get();
        // Moving the unique_ptr leaves the copy at its address, so the pointer stored above stays
        // valid as long as this object lives.
        m_unlisted.push_back(std::move(unlisted));
    }
}
