#pragma once
// Keyword text files (*.CHT with *.CHD) made from synthetic piles through the
// program's own writer, and read back through its reader, for tests and
// benchmarks that need piles on disk.
#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "model/pile_header_record.h"
#include "model/sam_list.h"
#include "support/pile_builder.h"

namespace testpile {

// A fresh empty folder under the test run's private VELTOR_HOME.
std::filesystem::path FreshFolder(std::string_view name);

// Writes the pile to `chtPath` (its companion beside it) with
// CCrsHlFile::SaveTextDataFile. Throws FileError as the writer does.
void WriteKeywordPile(BuiltPile& pile, const std::filesystem::path& chtPath, int rangeOnly = 0);

// A pile as a reader fills it: a fresh header and 18 fresh sections.
struct LoadedPile {
    PileHeaderRecord header;
    std::array<CSamList, kSectionCount> sections;
    std::array<CSamList*, kSectionCount> pointers();
};

// Reads a keyword text file with CCrsHlFile::ReadTextDataFile.
std::unique_ptr<LoadedPile> ReadKeywordPile(const std::filesystem::path& path);

}  // namespace testpile
