/*
 * Keeps the file menu's recent paths in memory and mirrors them to a small text file. The
 * constructor fills the list from disk; after that Add and Remove change the vector first and
 * write it out whole through Save, so the file follows memory and is not read again. Menu captions
 * are made apart from the list: recentMenuText shortens a path by characters, then escapes it for
 * the menu.
 */
#include "shell/recent_files.h"

#include <algorithm>
#include <fstream>
#include <span>

#include "platform/atomic_write.h"
#include "platform/data_folder.h"
#include "platform/file_error.h"

namespace {

constexpr std::string_view kListFileName = "recent-files.txt";
constexpr std::string_view kLeftOut = "...";

// Characters, not bytes: a UTF-8 continuation byte starts no character.
size_t characterCount(std::string_view text) {
    // Counting lead bytes gives the width a reader sees: "果.CHP" is 7 bytes but 5 characters.
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The bound is inclusive so that a path ending in '/' gets one last pass, which finds no slash
    // and ends the loop. Empty pieces are skipped: "/home//a/" gives "home" and "a".
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const size_t end = slash == std::string::npos ? path.size() : slash;
        if (end > start) parts.push_back(path.substr(start, end - start));
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return parts;
}

std::string joined(std::span<const std::string> parts) {
    std::string out;
    for (const std::string& part : parts) {
        if (!out.empty()) out += '/';
        out += part;
    }
    return out;
}

// Tries ever fewer trailing folders behind the first one. "/home/user/piles/P1.CHT" has 23
// characters; at a limit of 22, keeping three parts gives 27, and keeping two gives
// "/home/.../piles/P1.CHT", exactly 22, which is returned.
std::string shortened(const std::string& path, size_t maxChars) {
    if (characterCount(path) <= maxChars) return path;
    const std::vector<std::string> parts = splitPath(path);
    // A path of slashes alone has no parts; going on would call front() on an empty vector and
    // wrap the unsigned size() - 1 below.
    if (parts.empty()) return path;
    const std::string root = path.starts_with('/') ? "/" : "";
    const std::string head = root + parts.front() + "/" + std::string(kLeftOut) + "/";
    // As many trailing folders as fit, at least the file name.
    for (size_t kept = parts.size() - 1; kept >= 1; --kept) {
        const std::string candidate = head + joined(std::span(parts).subspan(parts.size() - kept));
        if (characterCount(candidate) <= maxChars) return candidate;
    }
    const std::string bare = std::string(kLeftOut) + "/" + parts.back();
    // The file name is never cut, so this result may exceed maxChars.
    return characterCount(bare) <= maxChars ? bare : parts.back();
}

}  // namespace

RecentFileList::RecentFileList(std::filesystem::path file) : m_file(std::move(file)) {
    std::ifstream in(m_file, std::ios::binary);
    std::string line;
    while (m_entries.size() < kSize && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // The newest path stands first in the file, so the first of two equal lines keeps its
        // place.
        if (line.empty() || std::find(m_entries.begin(), m_entries.end(), line) != m_entries.end())
            continue;
        m_entries.push_back(line);
    }
}

void RecentFileList::Add(const std::string& path) {
    if (path.empty() || path.find('\n') != std::string::npos) return;  // one path a line
    // Erasing before inserting turns a repeated path into a move to the top: adding B to A, B, C
    // gives B, A, C.
    std::erase(m_entries, path);
    m_entries.insert(m_entries.begin(), path);
    if (m_entries.size() > kSize) m_entries.resize(kSize);
    Save();
}

void RecentFileList::Remove(size_t index) {
    if (index >= m_entries.size()) return;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    Save();
}

// A list that cannot be written is only not remembered: the files
// themselves are untouched, so nothing is reported.
void RecentFileList::Save() const {
    // Without a data folder the path is empty, and the list lives for this run alone.
    if (m_file.empty()) return;
    std::string text;
    for (const std::string& entry : m_entries) text += entry + "\n";
    const PendingWrite write{m_file.string(), text, "recent-files"};
    try {
        writeFilesAtomically(std::span(&write, 1));
    } catch (const FileError&) {
    }
}

std::filesystem::path recentFilesPath() {
    const std::filesystem::path folder = platform::dataFolder();
    // Appending the name to an empty folder would give a relative path, and the list would land in
    // the current directory.
    return folder.empty() ? folder : folder / kListFileName;
}

std::string recentMenuText(size_t index, const std::string& path, size_t maxChars) {
    std::string shown;
    // Doubling comes after shortening, so the added '&' does not use up the character limit.
    for (char c : shortened(path, maxChars)) {
        if (c == '&') shown += '&';
        shown += c;
    }
    return "&" + std::to_string(index + 1) + " " + shown;
}
