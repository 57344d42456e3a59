// Placing saved files: what a save replaces is respected (write-protected
// files, the mode, owner and group, symbolic links), temporaries of a killed
// save are cleared, and a set of files cut off between its renames is
// completed from its record, never left as a mix.
#include "platform/atomic_write.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/data_folder.h"
#include "platform/file_error.h"
#include "platform/write_failure.h"
#include "platform/xlsx_workbook.h"
#include "support/failing_writes.h"
#include "support/pile_files.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kMainFailed = "main failed";
constexpr std::string_view kCompanionFailed = "companion failed";

std::string read(const fs::path& path) { return testpile::ReadWholeFile(path); }

// The text a write of `bytes` over `path` throws, "" when it succeeded.
std::string writeOne(const fs::path& path, std::string_view bytes) {
    const PendingWrite write{path.string(), bytes, kMainFailed};
    try {
        writeFilesAtomically(std::span(&write, 1));
    } catch (const FileError& error) {
        return error.text();
    }
    return {};
}

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

mode_t modeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

// Runs `body` in a child process and gives its exit status (-signal when a
// signal ended it).
template <class Body>
int inChild(Body body) {
    const pid_t child = fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

}  // namespace

TEST(AtomicWrite, AWriteProtectedTargetIsRefusedAndKept) {
    const fs::path folder = testpile::FreshFolder("protected");
    const fs::path target = folder / "p.CHZ";
    testpile::WriteWholeFile(target, "old");
    ::chmod(target.c_str(), 0444);
    EXPECT_EQ(writeOne(target, "new"), testpile::SaidFailure(kMainFailed, target, "文件为只读"));
    EXPECT_EQ(read(target), "old");
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"p.CHZ"});
    // A folder in the target's place is no file to replace either.
    fs::create_directory(folder / "d.CHZ");
    EXPECT_EQ(writeOne(folder / "d.CHZ", "new"),
              testpile::SaidFailure(kMainFailed, folder / "d.CHZ", "同名的文件夹占据了它的位置"));
}

// Another user's file in a folder anyone may write: the save may not
// replace what its user may not write.
TEST(AtomicWrite, AnotherUsersFileIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "needs a second user: run as root to switch to nobody";
    std::string pattern = (fs::temp_directory_path() / "veltor-owner-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    ::chmod(folder.c_str(), 0777);
    const fs::path target = folder / "p.CHZ";
    testpile::WriteWholeFile(target, "root's");
    ::chmod(target.c_str(), 0644);
    const int status = inChild([&] {
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        _exit(writeOne(target, "nobody's") == testpile::SaidFailure(kMainFailed, target, "文件为只读") ? 0 : 1);
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read(target), "root's");
    fs::remove_all(folder);
}

TEST(AtomicWrite, TheReplacedFilesModeAndGroupStay) {
    const fs::path folder = testpile::FreshFolder("mode");
    const fs::path target = folder / "p.CHT";
    testpile::WriteWholeFile(target, "old");
    ::chmod(target.c_str(), 0640);
    ASSERT_EQ(writeOne(target, "new"), "");
    EXPECT_EQ(read(target), "new");
    EXPECT_EQ(modeOf(target), 0640u);
    ::chmod(target.c_str(), 0604);
    ASSERT_EQ(writeOne(target, "newer"), "");
    EXPECT_EQ(modeOf(target), 0604u);
}

TEST(AtomicWrite, ASaveThroughASymbolicLinkWritesTheFileItPointsTo) {
    const fs::path folder = testpile::FreshFolder("link");
    fs::create_directory(folder / "real");
    testpile::WriteWholeFile(folder / "real" / "p.CHZ", "old");
    fs::create_symlink("real/p.CHZ", folder / "link.CHZ");
    ASSERT_EQ(writeOne(folder / "link.CHZ", "new"), "");
    EXPECT_TRUE(fs::is_symlink(folder / "link.CHZ"));
    EXPECT_EQ(read(folder / "real" / "p.CHZ"), "new");
    EXPECT_EQ(namesIn(folder / "real"), std::vector<std::string>{"p.CHZ"});

    // A link to a file not yet there creates that file.
    fs::create_symlink("real/q.CHZ", folder / "ahead.CHZ");
    ASSERT_EQ(writeOne(folder / "ahead.CHZ", "first"), "");
    EXPECT_TRUE(fs::is_symlink(folder / "ahead.CHZ"));
    EXPECT_EQ(read(folder / "real" / "q.CHZ"), "first");
}

TEST(AtomicWrite, TemporariesOfAKilledSaveGoWithTheNextSaveOfTheTarget) {
    const fs::path folder = testpile::FreshFolder("stale");
    for (const char* name : {".p.CHT.a1B2c3", ".p.CHT.zzzzzz", ".p.CHT.keep", ".q.CHT.a1B2c3"})
        testpile::WriteWholeFile(folder / name, "left by a killed save");
    ASSERT_EQ(writeOne(folder / "p.CHT", "new"), "");
    // Only the six-letter temporaries of p.CHT itself.
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{".p.CHT.keep", ".q.CHT.a1B2c3", "p.CHT"}));
}

