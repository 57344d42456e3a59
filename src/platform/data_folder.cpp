#include "platform/data_folder.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace platform {

namespace {

std::filesystem::path chooseDataFolder() {
    if (const char* home = std::getenv("VELTOR_HOME"); home && *home) return home;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "veltor";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share" / "veltor";
    return std::filesystem::temp_directory_path() / "veltor";
}

}  // namespace

std::filesystem::path dataFolder() {
    std::filesystem::path folder = chooseDataFolder();
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error)) return {};
    return folder;
}

std::filesystem::path resourceFolder() {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::filesystem::current_path(error);
    return exe.parent_path();
}

}  // namespace platform
