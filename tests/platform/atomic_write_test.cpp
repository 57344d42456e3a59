// Placing saved files: what a save replaces is respected (write-protected
// files, the mode, owner and group, symbolic links), temporaries of a killed
// save are cleared and those of another run kept, a set of files cut off
// between its renames is completed from its record, never left as a mix,
// and two saves of one pair at once leave one of them whole.
#include "platform/atomic_write.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/data_folder.h"
#include "platform/file_error.h"
#include "platform/owned_folder.h"
#include "platform/write_failure.h"
#include "platform/xlsx_workbook.h"
#include "support/child_run.h"
#include "support/ended_process.h"
#include "support/failing_writes.h"
#include "support/pile_files.h"

namespace fs = std::filesystem;

// The renames this program makes pass through here, so that a test can hold
// a save just before its first rename, as a slow disk or a busy machine
// would: the code under test has no hook of its own. While `renameGate` is
// a pipe's reading end, a rename first waits for a byte from it.
namespace {
std::atomic<int> renameGate{-1};
}  // namespace

extern "C" int rename(const char* from, const char* to) noexcept {
    if (const int gate = renameGate.exchange(-1); gate >= 0) {
        char byte = 0;
        while (::read(gate, &byte, 1) < 0 && errno == EINTR) {
        }
    }
    return renameat(AT_FDCWD, from, AT_FDCWD, to);
}

// Run locks pass through here too, so that a test can kill a run in the
// instant it has made a temporary, before it holds it: while
// `killAtRunLockIn` names a folder, a lock taken on a file in it kills the
// process taking it.
namespace {
std::string killAtRunLockIn;
}  // namespace

extern "C" int flock(int fd, int operation) noexcept {
    if (!killAtRunLockIn.empty()) {
        char path[4096];
        const std::string link = "/proc/self/fd/" + std::to_string(fd);
        const ssize_t size = ::readlink(link.c_str(), path, sizeof path - 1);
        if (size > 0 && fs::path(std::string(path, static_cast<size_t>(size))).parent_path() ==
                            fs::path(killAtRunLockIn))
            raise(SIGKILL);
    }
    return static_cast<int>(syscall(SYS_flock, fd, operation));
}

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

int exitOf(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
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
    return exitOf(child);
}

// Waits up to ten seconds for `done`; false when it never came.
template <class Done>
bool waitFor(Done done) {
    for (int tick = 0; tick < 1000; ++tick) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

size_t hiddenIn(const fs::path& folder) {
    size_t count = 0;
    for (const std::string& name : namesIn(folder)) count += name.starts_with(".");
    return count;
}

// The entries of the data folder's listing that name a file in `folder`.
std::vector<fs::path> listedIn(const fs::path& folder) {
    std::vector<fs::path> links;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(platform::dataFolder() / "temporaries", error))
        if (fs::read_symlink(entry.path()).parent_path() == folder) links.push_back(entry.path());
    return links;
}

// The temporary a run killed while writing `target` left beside it.
fs::path killedTemporary(const fs::path& target) {
    const std::vector<std::string> before = namesIn(target.parent_path());
    EXPECT_EQ(inChild([&] {
                  int error = 0;
                  testpile::WriteWholeFile(createTemporaryBeside(target.string(), error), "half");
                  raise(SIGKILL);
              }),
              -SIGKILL);
    for (const std::string& name : namesIn(target.parent_path()))
        if (std::find(before.begin(), before.end(), name) == before.end())
            return target.parent_path() / name;
    ADD_FAILURE() << "no temporary left";
    return {};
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

// A save removes the temporaries its listing shows killed runs left, and
// the listing's entries for temporaries that are gone; hidden files of the
// temporaries' pattern that no listing names (a user's backup, another
// program's temporary) stay.
TEST(AtomicWrite, ASaveRemovesOnlyTemporariesOfKilledRuns) {
    const fs::path folder = testpile::FreshFolder("stale");
    for (const char* name : {".p.CHT.a1B2c3", ".p.CHT.keep", ".q.CHT.a1B2c3"})
        testpile::WriteWholeFile(folder / name, "not this program's");
    // A run killed while writing p.CHT, and after placing r.txt, before its
    // listing went.
    ASSERT_EQ(inChild([&] {
                  int error = 0;
                  testpile::WriteWholeFile(createTemporaryBeside((folder / "p.CHT").string(), error),
                                           "half");
                  const std::string placed = createTemporaryBeside((folder / "r.txt").string(), error);
                  ::renameat(AT_FDCWD, placed.c_str(), AT_FDCWD, (folder / "r.txt").c_str());
                  raise(SIGKILL);
              }),
              -SIGKILL);
    ASSERT_EQ(hiddenIn(folder), 4u);
    ASSERT_EQ(listedIn(folder).size(), 2u);

    ASSERT_EQ(writeOne(folder / "p.CHT", "new"), "");
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{".p.CHT.a1B2c3", ".p.CHT.keep",
                                                         ".q.CHT.a1B2c3", "p.CHT", "r.txt"}));
    EXPECT_TRUE(listedIn(folder).empty());
}

