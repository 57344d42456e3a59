// The file the pile is bound to: the quick save, which writes the pile over
// that file, the new-document command, which unbinds it, and the recent-file
// entry each binding makes.
#include <string>

#include "document/document_port.h"
#include "document/save_names.h"
#include "document/veltor_doc.h"
#include "model/helpers.h"
#include "platform/atomic_write.h"
#include "platform/messages.h"

void CVeltorDoc::SetPathName(const std::string& path) {
    m_strPathName = path;
    Port().addRecentFile(path);
}

void CVeltorDoc::OnNewDocument() { EmptyDocument(); }

void CVeltorDoc::EmptyDocument() {
    for (auto& section : m_pSections) {
        if (!section) continue;
        section->m_bShown = false;
        section->FreeAll();
    }
    m_nCurSection = -1;
    m_unkeptBaseline = m_header;
    // Nothing of the old pile may come back: not by undo, nor from the
    // analysis copies when the output is left.
    m_undo.ClearRedo();
    m_undo.ClearUndo();
    RebuildAnalysisSections();
    Port().refillSectionPanel(SectionPanelData{});
    m_strFilePath = std::string(msg::kUntitled);
    g_strUntitled = m_strFilePath;
    m_strPathName.clear();
    SetModifiedFlag(false);
    m_bQuickSaveAllowed = 0;
    m_bCheckSavesReopen = false;
    Port().setTitle(g_strAppTitle);
    if (Port().analysisOutputShown()) {
        Port().refillOutputForm();
        Port().invalidateOutputView();
    }
    Port().refreshViews();
}

bool CVeltorDoc::OnUpdateFileSave() const { return m_nCurSection != -1 && m_bQuickSaveAllowed; }

void CVeltorDoc::OnFileSave() {
    if (!OnUpdateFileSave()) return;
    if (!m_strPathName.empty() && canReplaceInPlace(m_strPathName)) {
        // Bound from then on to the file written, which for a *.CHS is its
        // container.
        if (OnSaveDocument(m_strPathName) && m_strFilePath != m_strPathName)
            SetPathName(m_strFilePath);
        return;
    }
    // No file to write over: the save prompt offers the raw kind of the
    // pile's instrument family and the result file. After 新建 it proposes
    // the name of the file the pile came from.
    const std::string_view filter =
        m_header.m_strModel == kCtModel ? msg::kFilterSaveCt : msg::kFilterSaveCrossHole;
    const std::string& named =
        m_strPathName.empty() && m_strFilePath != msg::kUntitled ? m_strFilePath : m_strPathName;
    const std::string chosen = Port().promptSaveFile(filter, proposedSaveName(named));
    if (chosen.empty() || !OnSaveDocument(chosen)) return;
    SetPathName(m_strFilePath);
}
