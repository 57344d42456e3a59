#pragma once
// The open pile kept aside while a command opens other files into the
// document (the multi-pile reports, continuous printing), and put back
// afterwards. Any open file is kept, whatever its sections show: its header,
// unsaved changes, marked oblique areas and instrument model must come back.
// The pile is written into a fresh private folder in the temporary folder
// (never beside a user's file or into the data folder), held by this run
// (platform/temporary_folder.h); until the restore it stays bound to its
// own file. The restore reopens it and binds it again with its modified
// flag; the folder goes with the object, also when the command ends early
// or throws, except when the pile could not be read back: then the copy
// stays where the message says. A copy left by a run that was killed is
// removed by the next start.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/keyword_xiece_area.h"

#include "document/file_standing.h"
#include "model/pile_header_record.h"
#include "model/pile_values.h"

class CVeltorDoc;
namespace platform {
class OwnedFolder;
}

class PileSnapshot {
public:
    // Saves the open pile; with no file open restore() empties the
    // document. When the copy cannot be written `failedText` is shown (with
    // the temporary folder and why, when no folder can be made there) and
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
    std::vector<Polylinenum> m_obliqueAreas;
    // The working and the analysis record's: a binary copy may be unable to
    // hold a long one.
    std::string m_instrument;
    std::string m_outInstrument;
    // The header, for the pile values the copy's kind may have no place for
    // (a raw text holds no elevations), and which of them were typed.
    PileHeaderRecord m_header;
    PileValueSet m_typedValues;
    bool m_restored = false;
    bool m_failed = false;
};
