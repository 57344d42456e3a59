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

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

PileSnapshot::PileSnapshot(CVeltorDoc& doc, std::string_view failedText) : m_doc(doc) {
    m_filePath = doc.m_strFilePath;
    m_openedPath = doc.m_strOpenedPath;
    m_pathName = doc.m_strPathName;
    m_untitled = g_strUntitled;
    m_modified = doc.IsModified();
    m_quickSaveAllowed = doc.m_bQuickSaveAllowed;
    if (doc.m_strFilePath == msg::kUntitled) return;

    m_folder = makePrivateFolder();
    const std::string name = fileNameOf(doc.m_strFilePath);
    if (m_folder.empty() || name.empty() || !doc.OnSaveDocument((m_folder / name).string())) {
        m_failed = true;
        restorePaths();
        doc.Port().showMessage(failedText);
        return;
    }
    m_copy = (m_folder / name).string();
    // A pile read from a result text is written as the container.
    if (extensionKind(m_copy) == ExtensionKind::Chs) m_copy = replacePathTail(m_copy, "P");
    // The save bound the pile to the copy; until the restore it keeps
    // answering to its own file.
    restorePaths();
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
                                    fileNameOf(m_filePath));
}

void PileSnapshot::restore() {
    if (m_restored || m_failed) return;
    m_restored = true;
    if (saved()) {
        if (m_doc.OnOpenDocument(m_copy)) {
            restorePaths();
            return;
        }
        // The unsaved state lives only in the copy now: it stays.
        m_folder.clear();
        m_doc.Port().showMessage(std::string(msg::kPileCopyKept) + m_copy);
        return;
    }
    // No pile was open: the document ends with none.
    for (auto& section : m_doc.m_pSections) {
        if (!section) continue;
        section->m_bShown = false;
        section->FreeAll();
    }
    m_doc.m_nCurSection = -1;
    m_doc.Port().refillSectionPanel(SectionPanelData{});
    m_filePath = std::string(msg::kUntitled);
    m_untitled = m_filePath;
    m_pathName.clear();
    m_modified = false;
    m_quickSaveAllowed = 0;
    restorePaths();
    m_doc.Port().refreshViews();
}