// A pair cut off by a kill at each moment of its placing opens as the old
// pair or the new one, and the next open completes what the record lists.
TEST(AtomicWrite, APairKilledAtAnyMomentIsCompletedNeverMixed) {
    enum Moment { BeforeTheRecord, BeforeTheFirstRename, BetweenTheRenames, BeforeTheRecordGoes };
    for (const Moment moment :
         {BeforeTheRecord, BeforeTheFirstRename, BetweenTheRenames, BeforeTheRecordGoes}) {
        SCOPED_TRACE(moment);
        const fs::path folder = testpile::FreshFolder("killed");
        const fs::path main = folder / "p.CHT", companion = folder / "p.CHD";
        testpile::WriteWholeFile(main, "old text");
        testpile::WriteWholeFile(companion, "old waves");
        const std::vector<PendingWrite> pair{{main.string(), "new text", kMainFailed},
                                             {companion.string(), "new waves", kCompanionFailed}};
        const int status = inChild([&] {
            if (moment == BeforeTheRecord) {
                // A temporary is being written, the record is not there yet.
                testpile::WriteWholeFile(folder / ".p.CHT.Killed", "new te");
                raise(SIGKILL);
            }
            FileSetWrite set(pair);
            if (moment == BetweenTheRenames) set.placeNext();
            if (moment == BeforeTheRecordGoes) {
                while (set.placeNext()) {
                }
            }
            raise(SIGKILL);
        });
        ASSERT_EQ(status, -SIGKILL);

        const bool completed = completePendingWrites(main.string());
        EXPECT_EQ(completed, moment != BeforeTheRecord);
        const std::string text = read(main), waves = read(companion);
        if (moment == BeforeTheRecord) {
            EXPECT_EQ(text + "|" + waves, "old text|old waves");
        } else {
            EXPECT_EQ(text + "|" + waves, "new text|new waves");
        }
        // The next save clears whatever the kill left behind.
        writeFilesAtomically(pair);
        EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"p.CHD", "p.CHT"}));
    }
}

