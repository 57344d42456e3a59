/*
 * Gives tests numbered folders of their own and moves whole piles between memory and keyword text
 * files; writing and reading both hand CCrsHlFile pointers into the pile's own section array, so
 * the pile keeps its sections and must outlive the call.
 */
#include "support/pile_files.h"

#include <atomic>
#include <cstdlib>

#include "files/crs_hl_file.h"

namespace testpile {

std::filesystem::path FreshFolder(std::string_view name) {
    static std::atomic<int> counter{0};
    const char* home = std::getenv("VELTOR_HOME");
    const std::filesystem::path base = home ? home : std::filesystem::temp_directory_path();
    const std::filesystem::path folder =
        base / (std::string(name) + "-" + std::to_string(counter.fetch_add(1)));
    // The counter starts at 0 in each process, so an earlier run may have left a folder of this
    // name; its contents must go first.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

void WriteKeywordPile(BuiltPile& pile, const std::filesystem::path& chtPath, int rangeOnly) {
    std::array<CSamList*, kSectionCount> sections{};
    for (size_t i = 0; i < sections.size(); ++i) sections[i] = &pile.sections[i];
    CCrsHlFile file(chtPath.string());
    file.SaveTextDataFile(sections, pile.header, rangeOnly);
}

std::array<CSamList*, kSectionCount> LoadedPile::pointers() {
    std::array<CSamList*, kSectionCount> out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = &sections[i];
    return out;
}

std::unique_ptr<LoadedPile> ReadKeywordPile(const std::filesystem::path& path) {
    auto loaded = std::make_unique<LoadedPile>();
    CCrsHlFile file(path.string());
    file.ReadTextDataFile(loaded->header, loaded->pointers());
    return loaded;
}

}  // namespace testpile
