/*
 * Decides whether a section can be drawn and searches an array for the first.
 */
#include "pages/page_sections.h"

#include "drawing/curve_geometry.h"

bool IsSectionDrawable(const CSamList* section) {
    // The null test comes first, so null array entries are skipped.
    return section && section->m_bShown && !curves::RangeOf(*section).Empty();
}

const CSamList* FirstDrawableSection(const SectionArray& sections) {
    for (const CSamList* section : sections)
        if (IsSectionDrawable(section)) return section;
    return nullptr;
}
