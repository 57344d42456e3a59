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
// temporary ".<name>.XXXXXX" a save fills beside the user's file (see
// atomic_write.h): its link is named "<pid>-XXXXXX" after its own tail.
//
// What a run was doing in its folder when it was cut off (pages half put in
// place) can be settled before the folder goes: a folder that cannot be
// settled stays, with its link, for a later run to try again.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Settles what an ended run left at the path (its folder, or its listed
// temporary) before it goes; false keeps it for a later run.
using SettleLeftover = std::function<bool(const std::filesystem::path&)>;

// A new folder "<prefix><pid>-XXXXXX" in `parent`, the id that of this
// process; empty when none can be made.
std::filesystem::path makeOwnedFolder(const std::filesystem::path& parent, std::string_view prefix);

// Removes the folders of `parent` named "<prefix><pid>-XXXXXX" whose
// process has ended, each once `settle` (when given) has settled it.
// Folders of processes still running (or that may be: an id that cannot be
// checked), and any other name, stay.
void removeEndedOwnedFolders(const std::filesystem::path& parent, std::string_view prefix,
                             const SettleLeftover& settle = {});

// Removes the listed folders of `listing` whose process has ended, with
// their links, each once `settle` (when given) has settled it; a link whose
// target does not carry the link's own name loses only the link.
void removeEndedListedFolders(const std::filesystem::path& listing,
                              const SettleLeftover& settle = {});

// Lists `temporary`, a hidden file ".<name>.XXXXXX" of this run, in
// `listing` as "<pid>-XXXXXX". Returns the link; empty when it could not be
// made (the temporary then goes only with the next save of its name).
std::filesystem::path listOwnedTemporary(const std::filesystem::path& temporary,
                                         const std::filesystem::path& listing);

// Removes the link of `temporary` that listOwnedTemporary made in `listing`,
// once the temporary is placed or removed; a link of this run's name that
// lists another temporary stays.
void unlistOwnedTemporary(const std::filesystem::path& temporary,
                          const std::filesystem::path& listing);

// Removes the listed temporaries of `listing` whose process has ended, with
// their links, each once `settle` (when given) has settled it. Only a
// regular file whose name ends in the link's own tail is settled and
// removed; a link that names anything else loses only the link.
void removeEndedListedTemporaries(const std::filesystem::path& listing,
                                  const SettleLeftover& settle = {});

// An owned folder of this run that goes, with what is left in it, with the
// object; listed in `listing` while it exists when a listing is given. The
// folders ended runs left in `parent` and `listing` go first, settled by
// `settle`.
class OwnedFolder {
public:
    OwnedFolder(const std::filesystem::path& parent, std::string_view prefix,
                const std::filesystem::path& listing = {}, const SettleLeftover& settle = {});
    ~OwnedFolder();
    OwnedFolder(const OwnedFolder&) = delete;
    OwnedFolder& operator=(const OwnedFolder&) = delete;

    // False when no folder could be made.
    bool made() const { return !m_path.empty(); }
    const std::filesystem::path& path() const { return m_path; }
    // Leaves the folder and its listing to a later run, which settles it.
    void Keep() { m_kept = true; }

private:
    std::filesystem::path m_path;
    std::filesystem::path m_link;  // its entry in the listing; empty for none
    bool m_kept = false;
};

}  // namespace platform
