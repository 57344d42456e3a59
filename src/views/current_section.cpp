/*
 * Bounds-checks the document's section index, then lends out a section the document still owns.
 */
#include "views/current_section.h"

#include "document/veltor_doc.h"
#include "model/index.h"

CSamList* CurrentSection(const CVeltorDoc& doc) {
    if (doc.m_nCurSection < 0 || doc.m_nCurSection >= kSectionCount) return nullptr;
    return doc.m_pSections[at(doc.m_nCurSection)].get();
}
