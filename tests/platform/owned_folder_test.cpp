// Working folders named with the process that made them: those of ended
// runs go, those of running ones (told by the lock their run holds, never
// by the process id) and every other name stay, also when the folder or a
// save's temporary is found through a link in a listing; a link names
// only the entry of its own pattern and inode.
#include "platform/owned_folder.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "support/child_run.h"
#include "support/ended_process.h"
#include "support/pile_files.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> NamesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Sorted(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    return names;
}

std::string InodeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0);
    return std::to_string(info.st_ino);
}

// A lock on the file, as the run that writes it holds it, for the object's
// life: taken through a descriptor of its own, as another process would.
class HeldLock {
public:
    explicit HeldLock(const fs::path& path) : m_fd(open(path.c_str(), O_RDONLY)) {
        EXPECT_EQ(flock(m_fd, LOCK_EX), 0);
    }
    ~HeldLock() { close(m_fd); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;

private:
    int m_fd;
};

}  // namespace

// What a killed run leaves: its folder with the lock file nobody holds.
fs::path LeftByAKilledRun(const fs::path& folder) {
    fs::create_directory(folder);
    std::ofstream(folder / "run") << "";
    std::ofstream(folder / "part-0.pdf") << "part";
    return folder;
}

// Only the lock tells a run's end, never the process id in the name: a
// folder of the pattern goes once its lock is free, whatever process the
// name gives (this one, process 1, one that ended), or when it is empty and
// has no lock file yet. The name pattern, this user's ownership and the
// lock file are each needed; nothing is followed through a link.
TEST(OwnedFolder, FoldersOfEndedRunsGoAndEverythingElseStays) {
    const fs::path parent = testpile::FreshFolder("owned-folders");
    const std::string ended = testpile::EndedProcessId();
    const std::string running = std::to_string(getpid());
    for (const std::string& pid : {ended, running, std::string("1")})
        LeftByAKilledRun(parent / ("job-" + pid + "-Ab12Cd"));
    fs::create_directory(parent / ("job-" + running + "-Em12ty"));  // cut off before its lock
    std::vector<std::string> kept = {
        "job-Qr56St",                  // no id
        "job-" + ended + "-Ab12C",     // not a tail of six
        "job-" + ended + "-Ab-2Cd",    // a dash in the tail
        "job-x" + ended + "-Ab12Cd",   // not a number
        "job-" + ended + "-7-Ab12Cd",  // another prefix's folder ("job-<ended>-")
        "other-" + ended + "-Ab12Cd",  // another prefix
    };
    for (const std::string& name : kept) LeftByAKilledRun(parent / name);
    // Its run's lock is held elsewhere (a process this one cannot see).
    const std::string held = "job-" + ended + "-Lk12Lk";
    const HeldLock elsewhere(LeftByAKilledRun(parent / held) / "run");
    // Something in it, but no lock file: nothing proves its run has ended.
    const std::string unlocked = "job-" + ended + "-No1ock";
    fs::create_directory(parent / unlocked);
    std::ofstream(parent / unlocked / "KEEP.CHP") << "copy";
    // A lock file that is a link to one.
    const std::string linkedLock = "job-" + ended + "-Li1kd0";
    fs::create_directory(parent / linkedLock);
    std::ofstream(parent / "free-lock") << "";
    fs::create_symlink(parent / "free-lock", parent / linkedLock / "run");
    const std::string file = "job-" + ended + "-Fi1e00";  // a file, not a folder
    std::ofstream(parent / file) << "user";
    // A link of the pattern to the user's folder, which looks like a leftover.
    LeftByAKilledRun(parent / "photos");
    const std::string link = "job-" + ended + "-Li1k00";
    fs::create_directory_symlink(parent / "photos", parent / link);
    kept.insert(kept.end(), {held, unlocked, linkedLock, "free-lock", file, "photos", link});
    // Another user's, which this one has no business removing.
    const std::string others = "job-" + ended + "-0ther5";
    LeftByAKilledRun(parent / others);
    if (chown((parent / others).c_str(), 65534, 65534) == 0)
        kept.push_back(others);
    else
        fs::remove_all(parent / others);

    platform::removeEndedOwnedFolders(parent, "job-");
    EXPECT_EQ(NamesIn(parent), Sorted(kept));
    EXPECT_EQ(NamesIn(parent / "photos"), Sorted({"part-0.pdf", "run"}));
}

