#include "platform/owned_folder.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/numbers.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// The random tail mkdtemp puts in place of "XXXXXX": letters and digits.
constexpr size_t kRandomTail = 6;

bool isLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The process id of a name "<prefix><pid>-XXXXXX"; none for any other name,
// so that a user's folder that merely starts with the prefix is never taken
// for one of ours.
std::optional<pid_t> ownerOf(std::string_view name, std::string_view prefix) {
    if (!name.starts_with(prefix)) return std::nullopt;
    const std::string_view rest = name.substr(prefix.size());
    if (rest.size() < kRandomTail + 2 || rest[rest.size() - kRandomTail - 1] != '-')
        return std::nullopt;
    const std::string_view tail = rest.substr(rest.size() - kRandomTail);
    for (char c : tail)
        if (!isLetterOrDigit(c)) return std::nullopt;
    const std::string_view digits = rest.substr(0, rest.size() - kRandomTail - 1);
    for (char c : digits)
        if (c < '0' || c > '9') return std::nullopt;
    const auto pid = parseInteger(digits);
    if (!pid || *pid <= 0 || *pid > 0x7fffffff) return std::nullopt;
    return static_cast<pid_t>(*pid);
}

// Only a process that is gone for certain has ended: one we may not signal
// still runs.
bool hasEnded(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

bool isRealFolder(const fs::path& path) {
    std::error_code error;
    return fs::is_directory(fs::symlink_status(path, error));
}

bool isRegularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(fs::symlink_status(path, error));
}

// The links of `listing` whose process has ended: each link's path and name.
template <class Visit>
void forEachEndedListing(const fs::path& listing, Visit visit) {
    std::error_code error;
    for (fs::directory_iterator entry(listing, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        const auto owner = ownerOf(name, "");
        if (owner && hasEnded(*owner) && entry->is_symlink(error)) visit(entry->path(), name);
    }
}

// The link that lists the hidden temporary ".<name>.XXXXXX" of this run:
// "<pid>-XXXXXX"; empty for any other name.
fs::path linkOfTemporary(const fs::path& temporary, const fs::path& listing) {
    const std::string name = temporary.filename().string();
    if (name.size() < kRandomTail + 3 || name[0] != '.') return {};
    return listing / (std::to_string(getpid()) + "-" + name.substr(name.size() - kRandomTail));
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
    std::error_code error;
    for (fs::directory_iterator entry(parent, error), end; !error && entry != end;
         entry.increment(error)) {
        const auto owner = ownerOf(entry->path().filename().string(), prefix);
        if (!owner || !hasEnded(*owner) || !isRealFolder(entry->path())) continue;
        if (settle && !settle(entry->path())) continue;
        std::error_code ignored;
        fs::remove_all(entry->path(), ignored);
    }
}

void removeEndedListedFolders(const fs::path& listing, const SettleLeftover& settle) {
    forEachEndedListing(listing, [&settle](const fs::path& link, const std::string& name) {
        std::error_code ignored;
        const fs::path folder = fs::read_symlink(link, ignored);
        // The link names the folder's own tail: anything else it points at stays.
        if (!ignored && folder.filename().string().ends_with("-" + name) && isRealFolder(folder)) {
            if (settle && !settle(folder)) return;
            fs::remove_all(folder, ignored);
        }
        fs::remove(link, ignored);
    });
}

fs::path listOwnedTemporary(const fs::path& temporary, const fs::path& listing) {
    const fs::path link = linkOfTemporary(temporary, listing);
    if (link.empty()) return {};
    std::error_code error;
    fs::create_directories(listing, error);
    fs::create_symlink(fs::absolute(temporary, error), link, error);
    return error ? fs::path() : link;
}

void unlistOwnedTemporary(const fs::path& temporary, const fs::path& listing) {
    const fs::path link = linkOfTemporary(temporary, listing);
    std::error_code error;
    // Only the link to this temporary: another of the same tail keeps its own.
    if (!link.empty() && fs::read_symlink(link, error) == fs::absolute(temporary, error) && !error)
        fs::remove(link, error);
}

void removeEndedListedTemporaries(const fs::path& listing, const SettleLeftover& settle) {
    forEachEndedListing(listing, [&settle](const fs::path& link, const std::string& name) {
        std::error_code ignored;
        const fs::path file = fs::read_symlink(link, ignored);
        const std::string leaf = file.filename().string();
        // ".<name>.XXXXXX" with the link's own tail: anything else it points at stays.
        const std::string tail = "." + name.substr(name.size() - kRandomTail);
        if (!ignored && leaf.size() > tail.size() + 1 && leaf[0] == '.' && leaf.ends_with(tail) &&
            isRegularFile(file)) {
            if (settle && !settle(file)) return;
            if (isRegularFile(file)) fs::remove(file, ignored);
        }
        fs::remove(link, ignored);
    });
}

OwnedFolder::OwnedFolder(const fs::path& parent, std::string_view prefix, const fs::path& listing,
                         const SettleLeftover& settle) {
    removeEndedOwnedFolders(parent, prefix, settle);
    if (!listing.empty()) removeEndedListedFolders(listing, settle);
    m_path = makeOwnedFolder(parent, prefix);
    if (m_path.empty() || listing.empty()) return;
    const std::string name = m_path.filename().string();
    const fs::path link = listing / name.substr(prefix.size());
    std::error_code error;
    fs::create_directories(listing, error);
    fs::create_directory_symlink(fs::absolute(m_path, error), link, error);
    if (!error) m_link = link;
}

OwnedFolder::~OwnedFolder() {
    if (m_kept) return;
    std::error_code ignored;
    if (made()) fs::remove_all(m_path, ignored);
    if (!m_link.empty()) fs::remove(m_link, ignored);
}

}  // namespace platform
