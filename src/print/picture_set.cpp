#include "print/picture_set.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "print/picture_report.h"

namespace fs = std::filesystem;

PictureSet::PictureSet(std::string chosen) : m_chosen(std::move(chosen)) {
    const fs::path target(m_chosen);
    std::string pattern =
        (target.parent_path() / ("." + target.filename().string() + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) m_folder = pattern;
}

PictureSet::~PictureSet() {
    std::error_code ignored;
    if (Ready()) fs::remove_all(m_folder, ignored);
}

std::string PictureSet::Staged(int number) const {
    return (fs::path(m_folder) / fs::path(Final(number)).filename()).string();
}

std::string PictureSet::Final(int number) const { return PicturePageName(m_chosen, number); }

std::string PictureSet::Place(int count) {
    std::error_code error;
    for (int number = 1; number <= count; ++number) {
        fs::rename(Staged(number), Final(number), error);
        if (error) return Final(number);
    }
    // An earlier set is numbered without gaps: its surplus ends at the
    // first number that is missing.
    for (int number = count + 1;; ++number) {
        const fs::path earlier(Final(number));
        if (!fs::is_regular_file(fs::symlink_status(earlier, error))) break;
        if (!fs::remove(earlier, error)) break;
    }
    return {};
}