// Every road of the writer lists its temporary with the id of its run: a run
// killed while writing (a save written whole or piece by piece, a workbook
// a library writes by name) leaves the temporary beside the file, and the
// next start removes it. The temporary of a run still going stays; a pair
// cut off between its renames is completed first, never left a mix.
TEST(AtomicWrite, TemporariesOfKilledRunsGoAtTheNextStart) {
    const fs::path folder = testpile::FreshFolder("killed-runs");
    const struct {
        const char* road;
        const char* target;
        std::function<void(const std::string&)> write;  // killed part way
    } roads[] = {
        {"a save written whole", "p.CHP",
         [](const std::string& target) {
             const PendingWrite write{target, "new", kMainFailed};
             const FileSetWrite set(std::span(&write, 1));
             raise(SIGKILL);
         }},
        {"a save written piece by piece", "p.CHZ",
         [](const std::string& target) {
             StreamedFileWrite file(target, kMainFailed);
             file.append(std::string(1 << 20, 'x'));
             raise(SIGKILL);
         }},
        {"a workbook written by name", "p.xlsx",
         [](const std::string& target) {
             platform::XlsxWorkbook book(target, false);
             book.AddSheet("台账");
             raise(SIGKILL);
         }},
    };
    std::vector<std::string> left = {"q.CHD", "q.CHT"};
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        const fs::path target = folder / road.target;
        testpile::WriteWholeFile(target, "old");
        const size_t before = namesIn(folder).size();
        ASSERT_EQ(inChild([&] { road.write(target.string()); }), -SIGKILL);
        EXPECT_EQ(namesIn(folder).size(), before + 1);  // its temporary
        left.push_back(road.target);
    }
    const fs::path main = folder / "q.CHT", companion = folder / "q.CHD";
    testpile::WriteWholeFile(main, "old text");
    testpile::WriteWholeFile(companion, "old waves");
    const std::vector<PendingWrite> pair{{main.string(), "new text", kMainFailed},
                                         {companion.string(), "new waves", kCompanionFailed}};
    ASSERT_EQ(inChild([&] {
                  FileSetWrite set(pair);
                  set.placeNext();
                  raise(SIGKILL);
              }),
              -SIGKILL);
    int error = 0;
    const std::string running = createTemporaryBeside((folder / "r.xlsx").string(), error);
    ASSERT_FALSE(running.empty());
    left.push_back(fs::path(running).filename().string());

    removeTemporariesOfEndedWrites();  // as the program's start does
    std::sort(left.begin(), left.end());
    EXPECT_EQ(namesIn(folder), left);
    for (const auto& road : roads) EXPECT_EQ(read(folder / road.target), "old");
    EXPECT_EQ(read(main) + "|" + read(companion), "new text|new waves");
    const auto listed = [&] {
        std::vector<fs::path> links;
        for (const auto& entry : fs::directory_iterator(platform::dataFolder() / "temporaries"))
            if (fs::read_symlink(entry.path()).parent_path() == folder)
                links.push_back(entry.path());
        return links;
    };
    EXPECT_EQ(listed().size(), 1u);
    discardTemporary(running);
    EXPECT_TRUE(listed().empty());
}

TEST(AtomicWrite, ARecordRenamesOnlyTemporariesOfTheirOwnTargets) {
    const fs::path folder = testpile::FreshFolder("record");
    const fs::path victim = folder / "victim.txt";
    testpile::WriteWholeFile(victim, "mine");
    testpile::WriteWholeFile(folder / "notes", "not a temporary");
    std::string record = "veltor pending renames 1\n";
    for (const std::string& field :
         {(folder / "notes").string(), victim.string(), (folder / ".p.CHT.abcdef").string(),
          (folder / "other" / "p.CHT").string()}) {
        record += field;
        record += '\0';
    }
    testpile::WriteWholeFile(folder / ".p.CHT.pending", record);
    testpile::WriteWholeFile(folder / ".p.CHT.abcdef", "temporary");
    EXPECT_TRUE(completePendingWrites((folder / "p.CHT").string()));
    EXPECT_EQ(read(victim), "mine");
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{".p.CHT.abcdef", "notes", "victim.txt"}));
}

TEST(AtomicWrite, AFailedSetLeavesTheOldFilesAndNothingElse) {
    const fs::path folder = testpile::FreshFolder("failed-set");
    testpile::WriteWholeFile(folder / "p.CHT", "old text");
    testpile::WriteWholeFile(folder / "p.CHD", "old waves");
    const std::string big(1 << 16, 'x');
    const std::vector<PendingWrite> pair{{(folder / "p.CHT").string(), "new", kMainFailed},
                                         {(folder / "p.CHD").string(), big, kCompanionFailed}};
    std::string text;
    {
        testpile::FileSizeLimit limit(4096);
        try {
            writeFilesAtomically(pair);
        } catch (const FileError& error) {
            text = error.text();
        }
    }
    EXPECT_EQ(text, testpile::SaidFailure(kCompanionFailed, folder / "p.CHD", "文件超过了系统允许的大小"));
    EXPECT_EQ(read(folder / "p.CHT"), "old text");
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"p.CHD", "p.CHT"}));
}

