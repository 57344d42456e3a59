#include "platform/owned_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/run_lock.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// The random tail mkdtemp puts in place of "XXXXXX": letters and digits.
constexpr size_t kRandomTail = 6;
// The file of an owned folder whose lock its run holds; no page or part
// file is so named.
constexpr const char* kRunLockFile = "run";

bool isLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool isRandomTail(std::string_view tail) {
    if (tail.size() != kRandomTail) return false;
    for (char c : tail)
        if (!isLetterOrDigit(c)) return false;
    return true;
}

std::optional<unsigned long long> decimalOf(std::string_view digits) {
    if (digits.empty() || digits.size() > 19) return std::nullopt;
    unsigned long long value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned long long>(c - '0');
    }
    return value;
}

// The process id of a name "<prefix><pid>-XXXXXX"; none for any other name,
// so that a user's folder that merely starts with the prefix is never taken
// for one of ours.
std::optional<pid_t> ownerOf(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return std::nullopt;
    const std::string_view rest = name.substr(prefix.size());
    if (rest.size() < kRandomTail + 2 || rest[rest.size() - kRandomTail - 1] != '-' ||
        !isRandomTail(rest.substr(rest.size() - kRandomTail)))
        return std::nullopt;
    const auto pid = decimalOf(rest.substr(0, rest.size() - kRandomTail - 1));
    if (!pid || *pid == 0 || *pid > 0x7fffffff) return std::nullopt;
    return static_cast<pid_t>(*pid);
}

// A link of a listing: "<pid>-XXXXXX-<inode>".
struct ListedName {
    std::string owned;  // "<pid>-XXXXXX", the tail of the listed entry's name
    std::string tail;   // "XXXXXX"
    std::uint64_t inode = 0;
};

std::optional<ListedName> parseListedName(std::string_view name) {
    const size_t dash = name.rfind('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const auto inode = decimalOf(name.substr(dash + 1));
    const std::string_view owned = name.substr(0, dash);
    if (!inode || !ownerOf(owned, "")) return std::nullopt;
    return ListedName{std::string(owned), std::string(owned.substr(owned.size() - kRandomTail)),
                      *inode};
}

std::string listedName(std::string_view owned, std::uint64_t inode) {
    return std::string(owned) + "-" + std::to_string(inode);
}

// Only a process that is gone for certain has ended: one we may not signal
// still runs.
bool hasEnded(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// Whether the run that made the owned folder open as `folder` has ended:
// told by the lock on its file "run", or, for a folder without one, by its
// process id in this process-id space.
bool folderRunHasEnded(int folder, pid_t pid) {
    const int lock = ::openat(folder, kRunLockFile, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (lock < 0) return errno == ENOENT && hasEnded(pid);
    struct stat info {};
    const bool ended = ::fstat(lock, &info) == 0 && S_ISREG(info.st_mode) &&
                       lockHolderOf(lock) == LockHolder::Ended;
    ::close(lock);
    return ended;
}

// The entry `leaf` of the folder open as `parent`, opened without following
// a link; -1 with errno set (ELOOP for a link).
int openEntry(int parent, const std::string& leaf, bool folder) {
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (folder ? O_DIRECTORY : 0);
    return ::openat(parent, leaf.c_str(), flags);
}

// What a listing's link says about the entry it names.
enum class Listed { Ours, Running, NotOurs, InDoubt };

// The path a link of a listing names: absolute, or empty for none.
fs::path listedPath(const fs::path& link) {
    std::error_code error;
    const fs::path path = fs::read_symlink(link, error);
    return !error && path.is_absolute() && path.has_filename() ? path : fs::path();
}

// The links of `listing`, each with its parsed name. Entries of other names
// (and anything that is not a link) are not the listing's: they stay.
template <class Visit>
void forEachListing(const fs::path& listing, Visit visit) {
    std::error_code error;
    for (fs::directory_iterator entry(listing, error), end; !error && entry != end;
         entry.increment(error)) {
        const auto name = parseListedName(entry->path().filename().string());
        std::error_code ignored;
        if (name && entry->is_symlink(ignored)) visit(entry->path(), *name);
    }
}

// Judges the entry a link names, opened as the link records it: the
// folder holding it followed as the run that made it did, the entry itself
// not through a link. `ended` judges the opened entry's run.
template <class Ended>
Listed judgeListed(const fs::path& path, const ListedName& name, bool folder, Ended ended) {
    const int parent = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) return errno == ENOENT || errno == ENOTDIR ? Listed::NotOurs : Listed::InDoubt;
    const std::string leaf = path.filename().string();
    const int fd = openEntry(parent, leaf, folder);
    ::close(parent);
    if (fd < 0) {
        const bool gone = errno == ENOENT || errno == ELOOP || errno == ENOTDIR || errno == ENXIO;
        return gone ? Listed::NotOurs : Listed::InDoubt;
    }
    struct stat info {};
    Listed verdict = Listed::NotOurs;
    if (::fstat(fd, &info) == 0 && (folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode)) &&
        static_cast<std::uint64_t>(info.st_ino) == name.inode)
        verdict = ended(fd) ? Listed::Ours : Listed::Running;
    ::close(fd);
    return verdict;
}

// The entry still is the one judged (the same inode, not a link).
bool stillTheListed(const fs::path& path, const ListedName& name) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && !S_ISLNK(info.st_mode) &&
           static_cast<std::uint64_t>(info.st_ino) == name.inode;
}

// The link listing the temporary of this run, ".<name>.XXXXXX": its name
// carries the temporary's tail and inode; empty for any other name.
fs::path linkOfTemporary(const fs::path& temporary, std::uint64_t inode, const fs::path& listing) {
    const std::string name = temporary.filename().string();
    if (name.size() < kRandomTail + 3 || name[0] != '.') return {};
    const std::string owned = std::to_string(getpid()) + "-" + name.substr(name.size() - kRandomTail);
    return listing / listedName(owned, inode);
}

