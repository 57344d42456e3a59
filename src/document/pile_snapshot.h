#pragma once
// The open pile kept aside while a command opens other files into the
// document (the multi-pile reports, continuous printing), and put back
// afterwards. Any open file is kept, whatever its sections show and in
// whatever shape: it comes back as the user left it, with its unsaved
// changes and everything its file cannot carry (document/open_pile_state.h).
// The pile is written whole (every point of every section, not the analysed
// ranges alone) in its file's kind into a fresh private folder in the
// temporary folder (never beside a user's file or into the data folder),
// held by this run (platform/temporary_folder.h); writing it changes
// nothing of the pile, which until the restore stays bound to its own file.
// The restore reopens the copy, puts the pile's state back over it and
// binds it again with its modified flag; the folder goes with the object,
// also when the command ends early or throws, except when the pile could
// not be read back: then the copy stays where the message says. A copy
// left by a run that was killed is removed by the next start.
#include <memory>
#include <string>
#include <string_view>

#include "document/file_standing.h"

class CVeltorDoc;
class OpenPileState;
namespace platform {
class OwnedFolder;
}

class PileSnapshot {
public:
    // Saves the open pile; with no file open restore() empties the
    // document. When the copy cannot be written `failedText` is shown in
    // one box (with the temporary folder and why, when the folder cannot be
    // made or the copy written there: missing, read-only, full) and
    // failed() is true.
    PileSnapshot(CVeltorDoc& doc, std::string_view failedText);
    ~PileSnapshot();
    PileSnapshot(const PileSnapshot&) = delete;
    PileSnapshot& operator=(const PileSnapshot&) = delete;

    bool saved() const { return !m_copy.empty(); }
    // The pile could not be written aside: the command must not replace it.
    bool failed() const { return m_failed; }
    // Reopens the saved pile (or empties the document); once.
    void restore();

private:
    void restorePaths();
    // The views follow the pile put back over its reopened copy.
    void showRestoredPile();
    // Leaves the copy to the user, out of the way of every start.
    void keepCopy();

    CVeltorDoc& m_doc;
    std::unique_ptr<platform::OwnedFolder> m_folder;
    std::string m_copy;  // the path the saved pile reopens from
    std::string m_filePath;
    std::string m_openedPath;
    std::string m_pathName;
    std::string m_untitled;
    bool m_modified = false;
    FileStanding m_standing;  // what the copy's save changes
    int m_quickSaveAllowed = 0;
    std::unique_ptr<OpenPileState> m_state;  // with a file open
    bool m_restored = false;
    bool m_failed = false;
};
