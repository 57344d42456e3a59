#include "platform/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <utility>

#include "platform/data_folder.h"
#include "platform/file_error.h"
#include "platform/owned_folder.h"
#include "platform/run_lock.h"
#include "platform/write_failure.h"

namespace fs = std::filesystem;

namespace {

// A temporary is "." + the target's name + "." + six letters or digits; the
// record of a set is "." + the main file's name + ".pending".
constexpr size_t kTemporaryTail = 6;
constexpr std::string_view kRecordSuffix = ".pending";
constexpr std::string_view kRecordHead = "veltor pending renames 2\n";
constexpr int kMaxLinkHops = 40;

std::string folderOf(const std::string& path) {
    const fs::path p(path);
    return p.has_parent_path() ? p.parent_path().string() : std::string(".");
}

std::string leafOf(const std::string& path) { return fs::path(path).filename().string(); }

bool isTemporaryOf(std::string_view name, std::string_view targetLeaf) {
    if (name.size() != targetLeaf.size() + 2 + kTemporaryTail || name[0] != '.' ||
        name.substr(1, targetLeaf.size()) != targetLeaf || name[targetLeaf.size() + 1] != '.')
        return false;
    for (char c : name.substr(targetLeaf.size() + 2))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// Where the temporaries of running writes are listed for the next start.
fs::path temporaryListing() {
    const fs::path data = platform::dataFolder();
    return data.empty() ? fs::path() : data / "temporaries";
}

// The temporaries this process writes, each with the lock that says so to
// other runs (a second descriptor, so that the writer may close its own)
// and its inode, the proof in its listing that the file is the one written.
struct HeldTemporary {
    int lock = -1;
    std::uint64_t inode = 0;
};

std::mutex& heldMutex() {
    static std::mutex mutex;
    return mutex;
}

std::map<std::string, HeldTemporary>& heldTemporaries() {
    static std::map<std::string, HeldTemporary> held;
    return held;
}

// Marks the new temporary open as `fd` as this run's: locked, listed made
// for the next start, and its inode kept for the record of a set; false
// with errno set when its inode cannot be learnt.
bool holdTemporary(const std::string& temporary, int fd, platform::TemporaryReservation& listing,
                   std::uint64_t& inode) {
    struct stat info{};
    if (::fstat(fd, &info) != 0) return false;
    inode = static_cast<std::uint64_t>(info.st_ino);
    HeldTemporary held{-1, inode};
    if (platform::holdRunLock(fd)) held.lock = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    listing.confirm(inode);
    const std::lock_guard guard(heldMutex());
    heldTemporaries()[temporary] = held;
    return true;
}

// The temporary, placed or removed, is no longer this run's; `unlist` false
// leaves it listed for a later run to settle.
void letGo(const std::string& temporary, bool unlist = true) {
    HeldTemporary held;
    {
        const std::lock_guard guard(heldMutex());
        const auto found = heldTemporaries().find(temporary);
        if (found == heldTemporaries().end()) return;
        held = found->second;
        heldTemporaries().erase(found);
    }
    if (const fs::path listing = temporaryListing(); unlist && !listing.empty())
        platform::unlistOwnedTemporary(temporary, held.inode, listing);
    if (held.lock >= 0) ::close(held.lock);
}

void dropTemporary(const std::string& temporary) {
    ::unlink(temporary.c_str());
    letGo(temporary);
}

// Why the temporary could not be renamed over its target: the system's
// error, unless the temporary itself has gone (removed by another program)
// while its folder is there.
int placingFailure(const std::string& temporary) {
    const int error = errno;
    struct stat info{};
    if (error == ENOENT && ::lstat(temporary.c_str(), &info) != 0 && errno == ENOENT &&
        ::stat(folderOf(temporary).c_str(), &info) == 0)
        return platform::kTemporaryRemoved;
    return error;
}

// Renames the temporary over its target. `unlist` false keeps it listed, so
// that the start after a kill still finds the set it was placed with.
bool placedTemporary(const std::string& temporary, const std::string& target, bool unlist = true) {
    if (std::rename(temporary.c_str(), target.c_str()) != 0) {
        errno = placingFailure(temporary);
        return false;
    }
    letGo(temporary, unlist);
    return true;
}

std::string recordPathOf(const std::string& target) {
    return (fs::path(folderOf(target)) / ("." + leafOf(target) + std::string(kRecordSuffix)))
        .string();
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

std::optional<struct stat> statOf(const std::string& path) {
    struct stat info{};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return info;
}

// Why `target` is not replaced, or 0: a target the user may not write, or
// one write-protected by its mode (which the superuser's rights would
// otherwise pass over).
int replaceRefusal(const std::string& target) {
    const std::optional<struct stat> info = statOf(target);
    if (!info) return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(info->st_mode)) return EISDIR;
    // The file itself refuses: its rights, or a flag (immutable) over them.
    if (::access(target.c_str(), W_OK) != 0)
        return errno == EACCES || errno == EPERM ? platform::kWriteProtectedFile : errno;
    return (info->st_mode & 0222) != 0 ? 0 : platform::kWriteProtectedFile;
}

bool mayReplace(const std::string& target) { return replaceRefusal(target) == 0; }

[[noreturn]] void throwWriteFailure(std::string_view failText, const std::string& path, int error) {
    throw FileError(platform::WriteFailureText(failText, path, error), error);
}

// Creates a fresh temporary beside `target` (mode 0666 less the umask), held
// by this run; its descriptor, name and inode, or -1 with errno set.
int createTemporary(const std::string& target, std::string& name, std::uint64_t* inode = nullptr) {
    static constexpr std::string_view kLetters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    const std::string stem = (fs::path(folderOf(target)) / ("." + leafOf(target) + ".")).string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem;
        for (size_t i = 0; i < kTemporaryTail; ++i) name += kLetters[random() % kLetters.size()];
        // Listed before it exists, locked and listed made, so that the next
        // start removes it should the run be killed at any moment before it
        // is placed, and no other run meanwhile.
        platform::TemporaryReservation listing(name, temporaryListing());
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return fd;  // errno says why
        std::uint64_t held = 0;
        if (!holdTemporary(name, fd, listing, held)) {
            const int error = errno;
            ::close(fd);
            ::unlink(name.c_str());
            errno = error;
            return -1;
        }
        if (inode) *inode = held;
        return fd;
    }
    errno = EEXIST;
    return -1;
}

// Gives the temporary open as `fd` the owner, group and mode of `target`
// when it exists; false when the mode cannot be set.
bool keepOwnerAndMode(int fd, const std::string& target) {
    const std::optional<struct stat> old = statOf(target);
    if (!old) return true;
    // Keeping another owner needs rights we may lack; the group and the
    // mode (set after, as a change of owner clears set-id bits) stay.
    if (::fchown(fd, old->st_uid, old->st_gid) != 0) (void)::fchown(fd, -1, old->st_gid);
    return ::fchmod(fd, old->st_mode & 07777) == 0;
}

// Gives the temporary open as `fd` the mode, owner and group of `target`,
// puts it on disk and closes it; 0, or the error number of the first step
// that failed (a full disk may first show when the data goes to disk).
int closeTemporary(int fd, const std::string& target) {
    int error = keepOwnerAndMode(fd, target) ? 0 : errno;
    if (::fsync(fd) != 0 && error == 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

// Writes `bytes` to a new temporary beside `target`, with the mode, owner
// and group of the file it will replace; its name (and inode), or empty
// with the error number in `error`.
std::string writeTemporary(const std::string& target, std::string_view bytes, int& error,
                           std::uint64_t* inode = nullptr) {
    std::string name;
    const int fd = createTemporary(target, name, inode);
    if (fd < 0) {
        error = errno;
        return {};
    }
    error = writeAll(fd, bytes) ? 0 : errno;
    const int closed = closeTemporary(fd, target);
    if (error == 0) error = closed;
    if (error != 0) {
        dropTemporary(name);
        return {};
    }
    return name;
}

bool entryExists(const std::string& path) {
    struct stat info{};
    return ::lstat(path.c_str(), &info) == 0;
}

// Each rename of a record: the temporary, its target, and the temporary's
// inode, which proves it the file the save wrote.
struct RecordedPlacing {
    std::string temporary;
    std::string target;
    std::uint64_t inode = 0;
};

std::string recordText(const std::vector<RecordedPlacing>& renames) {
    std::string text(kRecordHead);
    for (const RecordedPlacing& rename : renames) {
        for (const std::string& field :
             {rename.temporary, rename.target, std::to_string(rename.inode)}) {
            text += field;
            text += '\0';
        }
    }
    return text;
}

// The renames a record lists; none for a record that is not one.
std::vector<RecordedPlacing> parseRecord(std::string_view text) {
    if (!text.starts_with(kRecordHead)) return {};
    text.remove_prefix(kRecordHead.size());
    std::vector<std::string> fields;
    while (!text.empty()) {
        const size_t end = text.find('\0');
        if (end == std::string_view::npos) return {};
        fields.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    if (fields.size() % 3 != 0) return {};
    std::vector<RecordedPlacing> renames;
    for (size_t i = 0; i < fields.size(); i += 3) {
        const std::string& digits = fields[i + 2];
        if (digits.empty() || digits.size() > 19 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return {};
        renames.push_back({fields[i], fields[i + 1], std::stoull(digits)});
    }
    return renames;
}

// The record at `path` when it is a file of its own (not reached through a
// link); empty otherwise. A record names a few paths: anything larger is no
// record of ours.
std::string readRecordFile(const std::string& path) {
    std::string text;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return text;
    struct stat info{};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= 65536) {
        char buffer[4096];
        ssize_t got = 0;
        while ((got = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() <= 65536)
            text.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return text;
}

// What a record's entry names now: the temporary its save wrote (beside
// its target, of its target's temporary name, a file itself, not a link,
// with the recorded inode, no longer being written by a run), nothing (it
// was placed already), or something else.
enum class RecordedFile { Temporary, Placed, Foreign };

RecordedFile recordedFileOf(const RecordedPlacing& rename) {
    if (folderOf(rename.temporary) != folderOf(rename.target) ||
        !isTemporaryOf(leafOf(rename.temporary), leafOf(rename.target)))
        return RecordedFile::Foreign;
    const int fd = ::open(rename.temporary.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? RecordedFile::Placed : RecordedFile::Foreign;
    struct stat info{};
    const bool own = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                     static_cast<std::uint64_t>(info.st_ino) == rename.inode &&
                     platform::lockHolderOf(fd) != platform::LockHolder::Running;
    ::close(fd);
    return own ? RecordedFile::Temporary : RecordedFile::Foreign;
}

// Completes the set of `main` (links resolved) from its record; the caller
// holds the lock of its folder, so that no save is placing a set there.
bool completeUnderLock(const std::string& main) {
    const std::string record = recordPathOf(main);
    const std::vector<RecordedPlacing> renames = parseRecord(readRecordFile(record));
    // What is not a record of ours stays, and so does all it names.
    if (renames.empty()) return false;
    std::vector<RecordedFile> files;
    for (const RecordedPlacing& rename : renames) files.push_back(recordedFileOf(rename));
    if (std::find(files.begin(), files.end(), RecordedFile::Foreign) != files.end()) return false;
    std::vector<std::string> folders;
    for (size_t i = 0; i < renames.size(); ++i) {
        if (files[i] == RecordedFile::Temporary &&
            placedTemporary(renames[i].temporary, renames[i].target))
            folders.push_back(folderOf(renames[i].target));
    }
    for (const std::string& folder : folders) syncFolder(folder);
    ::unlink(record.c_str());
    syncFolder(folderOf(record));
    return true;
}

// A temporary that an ended run left may belong to a set cut off between
// its renames: the set is completed, as the next open of its main file
// would, before what is left of its temporaries goes. The record is beside
// the main file, which is beside its temporaries.
bool completeSetOf(const fs::path& temporary) {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(temporary.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() <= 1 + kRecordSuffix.size() || name[0] != '.' ||
            !name.ends_with(kRecordSuffix) || !entry.is_regular_file(error))
            continue;
        for (const RecordedPlacing& rename : parseRecord(readRecordFile(entry.path().string()))) {
            if (fs::path(rename.temporary).filename() != temporary.filename()) continue;
            const std::string main = name.substr(1, name.size() - 1 - kRecordSuffix.size());
            const platform::FolderLock lock(temporary.parent_path().string());
            completeUnderLock((temporary.parent_path() / main).string());
            return true;
        }
    }
    return true;
}

}  // namespace

void syncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string resolveSaveTarget(const std::string& path) {
    fs::path current(path);
    std::error_code error;
    for (int hop = 0; hop < kMaxLinkHops && fs::is_symlink(current, error); ++hop) {
        const fs::path link = fs::read_symlink(current, error);
        if (error) break;
        current = link.is_absolute() ? link : current.parent_path() / link;
    }
    return current.lexically_normal().string();
}

bool completePendingWrites(const std::string& path) {
    const std::string main = resolveSaveTarget(path);
    if (!entryExists(recordPathOf(main))) return false;
    const platform::FolderLock lock(folderOf(main));
    return completeUnderLock(main);
}

FileSetWrite::FileSetWrite(std::span<const PendingWrite> files) {
    if (files.empty()) return;
    std::vector<std::string> targets;
    for (const PendingWrite& file : files) {
        targets.push_back(resolveSaveTarget(file.path));
        if (const int refusal = replaceRefusal(targets.back()))
            throwWriteFailure(file.failText, targets.back(), refusal);
    }
    removeTemporariesOfEndedWrites();

    auto removeAll = [this] {
        for (const Entry& entry : m_entries) dropTemporary(entry.temporary);
        m_entries.clear();
    };
    for (size_t i = 0; i < files.size(); ++i) {
        int error = 0;
        std::uint64_t inode = 0;
        std::string temporary = writeTemporary(targets[i], files[i].bytes, error, &inode);
        if (temporary.empty()) {
            removeAll();
            throwWriteFailure(files[i].failText, targets[i], error);
        }
        m_entries.push_back({std::move(temporary), targets[i], files[i].failText, inode});
    }
    // From here until the set is whole no other save places a set in the
    // main file's folder, so that a pair on disk always comes from one save;
    // a set of the main file that a killed save cut off is completed first.
    const std::string record = recordPathOf(targets.front());
    if (m_entries.size() > 1 || entryExists(record)) {
        m_lock = std::make_unique<platform::FolderLock>(folderOf(targets.front()));
        completeUnderLock(targets.front());
    }
    if (m_entries.size() < 2) return;

    // The record goes in place whole (a temporary renamed), and is on disk
    // before any target is replaced.
    std::vector<RecordedPlacing> renames;
    for (const Entry& entry : m_entries)
        renames.push_back({entry.temporary, entry.target, entry.inode});
    int error = 0;
    const std::string recordTemporary = writeTemporary(record, recordText(renames), error);
    if (!recordTemporary.empty() && !placedTemporary(recordTemporary, record)) {
        error = errno;
        dropTemporary(recordTemporary);
    }
    if (error != 0) {
        removeAll();
        throwWriteFailure(files.front().failText, targets.front(), error);
    }
    syncFolder(folderOf(record));
    m_record = record;
}

FileSetWrite::~FileSetWrite() {
    if (m_finished) return;
    if (m_placed == 0) {
        for (const Entry& entry : m_entries) dropTemporary(entry.temporary);
        if (!m_record.empty()) ::unlink(m_record.c_str());
        return;
    }
    // Cut off between its renames: the record and the temporaries left stay
    // for the next open, or the next start, to complete.
    for (size_t i = m_placed; i < m_entries.size(); ++i)
        letGo(m_entries[m_entries.size() - 1 - i].temporary, false);
}

bool FileSetWrite::placeNext() {
    if (m_placed >= m_entries.size()) return false;
    // The last file first: the main file of a pair is replaced last. Each
    // stays listed while the record is there.
    const Entry& entry = m_entries[m_entries.size() - 1 - m_placed];
    if (!placedTemporary(entry.temporary, entry.target, m_record.empty()))
        throwWriteFailure(entry.failText, entry.target, errno);
    ++m_placed;
    return true;
}

void FileSetWrite::finish() {
    std::vector<std::string> folders;
    for (const Entry& entry : m_entries) {
        const std::string folder = folderOf(entry.target);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    for (const std::string& folder : folders) syncFolder(folder);
    if (!m_record.empty()) {
        ::unlink(m_record.c_str());
        syncFolder(folderOf(m_record));
        if (const fs::path listing = temporaryListing(); !listing.empty())
            for (const Entry& entry : m_entries)
                platform::unlistOwnedTemporary(entry.temporary, entry.inode, listing);
    }
    m_finished = true;
    m_lock.reset();
}

void writeFilesAtomically(std::span<const PendingWrite> files) {
    FileSetWrite set(files);
    while (set.placeNext()) {
    }
    set.finish();
}

StreamedFileWrite::StreamedFileWrite(const std::string& path, std::string_view failText)
    : m_target(resolveSaveTarget(path)), m_failText(failText) {
    if (const int refusal = replaceRefusal(m_target)) fail(refusal);
    removeTemporariesOfEndedWrites();
    completePendingWrites(m_target);
    m_fd = createTemporary(m_target, m_temporary);
    if (m_fd < 0) fail(errno);
}

void StreamedFileWrite::fail(int error) {
    abandon();
    throwWriteFailure(m_failText, m_target, error);
}

StreamedFileWrite::~StreamedFileWrite() { abandon(); }

void StreamedFileWrite::abandon() {
    if (m_fd < 0) return;
    ::close(m_fd);
    dropTemporary(m_temporary);
    m_fd = -1;
}

void StreamedFileWrite::append(std::string_view bytes) {
    if (m_fd < 0) fail(0);
    if (!writeAll(m_fd, bytes)) fail(errno);
    // The piece starts on its way to the disk now, so that placing the file
    // waits for the last pieces only.
    ::sync_file_range(m_fd, m_written, static_cast<off_t>(bytes.size()), SYNC_FILE_RANGE_WRITE);
    m_written += static_cast<long long>(bytes.size());
}

void StreamedFileWrite::place() {
    if (m_fd < 0) fail(0);
    const int fd = std::exchange(m_fd, -1);
    int error = closeTemporary(fd, m_target);
    if (error == 0 && !placedTemporary(m_temporary, m_target)) error = errno;
    if (error != 0) {
        dropTemporary(m_temporary);
        throwWriteFailure(m_failText, m_target, error);
    }
    syncFolder(folderOf(m_target));
}

bool canReplaceInPlace(const std::string& path) {
    const std::string target = resolveSaveTarget(path);
    std::error_code error;
    if (!fs::is_regular_file(target, error) || !mayReplace(target)) return false;
    return ::access(folderOf(target).c_str(), W_OK | X_OK) == 0;
}

std::string createTemporaryBeside(const std::string& path, int& error) {
    const std::string target = resolveSaveTarget(path);
    error = replaceRefusal(target);
    if (error != 0) return {};
    removeTemporariesOfEndedWrites();
    std::string name;
    const int fd = createTemporary(target, name);
    if (fd < 0) {
        error = errno;
        return {};
    }
    if (::close(fd) != 0) {
        error = errno;
        dropTemporary(name);
        return {};
    }
    return name;
}

int replaceWithTemporary(const std::string& temporary, const std::string& path) {
    const std::string target = resolveSaveTarget(path);
    int error = replaceRefusal(target);
    if (error == 0) {
        const int fd = ::open(temporary.c_str(), O_RDWR | O_CLOEXEC);
        error = fd < 0 ? errno : closeTemporary(fd, target);
    }
    if (error == 0 && !placedTemporary(temporary, target)) error = errno;
    if (error != 0) {
        dropTemporary(temporary);
        return error;
    }
    syncFolder(folderOf(target));
    return 0;
}

void discardTemporary(const std::string& temporary) { dropTemporary(temporary); }

void removeTemporariesOfEndedWrites() {
    if (const fs::path listing = temporaryListing(); !listing.empty())
        platform::removeEndedListedTemporaries(listing, completeSetOf);
}