// Two runs save one pair at once, the first held just before its first
// rename (a slow disk): neither takes away the other's temporaries, both
// succeed, and the pair on disk is one save's, whole.
TEST(AtomicWrite, TwoRunsSavingOnePairLeaveOneSaveWhole) {
    const fs::path folder = testpile::FreshFolder("two-runs");
    const fs::path main = folder / "p.CHT", companion = folder / "p.CHD";
    testpile::WriteWholeFile(main, "old text");
    testpile::WriteWholeFile(companion, "old waves");
    const auto saveInChild = [&](const std::string& mark, int gate) {
        const pid_t child = fork();
        if (child != 0) return child;
        renameGate = gate;
        const std::string text = "text " + mark, waves = "waves " + mark;
        const std::vector<PendingWrite> pair{{main.string(), text, kMainFailed},
                                             {companion.string(), waves, kCompanionFailed}};
        try {
            writeFilesAtomically(pair);
        } catch (const FileError& error) {
            std::fprintf(stderr, "save %s: %s\n", mark.c_str(), error.text().c_str());
            _exit(1);
        }
        _exit(0);
    };
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    const pid_t slow = saveInChild("A", gate[0]);
    ASSERT_TRUE(waitFor([&] { return hiddenIn(folder) >= 3; }));  // its temporaries and record
    const pid_t fast = saveInChild("B", -1);
    waitFor([&] { return hiddenIn(folder) >= 5; });  // the second's temporaries too
    ASSERT_EQ(write(gate[1], "go", 1), 1);
    EXPECT_EQ(exitOf(slow), 0);
    EXPECT_EQ(exitOf(fast), 0);
    close(gate[0]);
    close(gate[1]);

    const auto expectOneSaveWhole = [&] {
        const std::string pair = read(main) + "|" + read(companion);
        EXPECT_TRUE(pair == "text A|waves A" || pair == "text B|waves B") << pair;
        EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"p.CHD", "p.CHT"}));
        EXPECT_TRUE(listedIn(folder).empty());
    };
    expectOneSaveWhole();

    // Neither held: the two race freely.
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        const pid_t first = saveInChild("A", -1);
        const pid_t second = saveInChild("B", -1);
        EXPECT_EQ(exitOf(first), 0);
        EXPECT_EQ(exitOf(second), 0);
        expectOneSaveWhole();
    }
}

// Another program removes the written temporary before it is placed: the
// save fails saying so (its folder is there), and the target keeps what it
// held.
TEST(AtomicWrite, ATemporaryRemovedByAnotherProgramIsTheReasonSaid) {
    const fs::path folder = testpile::FreshFolder("temporary-removed");
    const fs::path target = folder / "p.CHZ";
    testpile::WriteWholeFile(target, "old");
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    const pid_t child = fork();
    if (child == 0) {
        renameGate = gate[0];
        const std::string said = writeOne(target, "new");
        std::fprintf(stderr, "%s\n", said.c_str());
        _exit(said == testpile::SaidFailure(kMainFailed, target,
                                            "写好的临时文件在放到位之前被其他程序删除了")
                  ? 0
                  : 1);
    }
    ASSERT_TRUE(waitFor([&] { return hiddenIn(folder) >= 1; }));
    for (const std::string& name : namesIn(folder))
        if (name.starts_with(".")) fs::remove(folder / name);
    ASSERT_EQ(write(gate[1], "go", 1), 1);
    EXPECT_EQ(exitOf(child), 0);
    close(gate[0]);
    close(gate[1]);
    EXPECT_EQ(read(target), "old");
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"p.CHZ"});
}

