/*
 * Picks the program's writable folder from the environment, creates it on demand and finds untaken
 * names for new files in it. newOutputPath builds on dataFolder, which builds on chosenDataFolder,
 * and a folder that cannot be made comes back as an empty path. Nothing is cached, so a changed
 * environment variable counts from the next call.
 */
#include "platform/data_folder.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace platform {

namespace {

// A file name part without folder separators or control characters.
std::string plainStem(std::string_view stem, std::string_view fallback) {
    std::string out;
    for (const char c : stem) {
        // The cast keeps UTF-8 bytes from 0x80 up from comparing as negative, and so as control
        // characters, where char is signed.
        const bool bad = c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
        out += bad ? '_' : c;
    }
    if (out.empty() || out == "." || out == "..") out = fallback;
    return out;
}

}  // namespace

std::filesystem::path chosenDataFolder() {
    // A variable that is set but empty counts as unset. This one names the folder itself, so no
    // "veltor" is added to it.
    if (const char* home = std::getenv("VELTOR_HOME"); home && *home) return home;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "veltor";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "veltor";
    return std::filesystem::temp_directory_path() / "veltor";
}

std::filesystem::path dataFolder() {
    std::filesystem::path folder = chosenDataFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // This check decides, not the error of the creation.
    if (!std::filesystem::is_directory(folder, error)) return {};
    return folder;
}

std::filesystem::path resourceFolder() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::filesystem::current_path(error);
    return exe.parent_path();
}

std::filesystem::path newOutputPath(std::string_view subfolder, std::string_view stem,
                                    std::string_view extension, int* reason) {
    namespace fs = std::filesystem;
    const fs::path data = dataFolder();
    if (data.empty()) return {};
    const fs::path folder = data / subfolder;
    std::error_code error;
    fs::create_directories(folder, error);
    std::error_code looked;
    if (!fs::is_directory(folder, looked)) {
        // A file in the folder's place is said as such.
        if (reason) *reason = fs::exists(folder, looked) ? EEXIST : error.value();
        return {};
    }
    const std::string base = plainStem(stem, subfolder);
    fs::path path = folder / (base + std::string(extension));
    // With "a.txt" and "a(2).txt" present the result is "a(3).txt". A failed lookup counts as a
    // free name, which ends the loop.
    for (int n = 2; fs::exists(path, error); ++n)
        path = folder / (base + "(" + std::to_string(n) + ")" + std::string(extension));
    return path;
}

}  // namespace platform