// Folders made by runs in other processes: held while they run, also as
// process 1 of a process-id space of their own (whose id names a process
// that runs here), and removed by the next sweep once they were killed.
TEST(OwnedFolder, AFolderGoesOnceTheRunHoldingItIsKilled) {
    const fs::path parent = testpile::FreshFolder("owned-killed");
    const auto work = [&parent]() -> int {
        const platform::OwnedFolder folder(parent, "job-");
        std::ofstream(folder.path() / "part-0.pdf") << "part";
        testpile::HoldHere();
    };
    testpile::ChildRun going(work), killed(work);
    testpile::ChildRun first(work, testpile::PidSpace::OwnAsFirst);
    ASSERT_TRUE(going.WaitUntilHeld());
    ASSERT_TRUE(killed.WaitUntilHeld());
    const bool ownSpace = first.WaitUntilHeld();
    const std::vector<std::string> made = NamesIn(parent);
    ASSERT_EQ(made.size(), ownSpace ? 3u : 2u);
    const auto asFirst = [](const std::string& name) { return name.starts_with("job-1-"); };
    EXPECT_EQ(std::count_if(made.begin(), made.end(), asFirst), ownSpace ? 1 : 0);
    platform::removeEndedOwnedFolders(parent, "job-");
    EXPECT_EQ(NamesIn(parent), made);

    const std::string goingPrefix = "job-" + std::to_string(going.Pid()) + "-";
    killed.Kill();
    first.Kill();
    platform::removeEndedOwnedFolders(parent, "job-");
    const std::vector<std::string> left = NamesIn(parent);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left.front().starts_with(goingPrefix)) << left.front();
    EXPECT_EQ(NamesIn(parent / left.front()), Sorted({"part-0.pdf", "run"}));
}

// A fresh folder is held before anything is put in it: sweeps running all
// the while in another process never take one from its run.
TEST(OwnedFolder, FreshFoldersOutliveSweepsRunningMeanwhile) {
    const fs::path parent = testpile::FreshFolder("owned-fresh");
    testpile::ChildRun sweeping([&parent]() -> int {
        for (;;) platform::removeEndedOwnedFolders(parent, "job-");
    });
    ASSERT_TRUE(sweeping.Started());
    for (int i = 0; i < 300; ++i) {
        const platform::OwnedFolder folder(parent, "job-");
        ASSERT_TRUE(folder.made()) << i;
        std::ofstream(folder.path() / "page") << i;
        ASSERT_TRUE(fs::exists(folder.path() / "page")) << i;
    }
}

// A folder given to the user keeps what it holds and loses its lock file:
// no sweep takes it, under its new name or, where it could not be
// renamed, under its own.
TEST(OwnedFolder, AFolderGivenAwayIsNoSweepsAnyMore) {
    const fs::path parent = testpile::FreshFolder("owned-given");
    fs::create_directory(parent / "taken");
    std::ofstream(parent / "taken" / "users.txt") << "the user's";
    fs::path unrenamed;
    {
        platform::OwnedFolder renamed(parent, "job-"), stays(parent, "job-");
        std::ofstream(renamed.path() / "KEEP.CHP") << "copy";
        std::ofstream(stays.path() / "KEEP.CHP") << "copy";
        EXPECT_TRUE(renamed.GiveAway(parent / "kept"));
        EXPECT_FALSE(stays.GiveAway(parent / "taken"));
        unrenamed = stays.path();
    }
    platform::removeEndedOwnedFolders(parent, "job-");
    EXPECT_EQ(NamesIn(parent), Sorted({"kept", "taken", unrenamed.filename().string()}));
    for (const fs::path& folder : {parent / "kept", unrenamed})
        EXPECT_EQ(NamesIn(folder), std::vector<std::string>{"KEEP.CHP"});
}

