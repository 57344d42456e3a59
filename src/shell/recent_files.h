#pragma once
// The recent-file list of the file menu: the four files opened or saved
// last, newest first, kept between runs in "recent-files.txt" of the
// program's data folder (one UTF-8 path a line).
#include <filesystem>
#include <string>
#include <vector>

class RecentFileList {
public:
    static constexpr size_t kSize = 4;

    // Reads the list from `file`; a missing or unreadable file gives an
    // empty list, lines past the fourth and repeated paths are dropped.
    explicit RecentFileList(std::filesystem::path file);

    const std::vector<std::string>& Entries() const { return m_entries; }
    // Puts `path` at the top (once), drops the oldest beyond four, writes
    // the list.
    void Add(const std::string& path);
    // Drops entry `index` (a file that would not open) and writes the list.
    void Remove(size_t index);

private:
    void Save() const;

    std::filesystem::path m_file;
    std::vector<std::string> m_entries;
};

// Where the program keeps its list: "recent-files.txt" in the data folder.
std::filesystem::path recentFilesPath();

// The menu text of entry `index` (0-based): "&1 " and the path, shortened
// to about `maxChars` characters by leaving out folders after the first
// ("/home/.../piles/P1.CHT"); the file name always stays whole. '&' in the
// path is doubled so that the menu shows it.
std::string recentMenuText(size_t index, const std::string& path, size_t maxChars = 30);
