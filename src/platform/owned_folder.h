#pragma once
// Working folders that say whose they are: a name "<prefix><pid>-XXXXXX"
// carries the id of the process that made it, so that the folders a killed
// run left behind (pile copies, the part files of a PDF, the staged pages
// of a picture report) can be told from those of runs still going and
// removed by a later run.
//
// A folder made beside a user's file, where no start would look, is also
// listed in a folder of the program's own (a link to it named by its
// "<pid>-XXXXXX" tail), so that the next start finds it. So is the hidden
// temporary ".<name>.XXXXXX" a writer by name (the PDF printer) fills beside
// the user's file: its link is named "<pid>-XXXXXX" after its own tail.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

// A new folder "<prefix><pid>-XXXXXX" in `parent`, the id that of this
// process; empty when none can be made.
std::filesystem::path makeOwnedFolder(const std::filesystem::path& parent, std::string_view prefix);

// Removes the folders of `parent` named "<prefix><pid>-XXXXXX" whose
// process has ended. Folders of processes still running (or that may be:
// an id that cannot be checked), and any other name, stay.
void removeEndedOwnedFolders(const std::filesystem::path& parent, std::string_view prefix);

// Removes the listed folders of `listing` whose process has ended, with
// their links; a link whose target does not carry the link's own name
// loses only the link.
void removeEndedListedFolders(const std::filesystem::path& listing);

// Lists `temporary`, a hidden file ".<name>.XXXXXX" of this run, in
// `listing` as "<pid>-XXXXXX". Returns the link; empty when it could not be
// made (the temporary then goes only with the next save of its name).
std::filesystem::path listOwnedTemporary(const std::filesystem::path& temporary,
                                         const std::filesystem::path& listing);

// Removes the listed temporaries of `listing` whose process has ended, with
// their links. Only a regular file whose name ends in the link's own tail is
// removed; a link that names anything else loses only the link.
void removeEndedListedTemporaries(const std::filesystem::path& listing);

// An owned folder of this run that goes, with what is left in it, with the
// object; listed in `listing` while it exists when a listing is given.
class OwnedFolder {
public:
    OwnedFolder(const std::filesystem::path& parent, std::string_view prefix,
                const std::filesystem::path& listing = {});
    ~OwnedFolder();
    OwnedFolder(const OwnedFolder&) = delete;
    OwnedFolder& operator=(const OwnedFolder&) = delete;

    // False when no folder could be made.
    bool made() const { return !m_path.empty(); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_link;  // its entry in the listing; empty for none
};

}  // namespace platform
