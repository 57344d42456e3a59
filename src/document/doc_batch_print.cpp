// The document's side of continuous printing: the open pile is written to a
// copy in a private temporary folder before the chosen files replace it one
// by one, and read back from there after the last one. The copy never goes
// beside the user's files, and the pile read back is bound to its own file
// again (path, quick-save name, modified state), not to the copy.
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "files/file_kind.h"
#include "model/helpers.h"
#include "platform/messages.h"

namespace {

std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool endsWithNoCase(const std::string& text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    return std::equal(suffix.begin(), suffix.end(), text.end() - static_cast<long>(suffix.size()),
                      [](char a, char b) {
                          return std::toupper(static_cast<unsigned char>(a)) ==
                                 std::toupper(static_cast<unsigned char>(b));
                      });
}

// A new folder only this process uses; empty when none can be made.
std::filesystem::path makePrivateFolder() {
    std::error_code error;
    std::string pattern =
        (std::filesystem::temp_directory_path(error) / "veltor-print-XXXXXX").string();
    if (error || !mkdtemp(pattern.data())) return {};
    return pattern;
}

void removeCopyFolder(const std::string& copyPath) {
    std::error_code ignored;
    std::filesystem::remove_all(std::filesystem::path(copyPath).parent_path(), ignored);
}

}  // namespace

bool CVeltorDoc::SaveBeforeBatchPrint() {
    m_bBatchCopySaved = 0;
    m_strBatchCopyPath.clear();
    // Any open file is kept, even one without a shown section: the user's
    // pile and its unsaved changes must come back after the run.
    if (m_strFilePath == msg::kUntitled) return true;

    const std::filesystem::path folder = makePrivateFolder();
    if (folder.empty()) {
        Port().showMessage(msg::kBatchCopyFailed);
        return false;
    }
    const BatchKeptState kept{m_strFilePath, m_strPathName, m_strOpenedPath, m_bModified,
                              m_bQuickSaveAllowed};
    const std::string copy = (folder / fileNameOf(m_strFilePath)).string();
    if (!OnSaveDocument(copy)) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
        Port().showMessage(msg::kBatchCopyFailed);
        return false;
    }
    // The save bound the pile to the copy; until the restore it keeps
    // answering to its own file.
    m_strFilePath = kept.filePath;
    m_strPathName = kept.pathName;
    m_bModified = kept.modified;
    m_batchKept = kept;
    m_strBatchCopyPath = copy;
    m_bBatchCopySaved = 1;
    return true;
}

void CVeltorDoc::RestoreAfterBatchPrint() {
    if (m_bBatchCopySaved == 1 && !m_strBatchCopyPath.empty()) {
        std::string copy = m_strBatchCopyPath;
        // A result container is saved as the result file of the same name.
        if (endsWithNoCase(copy, ".CHS")) copy = replacePathTail(copy, "P");
        if (OnOpenDocument(copy)) {
            m_strFilePath = m_batchKept.filePath;
            g_strUntitled = m_batchKept.filePath;
            m_strOpenedPath = m_batchKept.openedPath;
            m_strPathName = m_batchKept.pathName;
            m_bModified = m_batchKept.modified;
            m_bQuickSaveAllowed = m_batchKept.quickSaveAllowed;
            Port().setTitle(g_strAppTitle + std::string(msg::kTitleSeparator) +
                            fileNameOf(m_batchKept.filePath));
            removeCopyFolder(m_strBatchCopyPath);
        } else {
            // The unsaved state lives only in the copy now: leave it.
            Port().showMessage(std::string(msg::kBatchCopyKept) + copy);
        }
    } else {
        for (auto& section : m_pSections) {
            if (!section) continue;
            section->m_bShown = false;
            section->FreeAll();
        }
        m_nCurSection = -1;
        Port().refillSectionPanel(SectionPanelData{});
        m_strFilePath = std::string(msg::kUntitled);
        g_strUntitled = m_strFilePath;
        m_strPathName.clear();
        m_bModified = false;
        m_bQuickSaveAllowed = 0;
        Port().setTitle(g_strAppTitle);
        Port().refreshViews();
    }
    m_batchFiles.clear();
    m_bBatchCopySaved = 0;
    m_strBatchCopyPath.clear();
    m_batchKept = BatchKeptState{};
}
