#pragma once
// Appends integers in the little-endian byte order of the Windows picture
// files (bitmaps and metafiles) written here.
#include <cstdint>
#include <string>

namespace little_endian {

inline void put16(std::string& out, std::uint32_t value) {
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>((value >> 8) & 0xFF));
}

inline void put32(std::string& out, std::uint32_t value) {
    put16(out, value & 0xFFFF);
    put16(out, value >> 16);
}

}  // namespace little_endian
