/*
 * Turns the document's section index into a section pointer, and snapshots that section for undo.
 */
#include "document/current_section.h"

#include "document/veltor_doc.h"
#include "model/index.h"

CSamList* currentSection(const CVeltorDoc& doc) {
    if (doc.m_nCurSection < 0 || doc.m_nCurSection >= kSectionCount) return nullptr;
    return doc.m_pSections[at(doc.m_nCurSection)].get();
}

void recordCurrentSection(CVeltorDoc& doc) {
    doc.m_undo.MarkStep(true);
    // A section must be current here, since the lookup's null result is not tested.
    doc.m_undo.PushSamList(*currentSection(doc), doc.m_nCurSection);
    doc.m_undo.MarkStep(false);
}
