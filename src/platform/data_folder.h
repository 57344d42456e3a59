#pragma once
// The one writable folder of the program ("program folder" of the settings
// file, the table heads, TempBMP, the log, temporary copies).
#include <filesystem>

namespace platform {

// $VELTOR_HOME when set, else $XDG_DATA_HOME/veltor, else ~/.local/share/veltor.
// The folder is created when missing; an empty path is returned when it
// cannot be created.
std::filesystem::path dataFolder();

// Folder of read-only resources installed beside the program (templates, help).
std::filesystem::path resourceFolder();

}  // namespace platform
