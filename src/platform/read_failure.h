#pragma once
// Why a file could not be read, in the user's words. Every reader that
// opens a file from disk opens it here, so a pipe or a device named like a
// data file is refused unopened (reading it would wait for a writer), and
// a failure carries the system's reason rather than a bare "cannot open".
#include <string>

namespace platform {

// The path names something that is neither a regular file nor a folder (a
// pipe, a device, a socket); never an errno value.
inline constexpr int kNotRegularFile = -1;

// 0 when `path` names a regular file (symbolic links followed), else the
// error number of looking it up, EISDIR for a folder or kNotRegularFile.
int RegularFileError(const std::string& path);

// Opens the regular file `path` for reading: its descriptor, or -1 with the
// error number (as RegularFileError, or of the open) in `error`.
int OpenRegularFile(const std::string& path, int& error);

// The file or folder the error number says is not there.
bool IsMissingFileError(int error);

// The user's words for an error number met opening or reading a file
// (RegularFileError's codes included), a whole sentence.
std::string ReadErrorReason(int error);

}  // namespace platform
