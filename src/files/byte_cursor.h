#pragma once
// A read cursor over bytes from a file that refuses to run past the end:
// every length, count and offset taken from a file goes through it, so a
// truncated or corrupt file ends in a FileError with the reader's own text,
// never in an out-of-range read. Little-endian throughout.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/file_error.h"

class ByteCursor {
public:
    // `failText` is the message thrown when a read would pass the end.
    ByteCursor(std::string_view bytes, std::string_view failText)
        : m_bytes(bytes), m_failText(failText) {}

    size_t position() const { return m_pos; }
    size_t size() const { return m_bytes.size(); }
    size_t remaining() const { return m_bytes.size() - m_pos; }
    bool atEnd() const { return m_pos == m_bytes.size(); }

    // Moves to an absolute offset; the end itself is a valid position.
    void seek(size_t offset) {
        if (offset > m_bytes.size()) fail();
        m_pos = offset;
    }
    void skip(size_t count) { take(count); }

    std::string_view bytes(size_t count) { return take(count); }

    uint8_t u8() { return static_cast<uint8_t>(take(1)[0]); }
    int8_t i8() { return static_cast<int8_t>(u8()); }
    uint16_t u16le() { return load<uint16_t>(); }
    int16_t i16le() { return static_cast<int16_t>(load<uint16_t>()); }
    uint32_t u32le() { return load<uint32_t>(); }
    int32_t i32le() { return static_cast<int32_t>(load<uint32_t>()); }
    float f32le() { return std::bit_cast<float>(load<uint32_t>()); }
    double f64le() { return std::bit_cast<double>(load<uint64_t>()); }

    // Throws unless `count` items of `itemSize` bytes are still present;
    // guards a count read from the file before it sizes anything.
    void require(uint64_t count, size_t itemSize) const {
        if (itemSize != 0 && count > remaining() / itemSize) fail();
    }

    [[noreturn]] void fail() const { throw FileError(m_failText); }

private:
    std::string_view take(size_t count) {
        if (count > remaining()) fail();
        const std::string_view part = m_bytes.substr(m_pos, count);
        m_pos += count;
        return part;
    }

    template <typename T>
    T load() {
        const std::string_view raw = take(sizeof(T));
        T value = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            value |= static_cast<T>(static_cast<T>(static_cast<unsigned char>(raw[i])) << (8 * i));
        return value;
    }

    std::string_view m_bytes;
    std::string m_failText;
    size_t m_pos = 0;
};
