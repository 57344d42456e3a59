#include "shell/document_road.h"

#include "model/document_port.h"
#include "model/messages.h"
#include "model/veltor_doc.h"

bool DocumentRoad::OpenDocument(const std::string& path) {
    if (!m_doc.OnOpenDocument(path)) return false;
    m_bModified = false;
    return true;
}

// Stand-in until the document writes result files: says so and fails.
bool DocumentRoad::SaveDocument(const std::string& /*path*/) {
    m_doc.Port().showMessage(msg::kSaveNotAvailable);
    return false;
}

bool DocumentRoad::IsModified() const { return m_bModified; }
void DocumentRoad::SetModified(bool modified) { m_bModified = modified; }

// Stand-in: the analysis copies as plain copies of the working data.
void DocumentRoad::RebuildAnalysisSections() {
    m_doc.m_outHeader = m_doc.m_header;
    for (int i = 0; i < kSectionCount; ++i) *m_doc.m_pOutSections[i] = *m_doc.m_pSections[i];
    m_doc.m_nOutCurSection = m_doc.m_nCurSection;
    m_doc.m_nOutCurPoint = m_doc.m_nCurPoint;
}

// Stand-in: the ranges and critical values of the analysis copies go back.
void DocumentRoad::MergeBackAnalysisSections() {
    for (int i = 0; i < kSectionCount; ++i) {
        CSamList& work = *m_doc.m_pSections[i];
        const CSamList& out = *m_doc.m_pOutSections[i];
        work.m_nFirstPoint = out.m_nFirstPoint;
        work.m_nLastPoint = out.m_nLastPoint;
        work.m_fSpeedCritical = out.m_fSpeedCritical;
        work.m_fAmpCritical = out.m_fAmpCritical;
    }
}

// Stand-in: on entering, every section with data whose output state was
// never set is taken into the output.
void DocumentRoad::SetSectionOutputFlags(bool entering) {
    if (!entering || m_doc.m_nCurSection < 0) return;
    for (auto& section : m_doc.m_pOutSections)
        if (section->m_bHasData && section->m_nOutputState == -11) section->m_nOutputState = 1;
}

bool DocumentRoad::SaveSettings() { return m_doc.SaveSettings(); }
