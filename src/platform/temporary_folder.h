#pragma once
// The system's temporary folder and the working folders the program keeps
// there while a command runs: the copy of the open pile a print or report
// puts aside, the copy a save opens again before it replaces its target,
// an unpacked zip result. Each is an owned folder (owned_folder.h), held
// by its run's lock for as long as it lives, so that a start elsewhere
// sharing the folder never takes it, and the start after a killed run
// removes it.
#include <filesystem>
#include <string>
#include <string_view>

namespace platform {

inline constexpr std::string_view kPileCopyFolderPrefix = "veltor-snapshot-";
inline constexpr std::string_view kSaveCheckFolderPrefix = "veltor-save-check";
inline constexpr std::string_view kUnpackFolderPrefix = "veltor-result-";

// The temporary folder the environment names (TMPDIR, TMP, TEMP, TEMPDIR),
// otherwise /tmp; also when it does not exist, so that a failure can name it.
std::filesystem::path temporaryFolder();

// Removes from the temporary folder the working folders above that ended
// runs of the program left there (killed midway); those of runs still
// going, and anything else, stay. The program's start calls it.
void removeTemporaryFoldersOfEndedRuns();

// `failText`, then the temporary folder `folder` and why a working folder
// cannot be made or written there for the error number `error`.
std::string TemporaryFolderFailureText(std::string_view failText,
                                       const std::filesystem::path& folder, int error);

}  // namespace platform