// An owned folder of this run, made after those ended runs left, goes with
// its object and leaves its listing as it found it.
TEST(OwnedFolder, MadeForThisRunListedWhileItLivesAndGoneAfter) {
    const fs::path parent = testpile::FreshFolder("owned-made");
    const fs::path listing = testpile::FreshFolder("owned-listing");
    const std::string left = ".P12.bmp-" + testpile::EndedProcessId() + "-Ab12Cd";
    fs::create_directory(parent / left);
    fs::path made;
    {
        const platform::OwnedFolder folder(parent, ".P12.bmp-", listing);
        ASSERT_TRUE(folder.made());
        made = folder.path();
        const std::string name = made.filename().string();
        EXPECT_TRUE(name.starts_with(".P12.bmp-" + std::to_string(getpid()) + "-")) << name;
        EXPECT_EQ(NamesIn(parent), std::vector<std::string>{name});  // the leftover went
        const fs::path link = listing / (name.substr(9) + "-" + InodeOf(made));
        ASSERT_TRUE(fs::is_symlink(link));
        EXPECT_TRUE(fs::equivalent(fs::read_symlink(link), made));
        std::ofstream(made / "P12-1.bmp") << "page";
        // A start meanwhile, here or elsewhere, leaves it to its run.
        platform::removeEndedListedFolders(listing);
        platform::removeEndedOwnedFolders(parent, ".P12.bmp-");
        EXPECT_TRUE(fs::exists(made / "P12-1.bmp"));
    }
    EXPECT_FALSE(fs::exists(made));
    EXPECT_TRUE(fs::is_empty(listing));
}

// At the next start the listing leads to folders made anywhere: those of
// ended runs go with their links. A link that names another folder than
// its own (a user's folder, one of another inode, one reached through a
// link) loses only the link; a folder whose run's lock is held stays.
TEST(OwnedFolder, ListedFoldersOfEndedRunsGoAtTheNextStart) {
    const fs::path beside = testpile::FreshFolder("owned-beside");
    const fs::path listing = testpile::FreshFolder("owned-start-listing");
    const std::string ended = testpile::EndedProcessId();
    const std::string running = std::to_string(getpid());
    const auto make = [&](const std::string& folder) {
        fs::create_directory(beside / folder);
        std::ofstream(beside / folder / "P-1.bmp") << "page";
        return beside / folder;
    };
    const auto list = [&](const fs::path& folder, const std::string& owned,
                          const std::string& inode) {
        fs::create_directory_symlink(folder, listing / (owned + "-" + inode));
        return owned + "-" + inode;
    };
    const fs::path gone = make(".P.bmp-" + ended + "-Ab12Cd");
    std::ofstream(gone / "run") << "";  // its killed run's lock, free
    list(gone, ended + "-Ab12Cd", InodeOf(gone));
    const fs::path going = make(".Q.bmp-" + running + "-Xy34Zw");
    const std::string goingLink = list(going, running + "-Xy34Zw", InodeOf(going));
    const fs::path held = make(".R.bmp-" + ended + "-Lk12Lk");
    std::ofstream(held / "run") << "";
    const HeldLock elsewhere(held / "run");
    const std::string heldLink = list(held, ended + "-Lk12Lk", InodeOf(held));
    const fs::path photos = make("photos");
    list(photos, ended + "-Zz99Zz", InodeOf(photos));  // not the link's own name
    const fs::path other = make(".S.bmp-" + ended + "-Yy88Yy");
    list(other, ended + "-Yy88Yy", InodeOf(photos));  // another inode
    fs::create_directory_symlink(photos, beside / (".T.bmp-" + ended + "-Ww77Ww"));
    list(beside / (".T.bmp-" + ended + "-Ww77Ww"), ended + "-Ww77Ww", InodeOf(photos));
    std::ofstream(listing / "notes.txt") << "not a link";

    platform::removeEndedListedFolders(listing);
    EXPECT_EQ(NamesIn(beside),
              Sorted({held.filename().string(), going.filename().string(),
                      other.filename().string(), ".T.bmp-" + ended + "-Ww77Ww", "photos"}));
    EXPECT_EQ(NamesIn(listing), Sorted({goingLink, heldLink, "notes.txt"}));
    for (const fs::path& folder : {photos, other, held})
        EXPECT_TRUE(fs::exists(folder / "P-1.bmp"));
}

