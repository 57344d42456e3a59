#pragma once
// Placing written files on disk safely: each file is written whole to a
// temporary beside its target and renamed over the target only when every
// file of the set was written, so a failure never leaves a half-written file
// where the user's file was.
#include <span>
#include <string>
#include <string_view>

struct PendingWrite {
    std::string path;           // target, UTF-8
    std::string_view bytes;     // the whole content
    std::string_view failText;  // thrown when this file cannot be written
};

// Throws FileError with the failing file's text; temporaries are removed on
// failure. Temporaries are written in the order given and renamed in the
// reverse order, so the first file (the main one of a pair) is replaced last
// and its failure messages come first.
void writeFilesAtomically(std::span<const PendingWrite> files);

// True when `path` names an existing regular file that the user may write
// and whose folder takes the temporary a replacement is written to: a save
// in place can then succeed. A read-only or vanished file answers false.
bool canReplaceInPlace(const std::string& path);
