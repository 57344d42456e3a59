#pragma once
// Shell registration for the desktop: a desktop entry that opens the data
// files with the program, and the MIME types of the raw (*.CHT, *.CHZ,
// *.CT) and result (*.CHP, *.CHS) files, under the user's XDG data folder.
#include <filesystem>
#include <string>

// $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path xdgDataHome();

std::filesystem::path desktopEntryPath(const std::filesystem::path& dataHome);
std::filesystem::path mimePackagePath(const std::filesystem::path& dataHome);

// The desktop entry's text for the program at `programPath` (quoted and
// escaped as the desktop-entry format asks, so any path stays one argument).
std::string desktopEntryText(const std::string& programPath);
std::string mimePackageText();

// Writes (or removes) both files; false with `error` set when a file could
// not be written (or removed). Afterwards the desktop's caches are refreshed
// when their tools are installed.
bool registerShellTypes(const std::filesystem::path& dataHome, const std::string& programPath,
                        std::string& error);
bool unregisterShellTypes(const std::filesystem::path& dataHome, std::string& error);
