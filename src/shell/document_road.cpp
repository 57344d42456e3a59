/*
 * Forwards each operation to CVeltorDoc and returns its answer unchanged, keeping no state besides
 * the reference.
 */
#include "shell/document_road.h"

#include "document/veltor_doc.h"

bool DocumentRoad::OpenDocument(const std::string& path) { return m_doc.OnOpenDocument(path); }

bool DocumentRoad::SaveDocument(const std::string& path) {
    // The AskEndingPile choice is fixed here, so a caller holding only a DocumentRoad cannot pick
    // another.
    return m_doc.OnSaveDocument(path, CVeltorDoc::Unkept::AskEndingPile);
}

bool DocumentRoad::IsModified() const { return m_doc.IsModified(); }
void DocumentRoad::SetModified(bool modified) { m_doc.SetModifiedFlag(modified); }

void DocumentRoad::RebuildAnalysisSections() { m_doc.RebuildAnalysisSections(); }
void DocumentRoad::MergeBackAnalysisSections() { m_doc.MergeBackAnalysisSections(); }
void DocumentRoad::SetSectionOutputFlags(bool entering) { m_doc.SetSectionOutputFlags(entering); }

bool DocumentRoad::SaveSettings() { return m_doc.SaveSettings(); }
