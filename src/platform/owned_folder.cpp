#include "platform/owned_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "platform/run_lock.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// The random tail mkdtemp puts in place of "XXXXXX": letters and digits.
constexpr size_t kRandomTail = 6;
// The file of an owned folder whose lock its run holds; no page or part
// file is so named.
constexpr const char* kRunLockFile = "run";
// A fresh folder that a sweep took for an ended run's before its run held
// the lock is made again, at most so many times.
constexpr int kMakeAttempts = 8;
// How deep a sweep goes into an ended run's folder (the program makes one
// level of folders in it); what lies deeper stays, and so does the folder.
constexpr int kMaxSweptDepth = 8;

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

// A name "<prefix><pid>-XXXXXX", so that a user's folder that merely starts
// with the prefix is never taken for one of ours. The process id only
// shapes the name: whether its run has ended is told by its lock.
bool isOwnedName(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return false;
    const std::string_view rest = name.substr(prefix.size());
    if (rest.size() < kRandomTail + 2 || rest[rest.size() - kRandomTail - 1] != '-' ||
        !isRandomTail(rest.substr(rest.size() - kRandomTail)))
        return false;
    const auto pid = decimalOf(rest.substr(0, rest.size() - kRandomTail - 1));
    return pid && *pid != 0 && *pid <= 0x7fffffff;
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
    if (!inode || !isOwnedName(owned, "")) return std::nullopt;
    return ListedName{std::string(owned), std::string(owned.substr(owned.size() - kRandomTail)),
                      *inode};
}

std::string listedName(std::string_view owned, std::uint64_t inode) {
    return std::string(owned) + "-" + std::to_string(inode);
}

// A descriptor closed with the object.
class ScopedFd {
public:
    explicit ScopedFd(int fd = -1) : m_fd(fd) {}
    ~ScopedFd() {
        if (m_fd >= 0) ::close(m_fd);
    }
    ScopedFd(const ScopedFd&) = delete;
    ScopedFd& operator=(const ScopedFd&) = delete;
    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// The entry `leaf` of the folder open as `parent`, opened without following
// a link; -1 with errno set (ELOOP for a link).
int openEntry(int parent, const std::string& leaf, bool folder) {
    const int flags = O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (folder ? O_DIRECTORY : 0);
    return ::openat(parent, leaf.c_str(), flags);
}

// The lock file of the owned folder open as `folder`, opened and held
// shared when the run that made the folder has ended for certain: the
// file is this user's and no run holds its lock. -1 otherwise (a run
// holds it, the folder has none, the file system takes no locks), with
// errno ENOENT when the folder has none.
int endedRunLockOf(int folder) {
    const int lock = openEntry(folder, kRunLockFile, false);
    if (lock < 0) return -1;
    struct stat info {};
    if (::fstat(lock, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        holdEndedRunLock(lock))
        return lock;
    ::close(lock);
    errno = EBUSY;
    return -1;
}

// Removes everything in the folder open as `folder`, never through a link
// (a link goes as an entry), but for the lock file of an owned folder
// (depth 0), which goes last so that a folder that could not be emptied
// stays a later sweep's; true when nothing else is left.
bool emptyFolder(int folder, int depth) {
    const int listed = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* entries = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!entries) {
        if (listed >= 0) ::close(listed);
        return false;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != ".." && (depth > 0 || name != kRunLockFile))
            names.emplace_back(name);
    }
    ::closedir(entries);
    bool whole = true;
    for (const std::string& name : names) {
        struct stat info {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            const ScopedFd inner(depth < kMaxSweptDepth ? openEntry(folder, name, true) : -1);
            whole = inner.valid() && emptyFolder(inner.get(), depth + 1) &&
                    ::unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0 && whole;
        } else if (::unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) {
            whole = false;
        }
    }
    return whole;
}

// What a sweep made of an entry.
enum class Swept { Removed, Kept, NotOurs };

