#include "platform/atomic_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <utility>

#include "platform/data_folder.h"
#include "platform/file_error.h"
#include "platform/owned_folder.h"
#include "platform/write_failure.h"

namespace fs = std::filesystem;

namespace {

// A temporary is "." + the target's name + "." + six letters or digits; the
// record of a set is "." + the main file's name + ".pending".
constexpr size_t kTemporaryTail = 6;
constexpr std::string_view kRecordSuffix = ".pending";
constexpr std::string_view kRecordHead = "veltor pending renames 1\n";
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

// A temporary that was renamed or removed leaves the listing.
void unlist(const std::string& temporary) {
    if (const fs::path listing = temporaryListing(); !listing.empty())
        platform::unlistOwnedTemporary(temporary, listing);
}

void dropTemporary(const std::string& temporary) {
    ::unlink(temporary.c_str());
    unlist(temporary);
}

bool placedTemporary(const std::string& temporary, const std::string& target) {
    if (std::rename(temporary.c_str(), target.c_str()) != 0) return false;
    unlist(temporary);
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

// Creates a fresh temporary beside `target` (mode 0666 less the umask); its
// descriptor and name, or -1 with errno set.
int createTemporary(const std::string& target, std::string& name) {
    static constexpr std::string_view kLetters =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    const std::string stem = (fs::path(folderOf(target)) / ("." + leafOf(target) + ".")).string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = stem;
        for (size_t i = 0; i < kTemporaryTail; ++i) name += kLetters[random() % kLetters.size()];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return fd;  // errno says why
        // Listed with this run's id, so that the next start removes it
        // should the run be killed before it is placed.
        if (const fs::path listing = temporaryListing(); !listing.empty())
            platform::listOwnedTemporary(name, listing);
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
// and group of the file it will replace; its name, or empty with the error
// number in `error`.
std::string writeTemporary(const std::string& target, std::string_view bytes, int& error) {
    std::string name;
    const int fd = createTemporary(target, name);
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

// Temporaries of `target` that a killed save left behind.
void removeStaleTemporaries(const std::string& target) {
    const std::string leaf = leafOf(target);
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(folderOf(target), error)) {
        const std::string name = entry.path().filename().string();
        if (isTemporaryOf(name, leaf) && entry.is_regular_file(error))
            dropTemporary(entry.path().string());
    }
}

// What a killed save of the targets left: a set cut off between its
// renames is completed, stray temporaries go.
void clearBeforeWriting(const std::vector<std::string>& targets) {
    completePendingWrites(targets.front());
    for (const std::string& target : targets) removeStaleTemporaries(target);
    removeStaleTemporaries(recordPathOf(targets.front()));
}

std::string recordText(const std::vector<std::pair<std::string, std::string>>& renames) {
    std::string text(kRecordHead);
    for (const auto& [temporary, target] : renames) {
        text += temporary;
        text += '\0';
        text += target;
        text += '\0';
    }
    return text;
}

// The renames a record lists; none for a record that is not one.
std::vector<std::pair<std::string, std::string>> parseRecord(std::string_view text) {
    std::vector<std::pair<std::string, std::string>> renames;
    if (!text.starts_with(kRecordHead)) return renames;
    text.remove_prefix(kRecordHead.size());
    std::vector<std::string> fields;
    while (!text.empty()) {
        const size_t end = text.find('\0');
        if (end == std::string_view::npos) return {};
        fields.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    if (fields.size() % 2 != 0) return {};
    for (size_t i = 0; i < fields.size(); i += 2) renames.emplace_back(fields[i], fields[i + 1]);
    return renames;
}

std::string readSmallFile(const std::string& path) {
    std::string text;
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return text;
    char buffer[4096];
    size_t got = 0;
    // A record names a few paths; anything larger is no record of ours.
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0 && text.size() < 65536)
        text.append(buffer, got);
    std::fclose(file);
    return text;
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
        for (const auto& [listed, target] : parseRecord(readSmallFile(entry.path().string()))) {
            if (fs::path(listed).filename() != temporary.filename()) continue;
            const std::string main = name.substr(1, name.size() - 1 - kRecordSuffix.size());
            completePendingWrites((temporary.parent_path() / main).string());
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
    const std::string record = recordPathOf(main);
    if (!statOf(record)) return false;
    std::vector<std::string> folders;
    for (const auto& [temporary, target] : parseRecord(readSmallFile(record))) {
        // Only a temporary of its own target, beside it, is ever renamed.
        if (folderOf(temporary) != folderOf(target) ||
            !isTemporaryOf(leafOf(temporary), leafOf(target)))
            continue;
        struct stat info{};
        if (::lstat(temporary.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
        if (placedTemporary(temporary, target)) folders.push_back(folderOf(target));
    }
    for (const std::string& folder : folders) syncFolder(folder);
    ::unlink(record.c_str());
    syncFolder(folderOf(record));
    return true;
}

FileSetWrite::FileSetWrite(std::span<const PendingWrite> files) {
    if (files.empty()) return;
    std::vector<std::string> targets;
    for (const PendingWrite& file : files) {
        targets.push_back(resolveSaveTarget(file.path));
        if (const int refusal = replaceRefusal(targets.back()))
            throwWriteFailure(file.failText, targets.back(), refusal);
    }
    clearBeforeWriting(targets);

    auto removeAll = [this] {
        for (const Entry& entry : m_entries) dropTemporary(entry.temporary);
        m_entries.clear();
    };
    for (size_t i = 0; i < files.size(); ++i) {
        int error = 0;
        std::string temporary = writeTemporary(targets[i], files[i].bytes, error);
        if (temporary.empty()) {
            removeAll();
            throwWriteFailure(files[i].failText, targets[i], error);
        }
        m_entries.push_back({std::move(temporary), targets[i], files[i].failText});
    }
    if (m_entries.size() < 2) return;

    // The record goes in place whole (a temporary renamed), and is on disk
    // before any target is replaced.
    std::vector<std::pair<std::string, std::string>> renames;
    for (const Entry& entry : m_entries) renames.emplace_back(entry.temporary, entry.target);
    const std::string record = recordPathOf(targets.front());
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
    if (m_finished || m_placed > 0) return;
    for (const Entry& entry : m_entries) dropTemporary(entry.temporary);
    if (!m_record.empty()) ::unlink(m_record.c_str());
}

bool FileSetWrite::placeNext() {
    if (m_placed >= m_entries.size()) return false;
    // The last file first: the main file of a pair is replaced last.
    const Entry& entry = m_entries[m_entries.size() - 1 - m_placed];
    if (!placedTemporary(entry.temporary, entry.target))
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
    }
    m_finished = true;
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
    clearBeforeWriting({m_target});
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
    removeStaleTemporaries(target);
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
