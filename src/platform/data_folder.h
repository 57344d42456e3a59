#pragma once
// The one writable folder of the program ("program folder" of the settings
// file, the table heads, TempBMP, the log, temporary copies).
#include <filesystem>
#include <string_view>

namespace platform {

// $VELTOR_HOME when set, else $XDG_DATA_HOME/veltor, else ~/.local/share/veltor.
// The folder is created when missing; an empty path is returned when it
// cannot be created.
std::filesystem::path dataFolder();
// The folder dataFolder() uses, whether or not it can be made.
std::filesystem::path chosenDataFolder();

// Folder of read-only resources installed beside the program (templates, help).
std::filesystem::path resourceFolder();

// A path for a new file the user keeps (a workbook, a report) in the data
// folder's `subfolder`: "<stem><extension>", or "<stem>(2)<extension>"...
// when taken, so nothing written before is replaced. Folder separators and
// control characters of `stem` become '_'. Empty when the folder cannot be
// made, with the system's reason (write_failure.h) in `*error` when given.
std::filesystem::path newOutputPath(std::string_view subfolder, std::string_view stem,
                                    std::string_view extension, int* error = nullptr);

}  // namespace platform
