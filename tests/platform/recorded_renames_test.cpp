// A record of renames found after a kill is settled only when it is one of
// ours: a record that cannot be read, that names a rename other than of the
// run's own files between its own folder and the folder beside it, or that
// is reached through a link, moves nothing and stays; and no rename passes
// through a link in the working folder. (Settling a real killed placing:
// PictureReportTest.)
#include "platform/recorded_renames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/failing_writes.h"
#include "support/pile_files.h"

namespace fs = std::filesystem;

namespace {

std::string recordOf(const std::string& whole, std::initializer_list<std::string> paths) {
    std::string text = "veltor recorded renames 1\n" + whole + "\n";
    for (const std::string& path : paths) text += path + '\0';
    return text;
}

// The run's own files in the base folder: its pages.
bool isPage(const fs::path& name) { return name.string().starts_with("P-"); }

}  // namespace

TEST(RecordedRenames, ARecordOfOtherRenamesMovesNothingAndStays) {
    const fs::path outside = testpile::FreshFolder("recorded-renames-outside");
    testpile::WriteWholeFile(outside / "theirs.txt", "theirs");
    const struct {
        const char* why;
        std::string record;
    } cases[] = {
        {"out of the base folder", recordOf("1", {"../P-1.bmp", ".work/P-1.bmp"})},
        {"an absolute path", recordOf("1", {(outside / "theirs.txt").string(), ".work/theirs.txt"})},
        {"between two files of the base folder", recordOf("1", {"P-1.bmp", "P-2.bmp"})},
        {"into another folder of the base", recordOf("1", {"P-1.bmp", "other/P-1.bmp"})},
        {"a path cut short", recordOf("1", {"P-1.bmp"}).substr(0, 30)},
        {"more renames to make whole than it lists", recordOf("2", {"P-1.bmp", ".work/P-1.bmp"})},
        {"no record", "P-1.bmp\nP-2.bmp\n"},
        {"a file not the run's", recordOf("1", {"notes.txt", ".work/earlier/notes.txt"})},
        {"nothing put in place", recordOf("0", {"P-1.bmp", ".work/earlier/P-1.bmp"})},
        {"under another name", recordOf("1", {"P-1.bmp", ".work/earlier/P-2.bmp"})},
        {"into the base after the new set",
         recordOf("1", {".work/P-2.bmp", "P-2.bmp", ".work/P-3.bmp", "P-3.bmp"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const fs::path base = testpile::FreshFolder("recorded-renames");
        fs::create_directories(base / ".work" / "earlier");
        fs::create_directories(base / "other");
        testpile::WriteWholeFile(base / "P-1.bmp", "mine");
        testpile::WriteWholeFile(base / "notes.txt", "notes");
        testpile::WriteWholeFile(base / ".work" / "P-3.bmp", "staged");
        testpile::WriteWholeFile(base / ".work" / "record", c.record);

        EXPECT_FALSE(platform::settleRecordedRenames(base, base / ".work" / "record", isPage));
        EXPECT_EQ(testpile::ReadWholeFile(base / "P-1.bmp"), "mine");
        EXPECT_EQ(testpile::ReadWholeFile(base / "notes.txt"), "notes");
        EXPECT_TRUE(fs::exists(base / ".work" / "P-3.bmp"));
        EXPECT_TRUE(fs::exists(base / ".work" / "record"));
        EXPECT_TRUE(fs::is_empty(base / "other"));
        EXPECT_TRUE(fs::is_empty(base / ".work" / "earlier"));
        EXPECT_TRUE(fs::exists(outside / "theirs.txt"));
    }
}

// A record of the run's own pages whose working folder holds a link (to a
// folder elsewhere, or as the record itself): no file moves through it, so
// that nothing of the pages' folder leaves it.
TEST(RecordedRenames, NoRenamePassesThroughALinkInTheWorkingFolder) {
    const fs::path outside = testpile::FreshFolder("recorded-renames-linked-outside");
    testpile::WriteWholeFile(outside / "P-3.bmp", "theirs");
    const fs::path base = testpile::FreshFolder("recorded-renames-linked");
    fs::create_directories(base / ".work");
    fs::create_directory_symlink(outside, base / ".work" / "earlier");
    testpile::WriteWholeFile(base / "P-1.bmp", "the user's page");
    testpile::WriteWholeFile(base / "P-2.bmp", "placed");
    // The new page 2 was placed; page 1 was to step aside.
    testpile::WriteWholeFile(
        base / ".work" / "record",
        recordOf("1", {".work/P-2.bmp", "P-2.bmp", "P-1.bmp", ".work/earlier/P-1.bmp"}));
    platform::settleRecordedRenames(base, base / ".work" / "record", isPage);
    EXPECT_EQ(testpile::ReadWholeFile(base / "P-1.bmp"), "the user's page");
    EXPECT_EQ(testpile::ReadWholeFile(outside / "P-3.bmp"), "theirs");
    EXPECT_EQ(std::distance(fs::directory_iterator(outside), {}), 1);

    // A record that is a link to one elsewhere is no record of this folder.
    const fs::path linked = testpile::FreshFolder("recorded-renames-linked-record");
    fs::create_directories(linked / ".work");
    testpile::WriteWholeFile(linked / "P-1.bmp", "the user's page");
    testpile::WriteWholeFile(outside / "record",
                             recordOf("1", {".work/P-2.bmp", "P-2.bmp", "P-1.bmp", ".work/P-1.bmp"}));
    fs::create_symlink(outside / "record", linked / ".work" / "record");
    EXPECT_FALSE(platform::settleRecordedRenames(linked, linked / ".work" / "record", isPage));
    EXPECT_EQ(testpile::ReadWholeFile(linked / "P-1.bmp"), "the user's page");
    EXPECT_TRUE(fs::is_symlink(linked / ".work" / "record"));
}
