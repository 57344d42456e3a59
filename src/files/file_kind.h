#pragma once
// What kind of data file a path holds: by its first bytes (the probe) and by
// its final extension, compared without regard to case.
#include <string>
#include <string_view>

// Kind of a data file from its first 25 bytes: 1 keyword text (begins
// "PLTKZ_CrsHlDat_DatFormat:"), 3 binary instrument format (begins "TKZ-"),
// 2 anything else, taken for a zip-packed result. Throws FileError when the
// file cannot be opened.
int GetDataFileKind(const std::string& path);

enum class ExtensionKind { Cht, Chs, Chp, Chq, Ct, Rtx, Other };

// The final extension of the path's last component, case-insensitively:
// "p1.cht" is a raw text, "x.CHT/p1.CHP" a container, "a.CHT.bak" neither.
ExtensionKind extensionKind(std::string_view path);

// A result text (*.CHS, the container's text part *.CHq, a container *.CHP)
// carries the result keys and columns; anything else is written as raw.
inline bool isResultTextPath(std::string_view path) {
    const ExtensionKind kind = extensionKind(path);
    return kind == ExtensionKind::Chs || kind == ExtensionKind::Chq || kind == ExtensionKind::Chp;
}

// The path with its last characters replaced by `tail` (upper-case letters),
// keeping the case of each replaced letter: x.CHT -> x.CHD, x.cht -> x.chd.
std::string replacePathTail(const std::string& path, std::string_view tail);
