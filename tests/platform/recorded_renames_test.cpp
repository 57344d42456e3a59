// A record of renames found after a kill is settled only when it is one of
// ours: a record that cannot be read, or that names a rename other than
// between its own folder and the folder beside it, moves nothing and stays.
// (Settling a real killed placing: PictureReportTest.)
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

}  // namespace

TEST(RecordedRenames, ARecordOfOtherRenamesMovesNothingAndStays) {
    const fs::path outside = testpile::FreshFolder("recorded-renames-outside");
    testpile::WriteWholeFile(outside / "theirs.txt", "theirs");
    const struct {
        const char* why;
        std::string record;
    } cases[] = {
        {"out of the base folder", recordOf("0", {"../mine.txt", ".work/mine.txt"})},
        {"an absolute path", recordOf("0", {(outside / "theirs.txt").string(), ".work/theirs"})},
        {"between two files of the base folder", recordOf("0", {"mine.txt", "yours.txt"})},
        {"into another folder of the base", recordOf("0", {"mine.txt", "other/mine.txt"})},
        {"a path cut short", recordOf("0", {"mine.txt"}).substr(0, 30)},
        {"more renames to make whole than it lists", recordOf("2", {"mine.txt", ".work/m"})},
        {"no record", "mine.txt\nyours.txt\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const fs::path base = testpile::FreshFolder("recorded-renames");
        fs::create_directories(base / ".work");
        fs::create_directories(base / "other");
        testpile::WriteWholeFile(base / "mine.txt", "mine");
        testpile::WriteWholeFile(base / ".work" / "record", c.record);

        EXPECT_FALSE(platform::settleRecordedRenames(base, base / ".work" / "record"));
        EXPECT_EQ(testpile::ReadWholeFile(base / "mine.txt"), "mine");
        EXPECT_TRUE(fs::exists(base / ".work" / "record"));
        EXPECT_TRUE(fs::is_empty(base / "other"));
        EXPECT_TRUE(fs::exists(outside / "theirs.txt"));
    }
}
