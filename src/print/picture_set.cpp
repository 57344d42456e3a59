#include "print/picture_set.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/data_folder.h"
#include "platform/picture_file.h"
#include "platform/recorded_renames.h"
#include "print/picture_report.h"

namespace fs = std::filesystem;

namespace {

// Where the hidden folders are listed for the next start to find.
fs::path StagingListing() {
    const fs::path data = platform::dataFolder();
    return data.empty() ? fs::path() : data / "picture-staging";
}

// The hidden folder's name before the process id: ".P12.bmp-".
std::string StagingPrefix(const std::string& chosen) {
    return "." + fs::path(chosen).filename().string() + "-";
}

// The folder inside the hidden one where earlier pages wait while a set is
// placed, and the record of the placing's renames; no page name
// ("<name>-N") can be either.
constexpr const char* kEarlierFolder = "earlier";
constexpr const char* kPlacingRecord = "placing";

// The name the user chose for the report whose pages a hidden folder
// ".P12.bmp-<pid>-XXXXXX" staged: "P12.bmp".
std::string ChosenNameOf(const fs::path& folder) {
    std::string name = folder.filename().string();
    for (int dashes = 0; dashes < 2; ++dashes) {
        const size_t dash = name.rfind('-');
        if (dash == std::string::npos) return {};
        name.resize(dash);
    }
    return name.size() > 1 && name[0] == '.' ? name.substr(1) : std::string();
}

// `name` is the file name of a page of the report `chosen`: "P12-3.bmp".
bool IsPageNameOf(const std::string& chosen, const std::string& name) {
    for (size_t at = 0; at < name.size();) {
        const size_t first = name.find_first_of("123456789", at);
        if (first == std::string::npos) return false;
        size_t end = first;
        while (end < name.size() && end - first < 9 && std::isdigit(static_cast<unsigned char>(name[end])))
            ++end;
        if (PicturePageName(chosen, std::stoi(name.substr(first, end - first))) == name) return true;
        at = end;
    }
    return false;
}

// A placing the report's run was cut off in (a kill) is finished, or the
// earlier pages are put back, before its hidden folder goes; a folder that
// cannot be settled stays, the pages moved aside in it. Its record moves
// only pages of the report the folder was made for.
bool SettlePlacing(const fs::path& folder) {
    const std::string chosen = ChosenNameOf(folder);
    if (chosen.empty()) return false;
    return platform::settleRecordedRenames(
        folder.parent_path(), folder / kPlacingRecord,
        [&chosen](const fs::path& name) { return IsPageNameOf(chosen, name.string()); });
}

bool EntryExists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

// The entry itself (not a link's target) is immutable or append-only: the
// file system keeps it from being renamed or removed, whoever asks.
bool KeptByTheFileSystem(const std::string& path) {
    struct statx info {};
    if (statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW, 0, &info) != 0) return false;
    constexpr std::uint64_t kKept = STATX_ATTR_IMMUTABLE | STATX_ATTR_APPEND;
    return (info.stx_attributes & info.stx_attributes_mask & kKept) != 0;
}

// A page may take the place of the entry at `path` (which exists).
bool Replaceable(const std::string& path) {
    std::error_code error;
    return !fs::is_directory(fs::symlink_status(path, error)) && !KeptByTheFileSystem(path);
}

}  // namespace

PictureSet::PictureSet(std::string chosen, PagePictureKind kind)
    : m_chosen(std::move(chosen)),
      m_kind(kind),
      m_folder(fs::path(m_chosen).parent_path(), StagingPrefix(m_chosen), StagingListing(),
               SettlePlacing) {}

void PictureSet::RemoveLeftovers() {
    if (const fs::path listing = StagingListing(); !listing.empty())
        platform::removeEndedListedFolders(listing, SettlePlacing);
}

std::string PictureSet::Staged(int number) const {
    return (m_folder.path() / fs::path(Final(number)).filename()).string();
}

std::string PictureSet::Final(int number) const { return PicturePageName(m_chosen, number); }

bool PictureSet::IsPage(const std::string& path) const {
    std::error_code error;
    if (!fs::is_regular_file(fs::symlink_status(path, error))) return false;
    const docx::PictureHeader header = docx::readPictureHeader(path);
    if (header.width != m_kind.width || header.height != m_kind.height) return false;
    if (m_kind.emf) return header.kind == docx::PictureHeader::Kind::Emf;
    return header.kind == docx::PictureHeader::Kind::Bmp &&
           (header.bitsPerPixel == 1 || header.bitsPerPixel == 24);
}

std::vector<std::string> PictureSet::Unreplaceable(int count) const {
    std::vector<std::string> names;
    for (int number = 1; number <= count; ++number) {
        const std::string page = Final(number);
        if (EntryExists(page) && !Replaceable(page)) names.push_back(page);
    }
    for (int number = count + 1;; ++number) {
        const std::string surplus = Final(number);
        if (!EntryExists(surplus)) break;
        if (IsPage(surplus) && KeptByTheFileSystem(surplus)) names.push_back(surplus);
    }
    return names;
}

std::vector<std::string> PictureSet::Foreign(int count) const {
    std::vector<std::string> foreign;
    for (int number = 1; number <= count; ++number) {
        const std::string page = Final(number);
        if (EntryExists(page) && !IsPage(page)) foreign.push_back(page);
    }
    return foreign;
}

PictureSet::Placing PictureSet::Place(int count) {
    Placing placing;
    std::error_code error;
    if (!fs::create_directory(m_folder.path() / kEarlierFolder, error)) {
        placing.failed = Final(1);
        return placing;
    }
    // Each earlier page steps aside just before its new one takes its name;
    // the pages of an earlier, longer set step aside last. The renames are
    // written relative to the folder of the pages, beside the hidden one.
    const fs::path hidden = m_folder.path().filename();
    std::vector<platform::RecordedRename> renames;
    std::vector<std::string> names;  // the page name each rename fails at
    const auto stepAside = [&](const std::string& page) {
        const fs::path leaf = fs::path(page).filename();
        renames.push_back({leaf, hidden / kEarlierFolder / leaf});
        names.push_back(page);
    };
    for (int number = 1; number <= count; ++number) {
        const std::string page = Final(number);
        if (EntryExists(page)) {
            if (!Replaceable(page)) {
                placing.failed = page;
                return placing;
            }
            stepAside(page);
        }
        const fs::path leaf = fs::path(page).filename();
        renames.push_back({hidden / leaf, leaf});
        names.push_back(page);
    }
    const size_t whole = renames.size();
    for (int number = count + 1;; ++number) {
        const std::string surplus = Final(number);
        if (!EntryExists(surplus)) break;
        if (IsPage(surplus))
            stepAside(surplus);
        else
            placing.kept.push_back(surplus);
    }
    const fs::path parent = m_folder.path().parent_path();
    const platform::RenamesOutcome outcome = platform::doRecordedRenames(
        parent.empty() ? fs::path(".") : parent, m_folder.path() / kPlacingRecord, renames, whole);
    if (outcome.failed) {
        placing.failed = *outcome.failed < names.size() ? names[*outcome.failed] : Final(1);
        placing.kept.clear();
        // Earlier pages that could not be put back stay in the hidden folder
        // for the next start.
        if (!outcome.settled) m_folder.Keep();
    }
    // Otherwise the earlier pages go with the hidden folder.
    return placing;
}
