#include "document/pile_snapshot.h"

#include <stdlib.h>

#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "files/file_kind.h"
#include "model/helpers.h"
#include "platform/messages.h"

namespace {

std::filesystem::path makePrivateFolder() {
    std::error_code error;
    std::string pattern =
        (std::filesystem::temp_directory_path(error) / "veltor-snapshot-XXXXXX").string();
    if (error || !mkdtemp(pattern.data())) return {};
    return pattern;
}

}  // namespace

PileSnapshot::PileSnapshot(CVeltorDoc& doc) : m_doc(doc) {
    m_filePath = doc.m_strFilePath;
    m_openedPath = doc.m_strOpenedPath;
    m_pathName = doc.m_strPathName;
    m_untitled = g_strUntitled;
    m_modified = doc.IsModified();
    m_quickSaveAllowed = doc.m_bQuickSaveAllowed;
    bool shown = false;
    for (const auto& section : doc.m_pSections) shown = shown || section->m_bShown;
    if (!shown || doc.m_strFilePath == msg::kUntitled) return;

    m_folder = makePrivateFolder();
    const std::string name = std::filesystem::path(doc.m_strFilePath).filename().string();
    if (m_folder.empty() || name.empty() || !doc.OnSaveDocument((m_folder / name).string())) {
        m_failed = true;
        restorePaths();
        return;
    }
    m_copy = (m_folder / name).string();
    // A pile read from a result text is written as the container.
    if (extensionKind(m_copy) == ExtensionKind::Chs) m_copy = replacePathTail(m_copy, "P");
}

PileSnapshot::~PileSnapshot() {
    std::error_code error;
    if (!m_folder.empty()) std::filesystem::remove_all(m_folder, error);
}

void PileSnapshot::restorePaths() {
    m_doc.m_strFilePath = m_filePath;
    m_doc.m_strOpenedPath = m_openedPath;
    m_doc.m_strPathName = m_pathName;
    g_strUntitled = m_untitled;
    m_doc.SetModifiedFlag(m_modified);
    m_doc.m_bQuickSaveAllowed = m_quickSaveAllowed;
    m_doc.Port().setTitle(m_filePath == msg::kUntitled
                              ? g_strAppTitle
                              : g_strAppTitle + std::string(msg::kTitleSeparator) +
                                    std::filesystem::path(m_filePath).filename().string());
}

void PileSnapshot::restore() {
    if (m_restored || m_failed) return;
    m_restored = true;
    if (saved() && m_doc.OnOpenDocument(m_copy)) {
        restorePaths();
        return;
    }
    // No pile was open (or its copy cannot be read back): the document ends
    // with none.
    for (auto& section : m_doc.m_pSections) {
        section->m_bShown = false;
        section->FreeAll();
    }
    m_doc.m_nCurSection = -1;
    m_doc.Port().refillSectionPanel(SectionPanelData{});
    m_filePath = std::string(msg::kUntitled);
    m_untitled = m_filePath;
    m_modified = false;
    restorePaths();
    m_doc.Port().refreshViews();
}
