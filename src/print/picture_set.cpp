#include "print/picture_set.h"

#include <filesystem>
#include <system_error>

#include "platform/data_folder.h"
#include "platform/picture_file.h"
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

bool EntryExists(const std::string& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

}  // namespace

PictureSet::PictureSet(std::string chosen, PagePictureKind kind)
    : m_chosen(std::move(chosen)),
      m_kind(kind),
      m_folder(fs::path(m_chosen).parent_path(), StagingPrefix(m_chosen), StagingListing()) {}

void PictureSet::RemoveLeftovers() {
    if (const fs::path listing = StagingListing(); !listing.empty())
        platform::removeEndedListedFolders(listing);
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

std::vector<std::string> PictureSet::Foreign(int count) const {
    std::vector<std::string> foreign;
    for (int number = 1; number <= count; ++number) {
        const std::string page = Final(number);
        if (EntryExists(page) && !IsPage(page)) foreign.push_back(page);
    }
    return foreign;
}

std::string PictureSet::Place(int count) {
    std::error_code error;
    for (int number = 1; number <= count; ++number) {
        fs::rename(Staged(number), Final(number), error);
        if (error) return Final(number);
    }
    return {};
}

std::vector<std::string> PictureSet::RemoveSurplus(int count) {
    std::vector<std::string> kept;
    for (int number = count + 1;; ++number) {
        const std::string earlier = Final(number);
        if (!EntryExists(earlier)) break;
        std::error_code error;
        if (IsPage(earlier))
            fs::remove(earlier, error);
        else
            kept.push_back(earlier);
    }
    return kept;
}
