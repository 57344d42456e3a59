#include "document/pile_snapshot.h"

#include "document/document_port.h"
#include "document/file_name.h"
#include "document/open_pile_state.h"
#include "document/veltor_doc.h"
#include "files/file_kind.h"
#include "model/helpers.h"
#include "platform/file_error.h"
#include "platform/messages.h"
#include "platform/owned_folder.h"
#include "platform/temporary_folder.h"

namespace {

// A copy the user was told about is kept under another name, which no
// start removes.
constexpr std::string_view kKeptPrefix = "veltor-pile-copy-";

// Why the copy could not be written, in one text after `failedText`: the
// system's refusal is the temporary folder's (full, read-only), said of
// that folder as when no folder can be made there; the copy's own file,
// which the user never sees, is not named. What the writer refuses of the
// pile itself follows as it is.
std::string copyFailureText(std::string_view failedText, const std::filesystem::path& temp,
                            const FileError& failure) {
    if (failure.error() != 0)
        return platform::TemporaryFolderFailureText(failedText, temp, failure.error());
    return std::string(failedText) + "\n" + failure.text();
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
    m_state = std::make_unique<OpenPileState>(doc);
    const std::string name = fileNameOf(doc.m_strFilePath);
    // The copy is written whole in the file's own kind, which may have no
    // place for some of the pile (a narrowed range, marked oblique areas, a
    // long instrument model): the restore puts it all back.
    std::string refusal;
    try {
        if (name.empty() || !doc.OnSaveDocument((m_folder->path() / name).string(),
                                                CVeltorDoc::Unkept::KeptByCaller))
            refusal = failedText;
    } catch (const FileError& failure) {
        refusal = copyFailureText(failedText, temp, failure);
    } catch (const std::exception& failure) {
        refusal = std::string(failedText) + "\n" + failure.what();
    }
    if (!refusal.empty()) {
        m_failed = true;
        restorePaths();
        doc.Port().showMessage(refusal);
        return;
    }
    // The save took what it wrote for the points' reference state and the
    // pile's own: the pile stays as the user left it.
    m_state->PutBack(doc);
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

void PileSnapshot::showRestoredPile() {
    DocumentPort& port = m_doc.Port();
    const int current = m_doc.m_nCurSection;
    port.enableDepthEdits(m_doc.m_bObliqueView != 1);
    m_doc.UpdateSectionPanel();
    m_doc.m_bTrainDirty = 1;
    if (port.analysisOutputShown()) {
        port.refillOutputForm();
    } else if (port.viewKind() == 0 && current >= 0 && current < kSectionCount) {
        if (const CSamNode* point = m_doc.m_pSections[current]->NodeAt(m_doc.m_nCurPoint)) {
            // Fitted to the pile as an opening does, then zoomed as the user had it.
            port.showTrainSection(current, m_doc.m_nCurPoint, point->m_fSourDepth);
            m_state->PutBackTrainZoom(m_doc);
        }
    }
    m_doc.RedrawActiveViews();
    port.refreshViews();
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
            m_state->PutBack(m_doc);
            restorePaths();
            m_doc.SetModifiedFlag(m_modified);  // the history went with the reopening
            showRestoredPile();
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
