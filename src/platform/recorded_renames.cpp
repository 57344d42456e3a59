#include "platform/recorded_renames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/atomic_write.h"
#include "platform/file_bytes.h"
#include "platform/file_error.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

// The record: this head, the number of renames that make the new set
// whole and a line break, then each rename's two paths, each ended by a
// zero byte (a file name may hold any other byte).
constexpr std::string_view kRecordHead = "veltor recorded renames 1\n";

struct Record {
    size_t whole = 0;
    std::vector<RecordedRename> renames;
};

std::string recordText(const std::vector<RecordedRename>& renames, size_t whole) {
    std::string text(kRecordHead);
    text += std::to_string(whole) + '\n';
    for (const RecordedRename& rename : renames) {
        text += rename.from.string() + '\0';
        text += rename.to.string() + '\0';
    }
    return text;
}

// A relative path of plain names (no "..", no root): it stays inside the
// base folder.
bool staysInside(const fs::path& path) {
    if (path.empty() || path.has_root_path()) return false;
    for (const fs::path& part : path)
        if (part == ".." || part == "." || part.empty()) return false;
    return true;
}

// A rename between the working folder `own` (a name in the base folder),
// or a folder in it, and a file of the base folder itself that
// `isOwnName` takes for one of the run's, under the same name on both
// sides.
bool isOwnRename(const RecordedRename& rename, const fs::path& own, const OwnName& isOwnName) {
    const auto inOwn = [&own](const fs::path& path) {
        const size_t depth = static_cast<size_t>(std::distance(path.begin(), path.end()));
        return staysInside(path) && *path.begin() == own && depth >= 2 && depth <= 3;
    };
    const auto inBase = [&isOwnName](const fs::path& path) {
        return staysInside(path) && path == path.filename() && isOwnName(path);
    };
    if (rename.from.filename() != rename.to.filename()) return false;
    return (inOwn(rename.from) && inBase(rename.to)) || (inBase(rename.from) && inOwn(rename.to));
}

std::optional<Record> readRecord(const fs::path& record, const fs::path& base,
                                 const OwnName& isOwnName) {
    FileBytes bytes;
    if (bytes.read(record.string()) != FileBytes::Result::Read) return std::nullopt;
    std::string_view text = bytes.view();
    if (!text.starts_with(kRecordHead)) return std::nullopt;
    text.remove_prefix(kRecordHead.size());
    const size_t lineEnd = text.find('\n');
    if (lineEnd == std::string_view::npos || lineEnd == 0 || lineEnd > 9) return std::nullopt;
    Record parsed;
    for (char digit : text.substr(0, lineEnd)) {
        if (digit < '0' || digit > '9') return std::nullopt;
        parsed.whole = parsed.whole * 10 + static_cast<size_t>(digit - '0');
    }
    text.remove_prefix(lineEnd + 1);
    const fs::path own = record.parent_path().lexically_relative(base);
    std::vector<fs::path> paths;
    while (!text.empty()) {
        const size_t end = text.find('\0');
        if (end == std::string_view::npos) return std::nullopt;
        paths.emplace_back(text.substr(0, end));
        text.remove_prefix(end + 1);
    }
    // A placing puts at least one file in place; what follows the new set
    // only moves files of the base folder aside.
    if (paths.size() % 2 != 0 || parsed.whole > paths.size() / 2) return std::nullopt;
    if (!paths.empty() && parsed.whole == 0) return std::nullopt;
    for (size_t i = 0; i < paths.size(); i += 2) {
        parsed.renames.push_back({paths[i], paths[i + 1]});
        if (!isOwnRename(parsed.renames.back(), own, isOwnName)) return std::nullopt;
        if (i / 2 >= parsed.whole && paths[i] != paths[i].filename()) return std::nullopt;
    }
    return parsed;
}

