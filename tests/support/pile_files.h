#pragma once
// Keyword text files (*.CHT with *.CHD) made from synthetic piles through the
// program's own writer, and read back through its reader, for tests and
// benchmarks that need piles on disk.
#include <array>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "model/pile_header_record.h"
#include "model/sam_list.h"
#include "support/pile_builder.h"

namespace testpile {

// A fresh empty folder under the test run's private VELTOR_HOME.
std::filesystem::path FreshFolder(std::string_view name);

// TMPDIR pointed at `folder` (which need not exist) for the object's life.
class TemporaryFolderAt {
public:
    explicit TemporaryFolderAt(const std::filesystem::path& folder) {
        if (const char* old = std::getenv("TMPDIR")) m_old = old;
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TemporaryFolderAt() {
        if (m_old)
            setenv("TMPDIR", m_old->c_str(), 1);
        else
            unsetenv("TMPDIR");
    }
    TemporaryFolderAt(const TemporaryFolderAt&) = delete;
    TemporaryFolderAt& operator=(const TemporaryFolderAt&) = delete;

private:
    std::optional<std::string> m_old;
};

// TMPDIR pointed at a fresh folder for the object's life, so that the
// temporary folders a test makes (and looks for) never meet those of the
// tests running beside it.
class PrivateTempFolder {
public:
    explicit PrivateTempFolder(std::string_view name) : m_path(FreshFolder(name)), m_at(m_path) {}
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    TemporaryFolderAt m_at;
};

// HOME pointed at a fresh empty folder named "user" for the object's life,
// so that the folder trees in the README's pictures show that folder and
// what the test puts there, never the machine's own folders.
class PictureHome {
public:
    PictureHome() : m_path(FreshFolder("picture-home") / "user") {
        std::filesystem::create_directory(m_path);
        if (const char* old = std::getenv("HOME")) m_old = old;
        setenv("HOME", m_path.c_str(), 1);
    }
    ~PictureHome() {
        if (m_old)
            setenv("HOME", m_old->c_str(), 1);
        else
            unsetenv("HOME");
    }
    PictureHome(const PictureHome&) = delete;
    PictureHome& operator=(const PictureHome&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    std::optional<std::string> m_old;
};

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
