#pragma once
// The file name of a path as messages and the window title show it: what
// follows the last '/' or '\'.
#include <string>

inline std::string fileNameOf(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