// Removes the owned folder `leaf` of the folder open as `parent` (at
// `path`) when it is this user's, has the inode `inode` when one is given,
// and its run has ended for certain, settled first by `settle`. A folder
// without a lock file goes only when it is empty (its run was cut off before
// it took the lock; a run that is making it makes another).
Swept sweepOwnedFolder(int parent, const std::string& leaf, const fs::path& path,
                       std::optional<std::uint64_t> inode, const SettleLeftover& settle) {
    const ScopedFd folder(openEntry(parent, leaf, true));
    if (!folder.valid()) {
        const bool gone = errno == ENOENT || errno == ELOOP || errno == ENOTDIR;
        return gone ? Swept::NotOurs : Swept::Kept;
    }
    struct stat info {};
    if (::fstat(folder.get(), &info) != 0) return Swept::Kept;
    if (info.st_uid != ::geteuid() || (inode && static_cast<std::uint64_t>(info.st_ino) != *inode))
        return Swept::NotOurs;
    const ScopedFd lock(endedRunLockOf(folder.get()));
    if (!lock.valid()) {
        if (errno == ENOENT && ::unlinkat(parent, leaf.c_str(), AT_REMOVEDIR) == 0)
            return Swept::Removed;
        return Swept::Kept;
    }
    if (settle && !settle(path)) return Swept::Kept;
    if (!emptyFolder(folder.get(), 0) ||
        (::unlinkat(folder.get(), kRunLockFile, 0) != 0 && errno != ENOENT))
        return Swept::Kept;
    // Only the folder judged: settling may have moved it, and nothing else
    // of its name is removed in its stead.
    struct stat now {};
    if (::fstatat(parent, leaf.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(now.st_mode) &&
        now.st_ino == info.st_ino && now.st_dev == info.st_dev)
        ::unlinkat(parent, leaf.c_str(), AT_REMOVEDIR);
    return Swept::Removed;
}

// What a listing's link says about the entry it names. Gone: a temporary
// no longer there (placed, or removed), its folder still is.
enum class Listed { Ours, Running, Gone, NotOurs, InDoubt };

// The inode a temporary is listed with until it is made: no file has it.
constexpr std::uint64_t kNotYetMade = 0;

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

// Judges the temporary a link names, opened as the link records it: the
// folder holding it followed as the run that made it did, the temporary
// itself not through a link.
Listed judgeListedTemporary(const fs::path& path, const ListedName& name) {
    const ScopedFd parent(::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid())
        return errno == ENOENT || errno == ENOTDIR ? Listed::NotOurs : Listed::InDoubt;
    const ScopedFd file(openEntry(parent.get(), path.filename().string(), false));
    if (!file.valid()) {
        if (errno == ENOENT) return Listed::Gone;
        const bool other = errno == ELOOP || errno == ENOTDIR || errno == ENXIO;
        return other ? Listed::NotOurs : Listed::InDoubt;
    }
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<std::uint64_t>(info.st_ino) != name.inode)
        return Listed::NotOurs;
    return lockHolderOf(file.get()) == LockHolder::Ended ? Listed::Ours : Listed::Running;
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

// Settles the temporary `file` listed as not yet made, once no run is
// making one: removed when it is made but empty, this user's, a file itself
// and held by no run (its run was killed before it listed it made; a run
// locks its temporary before it writes a byte). True when its listing may
// go: the file is not there, or is nothing of ours (and stays).
bool settledUnmadeTemporary(const fs::path& file) {
    const ScopedFd parent(::open(file.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parent.valid()) return errno == ENOENT || errno == ENOTDIR;
    const std::string leaf = file.filename().string();
    const ScopedFd entry(openEntry(parent.get(), leaf, false));
    if (!entry.valid()) return errno == ENOENT || errno == ELOOP || errno == ENXIO;
    struct stat info {};
    if (::fstat(entry.get(), &info) != 0) return false;
    if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || info.st_size != 0) return true;
    if (!holdEndedRunLock(entry.get())) return false;
    struct stat now {};
    if (::fstatat(parent.get(), leaf.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
        now.st_ino == info.st_ino && now.st_dev == info.st_dev)
        ::unlinkat(parent.get(), leaf.c_str(), 0);
    return true;
}

// Settles the temporaries listed as not yet made whose run ended before it
// made or held them: only while no run is making one (the listing's
// exclusive lock, taken without waiting; a start that cannot have it leaves
// them to a later one).
void removeUnmadeTemporaries(const fs::path& listing) {
    const ScopedFd folder(::open(listing.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid() || ::flock(folder.get(), LOCK_EX | LOCK_NB) != 0) return;
    forEachListing(listing, [](const fs::path& link, const ListedName& name) {
        if (name.inode != kNotYetMade) return;
        const fs::path file = listedPath(link);
        // A run that made its temporary meanwhile has renamed the link.
        struct stat info {};
        if (::lstat(link.c_str(), &info) != 0) return;
        std::error_code ignored;
        if (file.empty() || !isTemporaryName(file.filename().string(), name.tail) ||
            settledUnmadeTemporary(file))
            fs::remove(link, ignored);
    });
}

}  // namespace

void removeEndedOwnedFolders(const fs::path& parent, std::string_view prefix,
                             const SettleLeftover& settle) {
    const ScopedFd parentFd(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!parentFd.valid()) return;
    std::error_code error;
    for (fs::directory_iterator entry(parent, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string leaf = entry->path().filename().string();
        if (isOwnedName(leaf, prefix))
            sweepOwnedFolder(parentFd.get(), leaf, entry->path(), std::nullopt, settle);
    }
}

void removeEndedListedFolders(const fs::path& listing, const SettleLeftover& settle) {
    forEachListing(listing, [&settle](const fs::path& link, const ListedName& name) {
        const fs::path folder = listedPath(link);
        const std::string leaf = folder.filename().string();
        Swept swept = Swept::NotOurs;
        // The folder carries the link's own "-<pid>-XXXXXX": anything else it
        // points at stays. The folder holding it is followed as its run did.
        if (!folder.empty() && leaf.size() > name.owned.size() + 1 &&
            leaf.ends_with("-" + name.owned)) {
            const ScopedFd parent(
                ::open(folder.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            if (parent.valid())
                swept = sweepOwnedFolder(parent.get(), leaf, folder, name.inode, settle);
            else if (errno != ENOENT && errno != ENOTDIR)
                swept = Swept::Kept;
        }
        std::error_code ignored;
        if (swept != Swept::Kept) fs::remove(link, ignored);
    });
}

TemporaryReservation::TemporaryReservation(const fs::path& temporary, const fs::path& listing)
    : m_temporary(temporary), m_listing(listing) {
    const fs::path link =
        listing.empty() ? fs::path() : linkOfTemporary(temporary, kNotYetMade, listing);
    if (link.empty()) return;
    std::error_code error;
    fs::create_directories(listing, error);
    // Where the listing takes no lock, no start can take its exclusive one
    // either, and so none judges what is listed as not yet made.
    m_lock = ::open(listing.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (m_lock >= 0 && ::flock(m_lock, LOCK_SH) != 0 && errno == EINTR) {
    }
    fs::create_symlink(fs::absolute(temporary, error), link, error);
    if (!error) m_link = link;
}

TemporaryReservation::~TemporaryReservation() {
    std::error_code ignored;
    if (!m_link.empty()) fs::remove(m_link, ignored);
    if (m_lock >= 0) ::close(m_lock);
}

void TemporaryReservation::confirm(std::uint64_t inode) {
    if (m_link.empty()) return;
    // One step, so that the listing names the temporary unmade or made,
    // never neither; renameat, as rename() is where saves place their files.
    const fs::path made = linkOfTemporary(m_temporary, inode, m_listing);
    if (::renameat(AT_FDCWD, m_link.c_str(), AT_FDCWD, made.c_str()) == 0) m_link.clear();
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
        if (name.inode == kNotYetMade) return;
        const fs::path file = listedPath(link);
        Listed verdict = Listed::NotOurs;
        // ".<name>.XXXXXX" with the link's own tail: anything else it points at stays.
        if (!file.empty() && isTemporaryName(file.filename().string(), name.tail))
            verdict = judgeListedTemporary(file, name);
        if (verdict == Listed::Running || verdict == Listed::InDoubt) return;
        // A temporary placed or removed may leave its run's work unfinished
        // (a record of the set it was placed with).
        if (verdict == Listed::Gone && settle && !settle(file)) return;
        std::error_code ignored;
        if (verdict == Listed::Ours) {
            if (settle && !settle(file)) return;
            // Settling may have put it in place of its target: then it is no temporary.
            if (stillTheListed(file, name)) fs::remove(file, ignored);
        }
        fs::remove(link, ignored);
    });
    removeUnmadeTemporaries(listing);
}

OwnedFolder::OwnedFolder(const fs::path& parent, std::string_view prefix, const fs::path& listing,
                         const SettleLeftover& settle) {
    removeEndedOwnedFolders(parent, prefix, settle);
    if (!listing.empty()) removeEndedListedFolders(listing, settle);
    for (int attempt = 0; attempt < kMakeAttempts && !made(); ++attempt)
        if (!makeHeld(parent, prefix)) return;
    if (!made() || listing.empty()) return;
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

bool OwnedFolder::makeHeld(const fs::path& parent, std::string_view prefix) {
    std::string folder =
        (parent / (std::string(prefix) + std::to_string(getpid()) + "-XXXXXX")).string();
    if (!mkdtemp(folder.data())) {
        m_error = errno;
        return false;
    }
    const int lock = ::open((folder + "/" + kRunLockFile).c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (lock < 0) {
        m_error = errno;
        ::rmdir(folder.c_str());
        return m_error == ENOENT;  // swept away while still empty
    }
    // A sweep that found the fresh lock file free holds it while it removes
    // the folder: once it lets go, the file is ours or gone. On a file
    // system that takes no locks the folder simply stays should the run be
    // killed.
    waitForRunLock(lock);
    struct stat info {};
    if (::fstat(lock, &info) != 0 || info.st_nlink == 0) {
        ::close(lock);
        ::rmdir(folder.c_str());
        return true;
    }
    m_path = folder;
    m_lock = lock;
    return true;
}

bool OwnedFolder::GiveAway(const fs::path& to) {
    if (!made() || m_kept) return false;
    std::error_code error;
    fs::rename(m_path, to, error);
    if (!error) m_path = to;
    // Without its lock file a folder that holds anything is no sweep's.
    ::unlink((m_path / kRunLockFile).c_str());
    if (!m_link.empty()) fs::remove(m_link, error);
    Keep();
    return m_path == to;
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
