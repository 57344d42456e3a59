#include "platform/recorded_renames.h"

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

// A rename between the working folder `own` (a name in the base folder) or
// a folder in it, and a file of the base folder itself.
bool isOwnRename(const RecordedRename& rename, const fs::path& own) {
    const auto inOwn = [&own](const fs::path& path) {
        return staysInside(path) && *path.begin() == own && path != own;
    };
    const auto inBase = [](const fs::path& path) {
        return staysInside(path) && path == path.filename();
    };
    return (inOwn(rename.from) && inBase(rename.to)) || (inBase(rename.from) && inOwn(rename.to));
}

std::optional<Record> readRecord(const fs::path& record, const fs::path& base) {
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
    if (paths.size() % 2 != 0 || parsed.whole > paths.size() / 2) return std::nullopt;
    for (size_t i = 0; i < paths.size(); i += 2) {
        parsed.renames.push_back({paths[i], paths[i + 1]});
        if (!isOwnRename(parsed.renames.back(), own)) return std::nullopt;
    }
    return parsed;
}

bool entryExists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// Renames without replacing what may have come to the target meanwhile.
bool moved(const fs::path& base, const fs::path& from, const fs::path& to) {
    if (entryExists(base / to)) return false;
    return std::rename((base / from).c_str(), (base / to).c_str()) == 0;
}

// Undoes renames `count`..1; false when one cannot be undone.
bool undone(const fs::path& base, const std::vector<RecordedRename>& renames, size_t count) {
    for (size_t i = count; i > 0; --i)
        if (!moved(base, renames[i - 1].to, renames[i - 1].from)) return false;
    return true;
}

// Does the renames from `first` on; the one that fails, or none.
std::optional<size_t> doneFrom(const fs::path& base, const std::vector<RecordedRename>& renames,
                               size_t first) {
    for (size_t i = first; i < renames.size(); ++i)
        if (!moved(base, renames[i].from, renames[i].to)) return i;
    return std::nullopt;
}

// How many renames a cut-off run did: each source exists until its rename
// and no later rename brings it back, so the last rename done is the last
// whose source is gone and whose target is there.
size_t countDone(const fs::path& base, const std::vector<RecordedRename>& renames) {
    for (size_t i = renames.size(); i > 0; --i)
        if (!entryExists(base / renames[i - 1].from) && entryExists(base / renames[i - 1].to))
            return i;
    return 0;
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
    outcome.failed = doneFrom(base, renames, 0);
    if (outcome.failed) outcome.settled = undone(base, renames, *outcome.failed);
    syncFolder(base.string());
    if (outcome.settled) removeRecord(record);
    return outcome;
}

bool settleRecordedRenames(const fs::path& base, const fs::path& record) {
    if (!entryExists(record)) return true;
    const std::optional<Record> parsed = readRecord(record, base);
    if (!parsed) return false;
    const std::vector<RecordedRename>& renames = parsed->renames;
    const size_t done = countDone(base, renames);
    bool settled = false;
    if (done >= parsed->whole) {
        const std::optional<size_t> failed = doneFrom(base, renames, done);
        settled = !failed || undone(base, renames, *failed);
    } else {
        settled = undone(base, renames, done);
    }
    syncFolder(base.string());
    if (settled) removeRecord(record);
    return settled;
}

}  // namespace platform