// The base folder and the folders in it that the renames pass through,
// each opened without following a symbolic link below the base folder, so
// that no rename reaches a file outside them.
class Folders {
public:
    explicit Folders(const fs::path& base)
        : m_base(::open(base.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}
    ~Folders() {
        for (const auto& [path, fd] : m_opened) ::close(fd);
        if (m_base >= 0) ::close(m_base);
    }
    Folders(const Folders&) = delete;
    Folders& operator=(const Folders&) = delete;

    // The folder holding `path` (relative to the base), or -1 when it is
    // missing or is reached through a link.
    int holding(const fs::path& path) {
        const fs::path folder = path.parent_path();
        if (folder.empty()) return m_base;
        for (const auto& [opened, fd] : m_opened)
            if (opened == folder) return fd;
        int fd = m_base;
        for (const fs::path& part : folder) {
            const int next =
                ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (fd != m_base) ::close(fd);
            if (next < 0) return -1;
            fd = next;
        }
        m_opened.emplace_back(folder, fd);
        return fd;
    }
    bool exists(const fs::path& path) {
        const int folder = holding(path);
        struct stat info {};
        return folder >= 0 &&
               ::fstatat(folder, path.filename().c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    }
    // Renames without replacing what may have come to the target meanwhile.
    bool moved(const fs::path& from, const fs::path& to) {
        const int fromFolder = holding(from), toFolder = holding(to);
        if (fromFolder < 0 || toFolder < 0) return false;
        const int done = ::renameat2(fromFolder, from.filename().c_str(), toFolder,
                                     to.filename().c_str(), RENAME_NOREPLACE);
        if (done == 0 || (errno != EINVAL && errno != ENOSYS)) return done == 0;
        // A file system that cannot rename without replacing: look first.
        if (exists(to)) return false;
        return ::renameat(fromFolder, from.filename().c_str(), toFolder, to.filename().c_str()) == 0;
    }

private:
    int m_base;
    std::vector<std::pair<fs::path, int>> m_opened;
};

// Undoes renames `count`..1; false when one cannot be undone.
bool undone(Folders& base, const std::vector<RecordedRename>& renames, size_t count) {
    for (size_t i = count; i > 0; --i)
        if (!base.moved(renames[i - 1].to, renames[i - 1].from)) return false;
    return true;
}

// Does the renames from `first` on; the one that fails, or none.
std::optional<size_t> doneFrom(Folders& base, const std::vector<RecordedRename>& renames,
                               size_t first) {
    for (size_t i = first; i < renames.size(); ++i)
        if (!base.moved(renames[i].from, renames[i].to)) return i;
    return std::nullopt;
}

// How many renames a cut-off run did: each source exists until its rename
// and no later rename brings it back, so the last rename done is the last
// whose source is gone and whose target is there.
size_t countDone(Folders& base, const std::vector<RecordedRename>& renames) {
    for (size_t i = renames.size(); i > 0; --i)
        if (!base.exists(renames[i - 1].from) && base.exists(renames[i - 1].to))
            return i;
    return 0;
}

bool entryExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

void removeRecord(const fs::path& record) {
    std::error_code ignored;
    fs::remove(record, ignored);
    syncFolder(record.parent_path().string());
}

}  // namespace

RenamesOutcome doRecordedRenames(const fs::path& base, const fs::path& record,
                                 const std::vector<RecordedRename>& renames, size_t whole) {
    RenamesOutcome outcome;
    try {
        const std::string text = recordText(renames, whole);
        const PendingWrite write{record.string(), text, {}};
        writeFilesAtomically({&write, 1});
    } catch (const FileError&) {
        outcome.failed = 0;
        return outcome;
    }
    // The working folder holding the record is on disk before a file moves.
    syncFolder(base.string());
    Folders folders(base);
    outcome.failed = doneFrom(folders, renames, 0);
    if (outcome.failed) outcome.settled = undone(folders, renames, *outcome.failed);
    syncFolder(base.string());
    if (outcome.settled) removeRecord(record);
    return outcome;
}

bool settleRecordedRenames(const fs::path& base, const fs::path& record, const OwnName& isOwnName) {
    Folders folders(base);
    const fs::path relative = record.lexically_relative(base);
    if (!staysInside(relative) || !folders.exists(relative)) return !entryExists(record);
    // The record in a folder of its own, reached without a link, and a file itself.
    struct stat info {};
    if (::fstatat(folders.holding(relative), relative.filename().c_str(), &info,
                  AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode))
        return false;
    const std::optional<Record> parsed = readRecord(record, base, isOwnName);
    if (!parsed) return false;
    const std::vector<RecordedRename>& renames = parsed->renames;
    const size_t done = countDone(folders, renames);
    bool settled = false;
    if (done >= parsed->whole) {
        const std::optional<size_t> failed = doneFrom(folders, renames, done);
        settled = !failed || undone(folders, renames, *failed);
    } else {
        settled = undone(folders, renames, done);
    }
    syncFolder(base.string());
    if (settled) removeRecord(record);
    return settled;
}

}  // namespace platform
