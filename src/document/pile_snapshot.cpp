#include "document/pile_snapshot.h"

#include "document/document_port.h"
#include "document/veltor_doc.h"
#include "files/file_kind.h"
#include "model/helpers.h"
#include "platform/messages.h"
#include "platform/owned_folder.h"
#include "platform/temporary_folder.h"

namespace {

// A copy the user was told about is kept under another name, which no
// start removes.
constexpr std::string_view kKeptPrefix = "veltor-pile-copy-";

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
    m_standing = doc.GetFileStanding();
    m_quickSaveAllowed = doc.m_bQuickSaveAllowed;
    m_obliqueAreas = doc.m_polylines;
    m_instrument = doc.m_header.m_strInstrument;
    m_outInstrument = doc.m_outHeader.m_strInstrument;
    m_header = doc.m_header;
    m_typedValues = doc.m_typedValues;
    if (doc.m_strFilePath == msg::kUntitled) return;

    // Held by this run until the copy goes, so that no start, here or in
    // another process-id space sharing the temporary folder, takes it.
    const std::filesystem::path temp = platform::temporaryFolder();
    m_folder = std::make_unique<platform::OwnedFolder>(temp, platform::kPileCopyFolderPrefix);
    if (!m_folder->made()) {
        m_failed = true;
        doc.Port().showMessage(
            platform::TemporaryFolderFailureText(failedText, temp, m_folder->error()));
        m_folder.reset();
        return;
    }
    const std::string name = fileNameOf(doc.m_strFilePath);
    // The copy is written in the file's own kind, which may have no place for
    // marked oblique areas or a long instrument model: the restore puts them
    // back.
    if (name.empty() ||
        !doc.OnSaveDocument((m_folder->path() / name).string(), CVeltorDoc::Unkept::KeptByCaller)) {
        m_failed = true;
        restorePaths();
        doc.Port().showMessage(failedText);
        return;
    }
    doc.SetFileStanding(m_standing);
    m_copy = (m_folder->path() / name).string();
    // A pile read from a result text is written as the container.
    if (extensionKind(m_copy) == ExtensionKind::Chs) m_copy = replacePathTail(m_copy, "P");
    // The save bound the pile to the copy; until the restore it keeps
    // answering to its own file.
    restorePaths();
}

PileSnapshot::~PileSnapshot() = default;

void PileSnapshot::restorePaths() {
    m_doc.m_strFilePath = m_filePath;
    m_doc.m_strOpenedPath = m_openedPath;
    m_doc.m_strPathName = m_pathName;
    g_strUntitled = m_untitled;
    m_doc.m_bQuickSaveAllowed = m_quickSaveAllowed;
    m_doc.Port().setTitle(m_filePath == msg::kUntitled
                              ? g_strAppTitle
                              : g_strAppTitle + std::string(msg::kTitleSeparator) +
                                    fileNameOf(m_filePath));
}

void PileSnapshot::keepCopy() {
    const std::filesystem::path folder = m_folder->path();
    const std::string name = folder.filename().string();
    const std::filesystem::path kept =
        folder.parent_path() /
        (std::string(kKeptPrefix) + name.substr(platform::kPileCopyFolderPrefix.size()));
    if (m_folder->GiveAway(kept))
        m_copy = (kept / std::filesystem::path(m_copy).filename()).string();
}

void PileSnapshot::restore() {
    if (m_restored || m_failed) return;
    m_restored = true;
    if (saved()) {
        if (m_doc.OnOpenDocument(m_copy)) {
            m_doc.m_polylines = m_obliqueAreas;
            m_doc.m_header.m_strInstrument = m_instrument;
            m_doc.m_outHeader.m_strInstrument = m_outInstrument;
            const PileValueSet all = PileValueSet().set();
            copyPileValues(m_doc.m_header, m_header, all);
            copyPileValues(m_doc.m_outHeader, m_header, all);
            m_doc.m_typedValues = m_typedValues;
            restorePaths();
            m_doc.SetModifiedFlag(m_modified);  // the history went with the reopening
            return;
        }
        // The unsaved state lives only in the copy now: it stays, under a
        // name that no later start takes for a stale copy.
        keepCopy();
        m_doc.Port().showMessage(std::string(msg::kPileCopyKept) + m_copy);
        return;
    }
    // No pile was open: the document ends with none, as the command found it.
    m_doc.EmptyDocument();
    m_doc.m_strOpenedPath = m_openedPath;
}
