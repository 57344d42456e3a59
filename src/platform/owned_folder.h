#pragma once
// Working folders that say whose they are: a name "<prefix><pid>-XXXXXX"
// carries the id of the process that made it, and the run that works in
// the folder holds the lock (run_lock.h) of the file "run" in it for as
// long as the folder lives; it takes that lock before it puts anything
// there. A later run tells the folders a killed run left behind (pile
// copies, the part files of a PDF, the staged pages of a picture report)
// from those of runs still going by that lock alone, never by the process
// id, which means nothing from another machine or process-id space sharing
// the folder (a sandbox, a container sharing /tmp). A folder without the
// lock file holds nothing of value: one whose run was cut off before it
// took its lock goes when it is empty, anything else stays.
//
// A folder made beside a user's file, where no start would look, is also
// listed in a folder of the program's own (a link to it named
// "<pid>-XXXXXX-<inode>"), so that the next start finds it. So is the
// hidden temporary ".<name>.XXXXXX" a save fills beside the user's file
// (see atomic_write.h), whose writer holds the lock of the temporary
// itself: its link is named "<pid>-XXXXXX-<inode>" after its own tail.
// That link is there before the temporary is: named "<pid>-XXXXXX-0" (no
// file has inode 0) until the file is made and held, so that a run killed
// in between leaves nothing the next start does not find.
//
// A start removes only what is the program's own: an entry of its name
// pattern (and, found through a link, of the link's own tail and the inode
// it records), this user's, reached and emptied without following a
// symbolic link, whose run has ended for certain (its lock can be taken;
// the start holds it while it removes the folder). Anything else stays; a
// link goes once it names nothing of ours, and stays while the run may
// still be going.
//
// What a run was doing in its folder when it was cut off (pages half put in
// place) can be settled before the folder goes: a folder that cannot be
// settled stays, with its link, for a later run to try again.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Settles what an ended run left at the path (its folder, or its listed
// temporary) before it goes; false keeps it for a later run.
using SettleLeftover = std::function<bool(const std::filesystem::path&)>;

// Removes the folders of `parent` named "<prefix><pid>-XXXXXX" whose run
// has ended, each once `settle` (when given) has settled it. Folders of
// runs still going (or that may be), and any other name, stay.
void removeEndedOwnedFolders(const std::filesystem::path& parent, std::string_view prefix,
                             const SettleLeftover& settle = {});

// Removes the listed folders of `listing` whose run has ended, with their
// links, each once `settle` (when given) has settled it.
void removeEndedListedFolders(const std::filesystem::path& listing,
                              const SettleLeftover& settle = {});

// The listing in `listing` of `temporary`, a hidden file ".<name>.XXXXXX"
// this run is about to make, made before the file. While the object lives
// it holds the listing's shared lock: a start judges what is listed as not
// yet made only under the listing's exclusive lock, so never a temporary
// still being made. Where the listing cannot be made the temporary goes
// unlisted, and stays should the run be killed.
class TemporaryReservation {
public:
    TemporaryReservation(const std::filesystem::path& temporary,
                         const std::filesystem::path& listing);
    // A listing never confirmed goes: its temporary was not made.
    ~TemporaryReservation();
    TemporaryReservation(const TemporaryReservation&) = delete;
    TemporaryReservation& operator=(const TemporaryReservation&) = delete;

    // The temporary is made, as `inode`, and held by this run's lock: the
    // listing names its inode from now on.
    void confirm(std::uint64_t inode);

private:
    std::filesystem::path m_temporary;
    std::filesystem::path m_listing;
    std::filesystem::path m_link;  // the listing as not yet made; empty for none
    int m_lock = -1;               // the listing folder, locked shared
};

// Removes the link of `temporary` that a TemporaryReservation made in
// `listing`, once the temporary is placed or removed.
void unlistOwnedTemporary(const std::filesystem::path& temporary, std::uint64_t inode,
                          const std::filesystem::path& listing);

// Removes the listed temporaries of `listing` whose run has ended, with
// their links, each once `settle` (when given) has settled it. A link that
// names a temporary no longer there (placed, or removed) goes once
// `settle` has settled what its run may have left unfinished. A temporary
// listed as not yet made goes when it is empty, this user's and held by no
// run, and no run is making a temporary then; its link goes when the file
// is not there, or is not such a file (which stays).
void removeEndedListedTemporaries(const std::filesystem::path& listing,
                                  const SettleLeftover& settle = {});

// An owned folder "<prefix><pid>-XXXXXX" of this run in `parent`, held by
// its lock, that goes, with what is left in it, with the object; listed in
// `listing` while it exists when a listing is given. The folders ended runs
// left in `parent` and `listing` go first, settled by `settle`.
class OwnedFolder {
public:
    OwnedFolder(const std::filesystem::path& parent, std::string_view prefix,
                const std::filesystem::path& listing = {}, const SettleLeftover& settle = {});
    ~OwnedFolder();
    OwnedFolder(const OwnedFolder&) = delete;
    OwnedFolder& operator=(const OwnedFolder&) = delete;

    // False when no folder could be made; error() then says why.
    bool made() const { return !m_path.empty(); }
    int error() const { return m_error; }
    const std::filesystem::path& path() const { return m_path; }
    // Leaves the folder and its listing to a later run, which settles it.
    void Keep();
    // Leaves the folder, with what it holds, to the user for good: its lock
    // file and listing go, so that no sweep takes it, and it is renamed to
    // `to` beside it; false when it keeps its name.
    bool GiveAway(const std::filesystem::path& to);

private:
    // Makes the folder and takes its lock; false, with m_error, when no
    // folder can be made, true also when a sweep took the fresh folder for
    // an ended run's before its lock was held (made() is then false).
    bool makeHeld(const std::filesystem::path& parent, std::string_view prefix);

    std::filesystem::path m_path;
    std::filesystem::path m_link;  // its entry in the listing; empty for none
    int m_lock = -1;               // the held lock file "run" in the folder
    bool m_kept = false;
    int m_error = 0;
};

}  // namespace platform