// A hidden temporary ".<name>.XXXXXX" with the tail `tail`.
bool isTemporaryName(std::string_view leaf, std::string_view tail) {
    return leaf.size() > tail.size() + 2 && leaf[0] == '.' && leaf.ends_with(tail) &&
           leaf[leaf.size() - tail.size() - 1] == '.';
}

}  // namespace

fs::path makeOwnedFolder(const fs::path& parent, std::string_view prefix) {
    std::string pattern =
        (parent / (std::string(prefix) + std::to_string(getpid()) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

void removeEndedOwnedFolders(const fs::path& parent, std::string_view prefix,
                             const SettleLeftover& settle) {
    const int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parentFd < 0) return;
    std::error_code error;
    for (fs::directory_iterator entry(parent, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string leaf = entry->path().filename().string();
        const auto owner = ownerOf(leaf, prefix);
        if (!owner) continue;
        const int folder = openEntry(parentFd, leaf, true);
        if (folder < 0) continue;  // a link, a file: not ours
        const bool ended = folderRunHasEnded(folder, *owner);
        ::close(folder);
        if (!ended || (settle && !settle(entry->path()))) continue;
        std::error_code ignored;
        fs::remove_all(entry->path(), ignored);
    }
    ::close(parentFd);
}

void removeEndedListedFolders(const fs::path& listing, const SettleLeftover& settle) {
    forEachListing(listing, [&settle](const fs::path& link, const ListedName& name) {
        const fs::path folder = listedPath(link);
        const std::string leaf = folder.filename().string();
        const auto owner = ownerOf(name.owned, "");
        Listed verdict = Listed::NotOurs;
        // The folder carries the link's own "-<pid>-XXXXXX": anything else it points at stays.
        if (!folder.empty() && leaf.size() > name.owned.size() + 1 &&
            leaf.ends_with("-" + name.owned))
            verdict = judgeListed(folder, name, true,
                                  [&owner](int fd) { return folderRunHasEnded(fd, *owner); });
        if (verdict == Listed::Running || verdict == Listed::InDoubt) return;
        std::error_code ignored;
        if (verdict == Listed::Ours) {
            if (settle && !settle(folder)) return;
            if (stillTheListed(folder, name)) fs::remove_all(folder, ignored);
        }
        fs::remove(link, ignored);
    });
}

fs::path listOwnedTemporary(const fs::path& temporary, std::uint64_t inode, const fs::path& listing) {
    const fs::path link = linkOfTemporary(temporary, inode, listing);
    if (link.empty()) return {};
    std::error_code error;
    fs::create_directories(listing, error);
    fs::create_symlink(fs::absolute(temporary, error), link, error);
    return error ? fs::path() : link;
}

void unlistOwnedTemporary(const fs::path& temporary, std::uint64_t inode, const fs::path& listing) {
    const fs::path link = linkOfTemporary(temporary, inode, listing);
    std::error_code error;
    // Only the link to this temporary: another of the same name keeps its own.
    if (!link.empty() && fs::read_symlink(link, error) == fs::absolute(temporary, error) && !error)
        fs::remove(link, error);
}

void removeEndedListedTemporaries(const fs::path& listing, const SettleLeftover& settle) {
    forEachListing(listing, [&settle](const fs::path& link, const ListedName& name) {
        const fs::path file = listedPath(link);
        Listed verdict = Listed::NotOurs;
        // ".<name>.XXXXXX" with the link's own tail: anything else it points at stays.
        if (!file.empty() && isTemporaryName(file.filename().string(), name.tail))
            verdict = judgeListed(file, name, false, [](int fd) {
                return lockHolderOf(fd) == LockHolder::Ended;
            });
        if (verdict == Listed::Running || verdict == Listed::InDoubt) return;
        std::error_code ignored;
        if (verdict == Listed::Ours) {
            if (settle && !settle(file)) return;
            // Settling may have put it in place of its target: then it is no temporary.
            if (stillTheListed(file, name)) fs::remove(file, ignored);
        }
        fs::remove(link, ignored);
    });
}

OwnedFolder::OwnedFolder(const fs::path& parent, std::string_view prefix, const fs::path& listing,
                         const SettleLeftover& settle) {
    removeEndedOwnedFolders(parent, prefix, settle);
    if (!listing.empty()) removeEndedListedFolders(listing, settle);
    m_path = makeOwnedFolder(parent, prefix);
    if (m_path.empty()) return;
    m_lock = ::open((m_path / kRunLockFile).c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_lock >= 0) holdRunLock(m_lock);
    if (listing.empty()) return;
    struct stat info {};
    if (::lstat(m_path.c_str(), &info) != 0) return;
    const std::string name = m_path.filename().string();
    const fs::path link =
        listing / listedName(name.substr(prefix.size()), static_cast<std::uint64_t>(info.st_ino));
    std::error_code error;
    fs::create_directories(listing, error);
    fs::create_directory_symlink(fs::absolute(m_path, error), link, error);
    if (!error) m_link = link;
}

void OwnedFolder::Keep() {
    m_kept = true;
    // The run is done with it: a later run may settle it.
    if (m_lock >= 0) ::close(m_lock);
    m_lock = -1;
}

OwnedFolder::~OwnedFolder() {
    if (!m_kept) {
        std::error_code ignored;
        if (made()) fs::remove_all(m_path, ignored);
        if (!m_link.empty()) fs::remove(m_link, ignored);
    }
    // Held until the folder is gone, so that no start takes it for a leftover.
    if (m_lock >= 0) ::close(m_lock);
}

}  // namespace platform
