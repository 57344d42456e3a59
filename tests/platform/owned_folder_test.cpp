// Working folders named with the process that made them: those of ended
// processes go, those of running ones and every other name stay, also when
// the folder is found through a link in a listing.
#include "platform/owned_folder.h"

#include <gtest/gtest.h>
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
    };
    for (const std::string& name : kept) fs::create_directory(parent / name);
    fs::create_directory(parent / gone);
    std::ofstream(parent / gone / "part-0.pdf") << "part";
    const std::string file = "job-" + ended + "-Fi1e00";  // a file, not a folder
    std::ofstream(parent / file) << "user";
    kept.push_back(file);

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
        const fs::path link = listing / name.substr(9);
        ASSERT_TRUE(fs::is_symlink(link));
        EXPECT_TRUE(fs::equivalent(fs::read_symlink(link), made));
        std::ofstream(made / "P12-1.bmp") << "page";
    }
    EXPECT_FALSE(fs::exists(made));
    EXPECT_TRUE(fs::is_empty(listing));
}

// At the next start the listing leads to folders made anywhere: those of
// ended runs go with their links; a link that names another folder than its
// own loses only the link.
TEST(OwnedFolder, ListedFoldersOfEndedRunsGoAtTheNextStart) {
    const fs::path beside = testpile::FreshFolder("owned-beside");
    const fs::path listing = testpile::FreshFolder("owned-start-listing");
    const std::string ended = testpile::EndedProcessId();
    const std::string running = std::to_string(getpid());
    const auto list = [&](const std::string& folder, const std::string& link) {
        fs::create_directory(beside / folder);
        std::ofstream(beside / folder / "P-1.bmp") << "page";
        fs::create_directory_symlink(beside / folder, listing / link);
    };
    list(".P.bmp-" + ended + "-Ab12Cd", ended + "-Ab12Cd");
    list(".Q.bmp-" + running + "-Xy34Zw", running + "-Xy34Zw");
    list("photos", ended + "-Zz99Zz");  // a user's folder the link does not name

    platform::removeEndedListedFolders(listing);
    EXPECT_EQ(NamesIn(beside),
              (std::vector<std::string>{".Q.bmp-" + running + "-Xy34Zw", "photos"}));
    EXPECT_EQ(NamesIn(listing), std::vector<std::string>{running + "-Xy34Zw"});
    EXPECT_TRUE(fs::exists(beside / "photos" / "P-1.bmp"));
}

// A hidden temporary a killed print left beside the user's file is found
// through its listing: those of ended runs go with their links; those of
// running ones stay; a link that names anything but a temporary of its own
// tail loses only the link.
TEST(OwnedFolder, ListedTemporariesOfEndedRunsGoAtTheNextStart) {
    const fs::path beside = testpile::FreshFolder("owned-temporaries");
    const fs::path listing = testpile::FreshFolder("owned-temporary-listing");
    const std::string ended = testpile::EndedProcessId();
    const auto temporary = [&](const std::string& name) {
        std::ofstream(beside / name) << "%PDF-1.4";
        return beside / name;
    };
    const fs::path mine = temporary(".P12.pdf.Xy34Zw");
    const fs::path link = platform::listOwnedTemporary(mine, listing);
    EXPECT_EQ(link, listing / (std::to_string(getpid()) + "-Xy34Zw"));
    temporary(".P12.pdf.Ab12Cd");
    fs::create_symlink(beside / ".P12.pdf.Ab12Cd", listing / (ended + "-Ab12Cd"));
    temporary("P12.pdf");  // the user's file, under a link of another tail
    fs::create_symlink(beside / "P12.pdf", listing / (ended + "-Cd56Ef"));
    fs::create_directory(beside / ".photos.Ef78Gh");  // a folder, not a temporary
    fs::create_symlink(beside / ".photos.Ef78Gh", listing / (ended + "-Ef78Gh"));
    fs::create_symlink(beside / ".P13.pdf.Gh90Ij", listing / (ended + "-Gh90Ij"));  // gone

    platform::removeEndedListedTemporaries(listing);
    EXPECT_EQ(NamesIn(beside),
              (std::vector<std::string>{".P12.pdf.Xy34Zw", ".photos.Ef78Gh", "P12.pdf"}));
    EXPECT_EQ(NamesIn(listing), std::vector<std::string>{link.filename().string()});
}
