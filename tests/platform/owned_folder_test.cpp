// Working folders named with the process that made them: those of ended
// runs go, those of running ones (told by the lock their run holds, or by
// the process id) and every other name stay, also when the folder or a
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

TEST(OwnedFolder, FoldersOfEndedProcessesGoAndEverythingElseStays) {
    const fs::path parent = testpile::FreshFolder("owned-folders");
    const std::string ended = testpile::EndedProcessId();
    const std::string running = std::to_string(getpid());
    const std::string gone = "job-" + ended + "-Ab12Cd";
    std::vector<std::string> kept = {
        "job-" + running + "-Xy34Zw",  // this process: still running
        "job-Qr56St",                  // no id
        "job-" + ended + "-Ab12C",     // not a tail of six
        "job-" + ended + "-Ab-2Cd",    // a dash in the tail
        "job-x" + ended + "-Ab12Cd",   // not a number
        "job-" + ended + "-7-Ab12Cd",  // another prefix's folder ("job-<ended>-")
        "other-" + ended + "-Ab12Cd",  // another prefix
        "job-" + ended + "-Lk12Lk",    // its run's lock is held elsewhere
    };
    for (const std::string& name : kept) fs::create_directory(parent / name);
    std::ofstream(parent / ("job-" + ended + "-Lk12Lk") / "run") << "";
    const HeldLock elsewhere(parent / ("job-" + ended + "-Lk12Lk") / "run");
    fs::create_directory(parent / gone);
    std::ofstream(parent / gone / "part-0.pdf") << "part";
    const std::string file = "job-" + ended + "-Fi1e00";  // a file, not a folder
    std::ofstream(parent / file) << "user";
    kept.push_back(file);
    fs::create_directory(parent / "photos");
    const std::string link = "job-" + ended + "-Li1k00";  // a link to the user's folder
    fs::create_directory_symlink(parent / "photos", parent / link);
    kept.insert(kept.end(), {"photos", link});

    platform::removeEndedOwnedFolders(parent, "job-");
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(NamesIn(parent), kept);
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

    platform::removeEndedListedTemporaries(listing);
    EXPECT_EQ(NamesIn(beside), (std::vector<std::string>{".P12.pdf.Xy34Zw", ".P14.pdf.Kl12Mn",
                                                         ".photos.Ef78Gh", ".profile.backup",
                                                         "P12.pdf"}));
    EXPECT_EQ(NamesIn(listing), Sorted({ended + "-backup", mineLink}));
}