// A listed temporary whose run holds its lock is that run's, whatever the
// process id its listing names means here (another machine sharing the
// folder, a sandbox with ids of its own): neither a start nor a save takes
// it away while the run goes on; once it has ended, the start does.
TEST(AtomicWrite, ATemporaryHeldByARunElsewhereStaysUntilItEnds) {
    const fs::path folder = testpile::FreshFolder("held-elsewhere");
    const fs::path temporary = folder / ".p.CHT.Ab12Cd";
    testpile::WriteWholeFile(temporary, "being written");
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        const int fd = open(temporary.c_str(), O_RDWR);
        char byte = 0;
        if (fd < 0 || flock(fd, LOCK_EX) != 0 || write(ready[1], "r", 1) != 1) _exit(1);
        (void)!read(release[0], &byte, 1);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    struct stat info {};
    ASSERT_EQ(stat(temporary.c_str(), &info), 0);
    const fs::path listing = platform::dataFolder() / "temporaries";
    fs::create_directories(listing);
    const fs::path link =
        listing / (testpile::EndedProcessId() + "-Ab12Cd-" + std::to_string(info.st_ino));
    fs::create_symlink(temporary, link);

    removeTemporariesOfEndedWrites();  // as a start does
    ASSERT_EQ(writeOne(folder / "p.CHT", "saved meanwhile"), "");
    EXPECT_EQ(read(temporary), "being written");
    EXPECT_TRUE(fs::is_symlink(link));

    ASSERT_EQ(write(release[1], "e", 1), 1);
    EXPECT_EQ(exitOf(holder), 0);
    for (const int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
    removeTemporariesOfEndedWrites();
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"p.CHT"});
    EXPECT_FALSE(fs::is_symlink(link));
}