// A hidden temporary a killed print left beside the user's file is found
// through its listing: those of ended runs go with their links; those of
// running ones stay. Anything else a link names stays, and the link goes
// once it names nothing of ours.
TEST(OwnedFolder, ListedTemporariesOfEndedRunsGoAtTheNextStart) {
    const fs::path beside = testpile::FreshFolder("owned-temporaries");
    const fs::path listing = testpile::FreshFolder("owned-temporary-listing");
    const std::string ended = testpile::EndedProcessId();
    const auto file = [&](const std::string& name) {
        std::ofstream(beside / name) << "%PDF-1.4";
        return beside / name;
    };
    const auto list = [&](const fs::path& path, const std::string& tail, const std::string& inode) {
        fs::create_symlink(path, listing / (ended + "-" + tail + "-" + inode));
        return ended + "-" + tail + "-" + inode;
    };
    const fs::path mine = file(".P12.pdf.Xy34Zw");
    const HeldLock writing(mine);
    const std::string mineLink = list(mine, "Xy34Zw", InodeOf(mine));  // its run still writes it
    const fs::path killed = file(".P12.pdf.Ab12Cd");
    list(killed, "Ab12Cd", InodeOf(killed));
    const fs::path backup = file(".profile.backup");  // the user's
    fs::create_symlink(backup, listing / (ended + "-backup"));
    list(backup, "backup", std::to_string(std::stoull(InodeOf(backup)) + 1));
    const fs::path users = file("P12.pdf");
    list(users, "Cd56Ef", InodeOf(users));  // another tail
    fs::create_directory(beside / ".photos.Ef78Gh");  // a folder, not a temporary
    list(beside / ".photos.Ef78Gh", "Ef78Gh", InodeOf(beside / ".photos.Ef78Gh"));
    fs::create_symlink(beside / "P12.pdf", beside / ".P14.pdf.Kl12Mn");  // a link of the pattern
    list(beside / ".P14.pdf.Kl12Mn", "Kl12Mn", InodeOf(beside / ".P14.pdf.Kl12Mn"));
    list(beside / ".P13.pdf.Gh90Ij", "Gh90Ij", "12345");  // gone
    // Listed before they were made (inode 0): one made and never written
    // goes, one that holds anything is not ours, one never made is not there.
    std::ofstream(beside / ".P16.pdf.St56Uv").close();
    list(beside / ".P16.pdf.St56Uv", "St56Uv", "0");
    list(file(".P15.pdf.Op34Qr"), "Op34Qr", "0");
    list(beside / ".P17.pdf.Wx78Yz", "Wx78Yz", "0");

    platform::removeEndedListedTemporaries(listing);
    EXPECT_EQ(NamesIn(beside),
              (std::vector<std::string>{".P12.pdf.Xy34Zw", ".P14.pdf.Kl12Mn", ".P15.pdf.Op34Qr",
                                        ".photos.Ef78Gh", ".profile.backup", "P12.pdf"}));
    EXPECT_EQ(NamesIn(listing), Sorted({ended + "-backup", mineLink}));
}
