#pragma once
// Whole files as bytes, and the text a reader's failure carries: what the
// file tests read, damage and write back.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/file_error.h"

namespace testfiles {

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The message `action` fails with, or "" when it succeeds.
inline std::string thrownText(const std::function<void()>& action) {
    try {
        action();
    } catch (const FileError& error) {
        return error.text();
    }
    return {};
}

}  // namespace testfiles
