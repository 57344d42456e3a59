#pragma once
// Why a file could not be written, in the user's words: every writer says
// its own text, then the file and the system's reason (a full disk, a
// read-only medium, a folder that forbids writing, a path too long…), so
// that two faults never read alike.
#include <string>
#include <string_view>

namespace platform {

// A target whose mode forbids writing; the system gives no error number for
// it when the superuser's rights would pass over the mode.
inline constexpr int kWriteProtectedFile = -2;
// The written temporary was gone when it was to be put in place: another
// program removed it.
inline constexpr int kTemporaryRemoved = -3;

// The user's words for an error number met creating, writing, syncing or
// renaming a file (kWriteProtectedFile included; 0 when the writer learnt
// no number), a phrase without a full stop.
std::string WriteErrorReason(int error);

// `failText` followed by the file `path` and the reason for `error`.
std::string WriteFailureText(std::string_view failText, std::string_view path, int error);

// `failText`, which names the file already, followed by the reason for `error`.
std::string WriteFailureReasonText(std::string_view failText, int error);

// For writers whose library keeps the system's error to itself (a print, a
// picture drawn on another thread): why writing the file `path` fails now,
// learnt by writing a little beside it as a save would (removed after);
// 0 when that succeeds.
int WriteErrorBeside(const std::string& path);

}  // namespace platform
