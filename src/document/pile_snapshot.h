#pragma once
// The open pile kept aside while a report command opens other files into
// the document, and put back afterwards. The pile is written into a fresh
// private temporary folder (never beside a user's file or into the data
// folder), reopened from there, and bound again to its own file with its
// modified flag as before; the folder goes with the object, also when the
// command ends early or throws.
#include <filesystem>
#include <string>

class CVeltorDoc;

class PileSnapshot {
public:
    // Saves the pile when a file is open and a section is shown; otherwise
    // restore() leaves the document with no pile open.
    explicit PileSnapshot(CVeltorDoc& doc);
    ~PileSnapshot();
    PileSnapshot(const PileSnapshot&) = delete;
    PileSnapshot& operator=(const PileSnapshot&) = delete;

    bool saved() const { return !m_copy.empty(); }
    // The pile could not be written aside (the save has said why): the
    // command must not replace it.
    bool failed() const { return m_failed; }
    // Reopens the saved pile (or empties the document); once.
    void restore();

private:
    void restorePaths();

    CVeltorDoc& m_doc;
    std::filesystem::path m_folder;
    std::string m_copy;  // the path the saved pile reopens from
    std::string m_filePath;
    std::string m_openedPath;
    std::string m_pathName;
    std::string m_untitled;
    bool m_modified = false;
    int m_quickSaveAllowed = 0;
    bool m_restored = false;
    bool m_failed = false;
};