// A pair cut off by a kill at each moment of its placing opens as the old
// pair or the new one: the next open completes what the record lists, and
// so does the next start, which leaves nothing of the save behind.
TEST(AtomicWrite, APairKilledAtAnyMomentIsCompletedNeverMixed) {
    enum Moment { BeforeTheRecord, BeforeTheFirstRename, BetweenTheRenames, BeforeTheRecordGoes };
    enum class Next { Open, Start };
    for (const Moment moment :
         {BeforeTheRecord, BeforeTheFirstRename, BetweenTheRenames, BeforeTheRecordGoes}) {
        for (const Next next : {Next::Open, Next::Start}) {
            SCOPED_TRACE(std::to_string(moment) + (next == Next::Open ? " open" : " start"));
            const fs::path folder = testpile::FreshFolder("killed");
            const fs::path main = folder / "p.CHT", companion = folder / "p.CHD";
            testpile::WriteWholeFile(main, "old text");
            testpile::WriteWholeFile(companion, "old waves");
            const std::vector<PendingWrite> pair{
                {main.string(), "new text", kMainFailed},
                {companion.string(), "new waves", kCompanionFailed}};
            const int status = inChild([&] {
                if (moment == BeforeTheRecord) {
                    // A temporary is being written, the record is not there yet.
                    int error = 0;
                    testpile::WriteWholeFile(createTemporaryBeside(main.string(), error), "new te");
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

            if (next == Next::Open) {
                EXPECT_EQ(completePendingWrites(main.string()), moment != BeforeTheRecord);
            } else {
                removeTemporariesOfEndedWrites();  // as the program's start does
                EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"p.CHD", "p.CHT"}));
                EXPECT_TRUE(listedIn(folder).empty());
            }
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
}

// A run killed in the instant between making a temporary and holding it
// (before the file could be listed by its inode) leaves an empty hidden
// file: on every road that makes one, the next start removes it, as it
// was listed before it was made. One still being made stays, whatever
// starts meanwhile.
TEST(AtomicWrite, ATemporaryKilledAsItIsMadeGoesAtTheNextStart) {
    const fs::path folder = testpile::FreshFolder("killed-as-made");
    const struct {
        const char* road;
        const char* target;
        std::function<void(const std::string&)> write;
    } roads[] = {
        {"a save written whole", "p.CHP",
         [](const std::string& target) {
             const PendingWrite write{target, "new", kMainFailed};
             writeFilesAtomically(std::span(&write, 1));
         }},
        {"a save written piece by piece", "p.CHZ",
         [](const std::string& target) { StreamedFileWrite file(target, kMainFailed); }},
        {"a workbook written by name", "p.xlsx",
         [](const std::string& target) {
             int error = 0;
             createTemporaryBeside(target, error);
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.road);
        const fs::path target = folder / road.target;
        testpile::WriteWholeFile(target, "old");
        ASSERT_EQ(inChild([&] {
                      killAtRunLockIn = folder.string();
                      road.write(target.string());
                  }),
                  -SIGKILL);
        ASSERT_EQ(hiddenIn(folder), 1u);
        removeTemporariesOfEndedWrites();  // as the program's start does
        EXPECT_EQ(hiddenIn(folder), 0u);
        EXPECT_TRUE(listedIn(folder).empty());
        EXPECT_EQ(read(target), "old");
    }

    const fs::path making = folder / ".q.CHT.Ab12Cd";
    testpile::ChildRun run([&]() -> int {
        const platform::TemporaryReservation listing(making,
                                                     platform::dataFolder() / "temporaries");
        testpile::WriteWholeFile(making, "");
        testpile::HoldHere();
    });
    ASSERT_TRUE(run.WaitUntilHeld());
    removeTemporariesOfEndedWrites();
    EXPECT_TRUE(fs::exists(making));
    EXPECT_EQ(listedIn(folder).size(), 1u);
    run.Kill();
    removeTemporariesOfEndedWrites();
    EXPECT_FALSE(fs::exists(making));
    EXPECT_TRUE(listedIn(folder).empty());
}

// Every road of the writer lists its temporary, held by its run: a run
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
        ASSERT_EQ(inChild([&] { road.write(target.string()); }), -SIGKILL);
        EXPECT_EQ(hiddenIn(folder), 1u);  // its temporary
        EXPECT_EQ(listedIn(folder).size(), 1u);
        removeTemporariesOfEndedWrites();  // as the program's start does
        EXPECT_EQ(hiddenIn(folder), 0u);
        EXPECT_TRUE(listedIn(folder).empty());
        EXPECT_EQ(read(target), "old");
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
    EXPECT_EQ(listedIn(folder).size(), 1u);
    discardTemporary(running);
    EXPECT_TRUE(listedIn(folder).empty());
}

// The record of a set beside a user's file renames only the temporaries
// its save wrote: each beside its own target, with the inode recorded, and
// the record a file of its own. Anything else (a user's hidden file of the
// temporaries' pattern, a record of another form or reached through a
// link) stays as it is, with the files it names.
TEST(AtomicWrite, ARecordRenamesOnlyTheTemporariesItsSaveWrote) {
    const auto recordOf = [](const std::string& head, std::vector<std::string> fields) {
        std::string text = head;
        for (const std::string& field : fields) text += field + '\0';
        return text;
    };
    const auto inodeOf = [](const fs::path& path) {
        struct stat info {};
        EXPECT_EQ(lstat(path.c_str(), &info), 0);
        return std::to_string(info.st_ino);
    };
    const std::string head = "veltor pending renames 2\n";
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;  // the record in the folder given
    } cases[] = {
        {"a user's hidden file of the pattern under another inode",
         [&](const fs::path& folder) {
             testpile::WriteWholeFile(folder / ".report.docx.pending",
                                      recordOf(head, {(folder / ".report.docx.backup").string(),
                                                      (folder / "report.docx").string(), "1"}));
         }},
        {"a temporary beside another target",
         [&](const fs::path& folder) {
             fs::create_directory(folder / "other");
             testpile::WriteWholeFile(
                 folder / ".report.docx.pending",
                 recordOf(head, {(folder / ".report.docx.backup").string(),
                                 (folder / "other" / "report.docx").string(),
                                 inodeOf(folder / ".report.docx.backup")}));
         }},
        {"a record of another form",
         [&](const fs::path& folder) {
             testpile::WriteWholeFile(folder / ".report.docx.pending",
                                      recordOf("veltor pending renames 1\n",
                                               {(folder / ".report.docx.backup").string(),
                                                (folder / "report.docx").string()}));
         }},
        {"a record reached through a link",
         [&](const fs::path& folder) {
             testpile::WriteWholeFile(folder / "elsewhere",
                                      recordOf(head, {(folder / ".report.docx.backup").string(),
                                                      (folder / "report.docx").string(),
                                                      inodeOf(folder / ".report.docx.backup")}));
             fs::create_symlink(folder / "elsewhere", folder / ".report.docx.pending");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = testpile::FreshFolder("record");
        testpile::WriteWholeFile(folder / "report.docx", "the user's report");
        testpile::WriteWholeFile(folder / ".report.docx.backup", "the user's hidden file");
        c.make(folder);
        const std::vector<std::string> before = namesIn(folder);
        completePendingWrites((folder / "report.docx").string());  // as its next open does
        removeTemporariesOfEndedWrites();                          // as a start does
        EXPECT_EQ(namesIn(folder), before);
        EXPECT_EQ(read(folder / "report.docx"), "the user's report");
        EXPECT_EQ(read(folder / ".report.docx.backup"), "the user's hidden file");
    }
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
    killedTemporary(target);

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
    killedTemporary(target);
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