// Writers that fill a temporary by its name (the workbook library) place it
// under the same rules as a save: the old file's mode stays, links are
// followed, a refused target keeps its file and no temporary is left.
TEST(AtomicWrite, ATemporaryFilledByNameReplacesItsTargetAsASaveDoes) {
    const fs::path folder = testpile::FreshFolder("by-name");
    fs::create_directory(folder / "real");
    const fs::path target = folder / "real" / "p.xlsx";
    testpile::WriteWholeFile(target, "old");
    ::chmod(target.c_str(), 0640);
    fs::create_symlink("real/p.xlsx", folder / "link.xlsx");
    testpile::WriteWholeFile(folder / "real" / ".p.xlsx.a1B2c3", "left by a killed save");

    int error = 0;
    const std::string temporary = createTemporaryBeside((folder / "link.xlsx").string(), error);
    ASSERT_FALSE(temporary.empty());
    EXPECT_EQ(fs::path(temporary).parent_path(), folder / "real");
    testpile::WriteWholeFile(temporary, "new");
    ASSERT_EQ(replaceWithTemporary(temporary, (folder / "link.xlsx").string()), 0);
    EXPECT_TRUE(fs::is_symlink(folder / "link.xlsx"));
    EXPECT_EQ(read(target), "new");
    EXPECT_EQ(modeOf(target), 0640u);
    EXPECT_EQ(namesIn(folder / "real"), std::vector<std::string>{"p.xlsx"});

    // Write-protected while the temporary was being filled: refused.
    const std::string late = createTemporaryBeside(target.string(), error);
    ASSERT_FALSE(late.empty());
    testpile::WriteWholeFile(late, "newer");
    ::chmod(target.c_str(), 0444);
    EXPECT_EQ(replaceWithTemporary(late, target.string()), platform::kWriteProtectedFile);
    EXPECT_EQ(read(target), "new");
    EXPECT_EQ(namesIn(folder / "real"), std::vector<std::string>{"p.xlsx"});
    // Refused from the start, with the reason: no temporary is made at all,
    // nor for a folder.
    EXPECT_EQ(createTemporaryBeside(target.string(), error), "");
    EXPECT_EQ(error, platform::kWriteProtectedFile);
    fs::create_directory(folder / "d.xlsx");
    EXPECT_EQ(createTemporaryBeside((folder / "d.xlsx").string(), error), "");
    EXPECT_EQ(error, EISDIR);
    EXPECT_EQ(namesIn(folder / "real"), std::vector<std::string>{"p.xlsx"});
}

// A file written piece by piece is placed under the same rules: nothing
// shows at the target until place(), the old file's mode stays, links are
// followed, and a write that fails or is given up leaves the old file and
// no temporary.
TEST(AtomicWrite, AStreamedFileReplacesItsTargetOnlyWhenPlaced) {
    const fs::path folder = testpile::FreshFolder("streamed");
    fs::create_directory(folder / "real");
    const fs::path target = folder / "real" / "p.CHZ";
    testpile::WriteWholeFile(target, "old");
    ::chmod(target.c_str(), 0640);
    fs::create_symlink("real/p.CHZ", folder / "link.CHZ");
    testpile::WriteWholeFile(folder / "real" / ".p.CHZ.a1B2c3", "left by a killed save");
    {
        StreamedFileWrite file((folder / "link.CHZ").string(), kMainFailed);
        file.append("first ");
        file.append(std::string(3 << 20, 'x'));
        file.append(" last");
        EXPECT_EQ(read(target), "old");
        file.place();
    }
    EXPECT_TRUE(fs::is_symlink(folder / "link.CHZ"));
    EXPECT_EQ(read(target), "first " + std::string(3 << 20, 'x') + " last");
    EXPECT_EQ(modeOf(target), 0640u);
    EXPECT_EQ(namesIn(folder / "real"), std::vector<std::string>{"p.CHZ"});

    // Given up before placing (an error on the caller's side).
    testpile::WriteWholeFile(target, "old");
    {
        StreamedFileWrite file(target.string(), kMainFailed);
        file.append("never placed");
    }
    EXPECT_EQ(read(target), "old");
    EXPECT_EQ(namesIn(folder / "real"), std::vector<std::string>{"p.CHZ"});

    // A piece that cannot be written.
    std::string text;
    {
        testpile::FileSizeLimit limit(4096);
        try {
            StreamedFileWrite file(target.string(), kMainFailed);
            file.append(std::string(1 << 16, 'y'));
        } catch (const FileError& error) {
            text = error.text();
        }
    }
    EXPECT_EQ(text, testpile::SaidFailure(kMainFailed, target, "文件超过了系统允许的大小"));
    EXPECT_EQ(read(target), "old");
    EXPECT_EQ(namesIn(folder / "real"), std::vector<std::string>{"p.CHZ"});

    // A write-protected target is refused before anything is written.
    ::chmod(target.c_str(), 0444);
    EXPECT_THROW(StreamedFileWrite(target.string(), kMainFailed), FileError);
    EXPECT_EQ(namesIn(folder / "real"), std::vector<std::string>{"p.CHZ"});
}
